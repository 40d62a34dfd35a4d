// The world map: a wide map scrolled sideways on which every opened chapter is a landmark joined
// to the one before by a drawn path. An unlocked landmark leads to its chapter's level list; an
// opened but locked one shows its price in stars and is bought with a tap. After the story has
// opened a chapter the map draws the path to it and reveals its landmark. Also carries the
// currency bar, the album button and the sound switch.
#pragma once

#include <string>

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Sprite.h"
#include "engine/Variant.h"

class MapScene : public ParentLayer, public rv::ScrollViewDelegate {
public:
    // Width and height of the map content, in points.
    static constexpr float kMapWidth = 2272;
    static constexpr float kMapHeight = 512;
    static constexpr int kChapterCount = 11;

    // A new scene holding a new map.
    static rv::Ptr<rv::Scene> createScene();
    static rv::Ptr<MapScene> create();
    // Music 2, the map's atlas, chapter 1 opened (and saved) on a new profile, then the screen.
    bool init() override;
    // Logs "~MapScene" and drops the map's atlas from the caches (unless another map is alive).
    ~MapScene() override;

    // The currency bar, the bottom banner with its buttons, the background and the scroll view
    // scrolled to the newest landmark; starts the parallax.
    void initUI();
    // The landmarks and paths of the opened chapters, up to the first locked one while a new
    // chapter waits to be revealed (that reveal is scheduled for 0.5 s later).
    rv::Ptr<rv::Node> initContainerNode();

    // Every landmark's callback; the landmark's tag is its chapter.
    void levelItemClicked(rv::Ref* sender);
    // Spends the chapter's star price (10, 15 from chapter 4 on) in a flight of five stars and
    // then opens its level list; "星星不足" when the stars do not reach.
    void unLockChapter(rv::Node* landmark);
    // Re-creates the chapter's level records when their count differs from the data's (the
    // chapter's progress is lost); a chapter the data lacks keeps its records. Saves nothing.
    void checkError(int chapter);
    // Draws the path to chapter index + 1 and reveals its landmark; clears newChapterOpened.
    void showNewChapterOpenAnimate(int index);

    // The bottom banner's buttons, by tag (0: the album).
    void bottomBtnCallBack(rv::Ref* sender);
    void btnAlbumCallBack();
    // The sound switch: turns all sound off, or back on with music 2.
    void musicCallBack(rv::Ref* sender);

    // The background follows the map at half its speed.
    void update(float dt) override;

    // The map position of chapter `chapter` (1 to 11).
    static rv::Vec2 landmarkPosition(int chapter);
    // The scroll view (null until initUI has run).
    rv::ScrollView* getScrollView() const { return scrollView; }
    rv::Sprite* getBackground() const { return background; }

    std::string getClassName() const override { return "MapScene"; }

private:
    MapScene() = default;

    bool isUnlocked(int chapter) const;
    static int starPrice(int chapter);
    // A landmark button of chapter `chapter` showing `frame`, with its title and either its
    // caption (unlocked) or its price (locked); null when the frame is missing.
    rv::Ptr<rv::Node> createLandmark(int chapter, const std::string& frame);
    // Scale to 1.1 in 1 s and back, for ever.
    static void pulse(rv::Node* landmark);
    // The path from chapter `index` to chapter `index` + 1, in the container's coordinates.
    static rv::Vec2 pathPosition(int index);

    GameObject gameObject;
    bool holdsAtlas = false;               // counted among the map atlas's users
    rv::VariantList sectionIDList;         // captions of the unlocked landmarks, chapter 1 first
    float focusX = 0;                      // map x of the newest landmark drawn
    rv::Sprite* background = nullptr;      // a child of this layer
    rv::ScrollView* scrollView = nullptr;  // a child of this layer
    rv::Node* container = nullptr;         // the scroll view's
    float lastOffsetX = 0;                 // the offset the background was last placed for
};

// The hidden-object mini-game: a large picture in a scroll view (drag to look around, zoom
// 0.67 to 1.33) dressed with small objects, and a bottom bar of name boards naming the objects
// to find. A tap on a named object scores it, flies a copy onto its board and turns the board
// to the next name; when every named object is found the result screen opens. Tips circle one
// findable object; special objects pause the game on a large reveal (first play of a level only).
//
// The objects to find: 8, 12 or 18 by the level's stars, special positions first, the rest
// drawn at random. Only 6 (8 from three stars) boards exist: the others wait switched off on the
// picture until a board frees up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "HideAndSeekItemNameBoard.h"
#include "SmallGameUILayer.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/Variant.h"

class HideAndSeekItemSprite;

class HideAndSeekScene : public SmallGameUILayer, public rv::ScrollViewDelegate {
public:
    // The search of scene `gameID` for a level; null when the layer cannot be set up or the
    // scene's data leaves nothing to find (logged; the intro then ends the section).
    static rv::Ptr<HideAndSeekScene> createHideAndSeekLayer(int chapterID, int levelID, int gameID);
    // Releases the scene's atlas and background picture.
    ~HideAndSeekScene() override;

    // HUD, music 3, the bottom bar, then initData, initScrollView and initUI; false when
    // nothing is left to find.
    bool initLayer(int chapterID, int levelID, int gameID);
    // Loads the scene's atlas, reads the level record (stars, tips, first play) and chooses the
    // positions to find; shows the guide on the first play of chapter 1, level 3.
    void initData();
    // The scroll view over the dressed picture, at (0, 88) between the bars.
    void initScrollView();
    // The background with one object per position: findable ones for the chosen positions (the
    // first boards' worth switched on and named on a board), plain pictures for the rest.
    rv::Ptr<rv::Sprite> initContainerNode();
    // Board `index` of the bar, naming the object chosen at position `posID`.
    void showNameBoardMessage(int index, const std::string& posID);
    // Bottom banner, counter, tip button and one lamp per tip left.
    void initUI();

    // An object was tapped: score, combo, the copy's flight to its board (after the special
    // reveal for special objects).
    void findSomeThing(rv::Ref* item);
    // The tip button: circles one findable object, while tips are left and none is circled.
    void tipsCallBack(rv::Ref* sender);
    // A copy has landed on `board` (null when the board's picture was missing): the board turns
    // to the next waiting name, the counter goes up, and the last find ends the game.
    void updateNameBoard(HideAndSeekItemNameBoard* board);

    // Stops the clock and opens the result screen over a darkened picture.
    void GameOver() override;
    // The result screen's hooks: the bottom bar slides away; the lamps go out one by one.
    void hiddenBottomBar() override;
    void removeTipsLight() override;

    // A tap on the picture (not on an object) clicks.
    bool onTouchBegan(rv::Touch* touch, rv::Event* event);
    void onTouchEnded(rv::Touch* touch, rv::Event* event);
    void scrollViewDidScroll(rv::ScrollView* view) override;
    void scrollViewDidZoom(rv::ScrollView* view) override;

    // --- state, for the screens above and for tests
    // Positions chosen but still waiting for a board, in the order they were chosen.
    const std::vector<std::string>& getTargetList() const { return targetList; }
    // Position id -> {"itemID", "itemName"} of every chosen position.
    const std::map<std::string, rv::VariantMap>& getItemRecords() const { return itemRecords; }
    int getFoundCount() const { return foundCount; }
    int getTargetCount() const { return targetCount; }
    int getTipsLeft() const { return tipsLeft; }
    // Item id of the circled object, 0 when none.
    int getActiveTip() const { return activeTip; }
    rv::Node* getBottomBar() const { return bottomBar.get(); }
    rv::ScrollView* getScrollView() const { return scrollView.get(); }
    rv::Sprite* getBackground() const { return background.get(); }

    std::string getClassName() const override { return "HideAndSeekScene"; }

private:
    HideAndSeekScene() = default;
    // The findable object of `itemID` on the picture that is (or is not) switched on; null
    // when there is none.
    HideAndSeekItemSprite* findItemOnPicture(int itemID, bool enabled) const;
    bool isSpecialItem(int itemID) const;
    // The special reveal over the copy; returns how long the flight to the board must wait.
    float playSpecialReveal(rv::Sprite* copy);

    rv::VariantMap positionMap;   // position id -> {"availableItem", "position", "zorder"}
    rv::VariantList specialList;  // {"posID", "itemID"} entries; empty after the first win
    std::vector<std::string> targetList;
    std::map<std::string, rv::VariantMap> itemRecords;
    int foundCount = 0;
    int targetCount = 0;
    int tipsLeft = 0;
    int activeTip = 0;
    int star = 0;
    int locked = 0;
    rv::Ptr<rv::Node> bottomBar;
    rv::Ptr<rv::ScrollView> scrollView;
    rv::Ptr<rv::Sprite> background;
    rv::Ptr<rv::Label> counterLabel;
    rv::Vec2 touchStartPoint;
};

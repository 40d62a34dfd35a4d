// A chapter's level list: a row of cards (thumbnail, kind, name, stars earned, price) up to the
// first level still locked. A tap enters the level, or first checks and spends its price in
// power or gold while five price icons fly onto the card.
#pragma once

#include <string>

#include "GameObject.h"
#include "ParentLayer.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/ScrollViewDelegate.h"
#include "engine/Variant.h"

class LevelScene : public ParentLayer, public rv::ScrollViewDelegate {
public:
    // Horizontal distance between two cards.
    static constexpr float kCardPitch = 280;

    // A new scene holding the level list of `chapter`.
    static rv::Ptr<rv::Scene> createScene(int chapter);
    static rv::Ptr<LevelScene> create(int chapter);
    // Music 2, the list's atlas, the chapter's data, background, currency bar, back button and
    // the row of cards.
    bool initLayer(int chapter);
    // Logs "~LevelScene" and drops the list's atlas from the caches (unless another list is
    // alive).
    ~LevelScene() override;

    // The scroll view over the cards, scrolled so that the newest cards are in view.
    void initScrollView();
    // Puts the cards into `container`; returns how many there are.
    int initContainerNode(rv::Node* container);

    // Every card's callback; the card's tag is its level.
    void levelItemClicked(rv::Ref* sender);
    // Spends the card's price at once, flies five price icons onto it and enters the level
    // 1.7 s later.
    void costAnimation(rv::Node* card);
    // Back to the map.
    void btnBackCallBack(rv::Ref* sender);

    // Whether entering `level` costs its price: any price but 0, except for an "event" level
    // that was paid for before.
    bool mustPay(int level) const;
    int getChapter() const { return chapter.asInt(); }
    // The number of levels of the chapter's section list.
    int getLevelCount() const { return levelCount; }
    // The scroll view (null until initScrollView has run).
    rv::ScrollView* getScrollView() const { return scrollView; }

    std::string getClassName() const override { return "LevelScene"; }

private:
    LevelScene() = default;

    // The level's dictionary of the chapter data (empty when the data lacks it).
    rv::VariantMap levelDetails(int level) const;
    void enterLevel(int level);

    GameObject gameObject;
    bool holdsAtlas = false;  // counted among the level atlas's users
    rv::Variant chapter;
    rv::VariantMap chapterLevels;          // level ("1"...) -> level dictionary
    int levelCount = 0;                    // levels in "sectionList_<chapter>.plist"
    rv::ScrollView* scrollView = nullptr;  // a child of this layer
};

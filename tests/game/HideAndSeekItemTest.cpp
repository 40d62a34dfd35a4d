// The hidden-object search's two sprites: the findable object (tap or drag, swallowing, the
// found callback) and the name board (finish mark, card-turn to the next name).
#include <gtest/gtest.h>

#include "HideAndSeekItemNameBoard.h"
#include "HideAndSeekItemSprite.h"
#include "ScreenTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/ScrollView.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Records two outcomes apart from each other: which items reported a find, and how many touches
// got past the nodes. A touch can be swallowed without finding anything.
class HideAndSeekItemTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeAtlas("items.plist", {"bg_1_2_3.png", "mark_hintx6.png", "mark_hintx8.png",
                                   "mark_hintx6finish.png", "mark_hintx8finish.png"});
        // Items, boards and finish marks are made from frame names, so the atlas must be in the
        // cache before a test creates one.
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("items.plist");
        // Below every node: hears only the touches nothing above has swallowed.
        below = rv::EventListenerTouchOneByOne::create();
        // Counts touch starts, not moves or ends, so a whole drag adds at most one.
        below->onTouchBegan = [this](rv::Touch*, rv::Event*) {
            ++reachedBelow;
            return true;
        };
        rv::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
    }

    // An item covering (100, 100)-(140, 140), as the search places them: lower-left anchor.
    rv::Ptr<HideAndSeekItemSprite> placeItem(rv::Node* parent) {
        // With the lower-left anchor the position is the item's corner, so the 40-point picture
        // spans 100 to 140 on both axes. The touch points in the tests are worked out from this
        // square.
        rv::Ptr<HideAndSeekItemSprite> item =
            HideAndSeekItemSprite::createWithSpriteFrameName("bg_1_2_3.png");
        item->setAnchorPoint(rv::Vec2::ANCHOR_BOTTOM_LEFT);
        item->setPosition(100, 100);
        item->setFoundCallBack([this](rv::Ref* found) { foundItems.push_back(found); });
        parent->addChild(item);
        return item;
    }

    rv::Ptr<rv::EventListenerTouchOneByOne> below;
    int reachedBelow = 0;
    // Plain pointers that own nothing; the tests count them or compare them with the item they
    // placed.
    std::vector<rv::Ref*> foundItems;
};

TEST_F(HideAndSeekItemTest, OnlyATapOnAnEnabledItemWithACallbackFindsIt) {
    rv::Ptr<HideAndSeekItemSprite> item = placeItem(scene);
    EXPECT_TRUE(item->getEnabled());
    EXPECT_EQ(item->getItemID(), 0);
    struct Case {
        const char* what;
        rv::Vec2 from, to;
        bool enabled, withCallback;
        bool found, swallowed;
    };
    // A find needs an enabled item, a callback, a start and an end on the item, and less than 5
    // points of movement. The drag from 138 to 141 moves just 3 points but ends past the edge at
    // 140, so it fails for its end point alone. Swallowing depends on the start: a disabled item,
    // or one without a callback, still keeps the touch from what lies below, while a start at x 90
    // passes through.
    const Case cases[] = {
        {"tap", {120, 120}, {120, 120}, true, true, true, true},
        {"moved 4.9 points", {120, 120}, {124.9f, 120}, true, true, true, true},
        {"moved 5 points", {120, 120}, {125, 120}, true, true, false, true},
        {"ended outside the item", {138, 120}, {141, 120}, true, true, false, true},
        {"disabled", {120, 120}, {120, 120}, false, true, false, true},
        {"no callback", {120, 120}, {120, 120}, true, false, false, true},
        {"began outside the item", {90, 120}, {101, 120}, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One item serves all the rows, so each row sets the enabled state and the callback again
        // and clears both records; otherwise the previous row would leak into the result.
        item->setEnabled(c.enabled);
        if (c.withCallback)
            item->setFoundCallBack([this](rv::Ref* found) { foundItems.push_back(found); });
        else
            item->setFoundCallBack(nullptr);
        foundItems.clear();
        reachedBelow = 0;
        drag(c.from, c.to);
        EXPECT_EQ(foundItems.size(), c.found ? 1u : 0u);
        if (c.found) {
            EXPECT_EQ(foundItems.front(), item.get());
        }
        EXPECT_EQ(reachedBelow, c.swallowed ? 0 : 1);
    }
}

TEST_F(HideAndSeekItemTest, TheCallbackMayTakeTheItemAway) {
    rv::Ptr<HideAndSeekItemSprite> item = placeItem(scene);
    HideAndSeekItemSprite* raw = item.get();
    // The reset below drops the test's own reference, leaving the scene as the item's owner.
    // Removing it here therefore destroys the item while its touch handling is still running. The
    // callback goes through the plain pointer because `item` is empty by then.
    item->setFoundCallBack([&](rv::Ref*) { raw->removeFromParent(); });
    item.reset();
    tap({120, 120});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(HideAndSeekItemTest, AnItemCutAwayByItsScrollViewIsNotTouched) {
    rv::Ptr<rv::Node> content = rv::Node::create();
    rv::Ptr<HideAndSeekItemSprite> item = placeItem(content);
    rv::Ptr<rv::ScrollView> view = rv::ScrollView::create(rv::Size(400, 120), content);
    view->setContentSize(rv::Size(400, 400));
    scene->addChild(view);
    view->setContentOffset(rv::Vec2(0, -10));  // the item (y 90 to 130) shows up to y 120 only

    tap({120, 125});  // on the item, above the view's edge
    EXPECT_TRUE(foundItems.empty());
    // Checked before the second tap: the first one was swallowed neither by the hidden part of the
    // item nor by the scroll view itself.
    EXPECT_EQ(reachedBelow, 1);
    tap({120, 100});
    EXPECT_EQ(foundItems.size(), 1u);
}

TEST_F(HideAndSeekItemTest, AMissingFrameGivesNoItemAndNoBoard) {
    // Both factories answer a missing frame with an empty pointer, which callers have to test
    // before use.
    EXPECT_FALSE(HideAndSeekItemSprite::createWithSpriteFrameName("bg_9_9_9.png"));
    EXPECT_FALSE(HideAndSeekItemNameBoard::createHideAndSeekItemNameBoard("mark_none.png", 1));
}

TEST_F(HideAndSeekItemTest, TheBoardKindChoosesTheFinishMark) {
    // The board picture is the x6 one in all three rows, so the mark follows the kind and not the
    // picture: 1 gives the x6 mark, 2 and 3 give the x8 mark.
    const std::pair<int, const char*> cases[] = {
        {1, "mark_hintx6finish.png"}, {2, "mark_hintx8finish.png"}, {3, "mark_hintx8finish.png"}};
    for (const auto& [kind, mark] : cases) {
        rv::Ptr<HideAndSeekItemNameBoard> board =
            HideAndSeekItemNameBoard::createHideAndSeekItemNameBoard("mark_hintx6.png", kind);
        ASSERT_TRUE(board && board->getFinishMark());
        EXPECT_EQ(board->getFinishMark()->getSpriteFrame()->getName(), mark) << kind;
        // The mark exists from the start but is fully transparent. It and the label sit at (20,
        // 20), the middle of the 40-point board.
        EXPECT_EQ(board->getFinishMark()->getOpacity(), 0);
        EXPECT_EQ(board->getFinishMark()->getPosition(), rv::Vec2(20, 20));
        EXPECT_EQ(board->getNameLabel()->getPosition(), rv::Vec2(20, 20));
        EXPECT_EQ(board->getNameLabel()->getString(), "");
        EXPECT_EQ(board->getNameLabel()->getSystemFontSize(), 28);
    }
}

// Follows one turn along its timeline at 60 frames a second. The step counts add up: 9 frames are
// 0.15 s, 48 are 0.8 s and 60 are 1 s.
TEST_F(HideAndSeekItemTest, TheCardTurnShowsTheNewNameOnAnUnflippedBoard) {
    rv::Ptr<HideAndSeekItemNameBoard> board =
        HideAndSeekItemNameBoard::createHideAndSeekItemNameBoard("mark_hintx6.png", 1);
    scene->addChild(board);
    rv::Sprite* mark = board->getFinishMark();
    rv::Label* label = board->getNameLabel();
    board->setNameLabel("钥匙");
    board->selected();
    // No frame has run since selected(), so the mark appears at once and not through a fade.
    EXPECT_EQ(mark->getOpacity(), 255);

    board->itemBeFound("台灯");
    step(9);  // 0.15 s: the first fold is flat, the name has changed with the picture's flip
    EXPECT_EQ(label->getString(), "台灯");
    EXPECT_TRUE(board->isFlippedY());
    EXPECT_EQ(label->getOpacity(), 0);
    step(39);  // 0.8 s
    // The name is already the new one but stays invisible, and the old finish mark stays opaque.
    // Both change over between this point and the end of the turn.
    EXPECT_EQ(label->getOpacity(), 0);
    EXPECT_EQ(mark->getOpacity(), 255);
    step(12);  // 1 s: the turn (0.96 s) is over
    EXPECT_FALSE(board->isFlippedY());
    EXPECT_FLOAT_EQ(board->getScaleY(), 1);
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(mark->getOpacity(), 0);

    // A second turn from the settled state; 60 frames again cover its 0.96 s, and the board must
    // end unflipped once more.
    board->itemBeFound("");
    step(60);
    EXPECT_EQ(label->getString(), "");
    EXPECT_FALSE(board->isFlippedY());
}

// Overlaps two turns. The first starts at 0 s, the mark is set at 20 frames (0.33 s), and the
// second turn starts at 40 frames (0.67 s), before the first has ended.
TEST_F(HideAndSeekItemTest, AFindDuringATurnKeepsItsFinishMarkAndTheNewestNameWins) {
    rv::Ptr<HideAndSeekItemNameBoard> board =
        HideAndSeekItemNameBoard::createHideAndSeekItemNameBoard("mark_hintx8.png", 2);
    scene->addChild(board);
    board->itemBeFound("first");
    step(20);
    board->selected();  // the board's next object was found while it was still turning
    step(20);           // 0.67 s
    board->itemBeFound("second");
    step(12);  // 0.87 s: where the first turn would have faded the mark
    // Only 0.2 s of the second turn have passed, so an opaque mark shows that the first turn's
    // remaining steps no longer run.
    EXPECT_EQ(board->getFinishMark()->getOpacity(), 255);
    // Brings the total to 112 frames, about 1.87 s, past the second turn's end at about 1.63 s.
    // Flip, scale and both opacities must be back at rest although the first turn was cut off
    // midway.
    step(60);
    EXPECT_EQ(board->getNameLabel()->getString(), "second");
    EXPECT_FALSE(board->isFlippedY());
    EXPECT_FLOAT_EQ(board->getScaleY(), 1);
    EXPECT_EQ(board->getNameLabel()->getOpacity(), 255);
    EXPECT_EQ(board->getFinishMark()->getOpacity(), 0);
}

}  // namespace

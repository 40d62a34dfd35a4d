// The modal mask and the tip pop-up built on it.
#include <gtest/gtest.h>

#include "GameManager.h"
#include "LogCapture.h"
#include "QNMenuItemScale.h"
#include "ScreenTestSupport.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace {

// The fixture lays a 100 × 100 button at (568, 320) and lets each test put a mask or pop-up over
// it, so pressedBehind tells whether a touch got through. shield() takes the layer's last child as
// the pop-up, and box() and lines() search down from there. SetUp() adds the menu first, which is
// why one child means no pop-up is open. GameManager is a shared instance, so the tests hand it
// the layer to draw on each time.
class ShowTipPopsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writePicture("common/pop_1.png", 400, 200);
        writePicture("btn.png", 100, 100);
        writeAtlas("common/common.plist", {"btn_confirm.png"});
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
        layer = rv::Layer::create();
        scene->addChild(layer);
        // A button behind the pop-up, where the box is.
        rv::Ptr<QNMenuItemScale> behind = QNMenuItemScale::create("btn.png", "", "", [this](rv::Ref*) { ++pressedBehind; });
        behind->setPosition(568, 320);
        rv::Ptr<rv::Menu> menu = rv::Menu::createWithItem(behind);
        menu->setPosition(0, 0);
        layer->addChild(menu);
    }
    rv::Node* shield() const { return layer->getChildrenCount() > 1 ? layer->getChildren().back().get() : nullptr; }
    // Dereferences shield() without a check, so call it, lines() or confirmPoint() only while a
    // pop-up is open.
    rv::Node* box() const { return shield()->getChildren().front(); }
    std::vector<rv::Label*> lines() const {
        std::vector<rv::Label*> found;
        for (const auto& child : box()->getChildren())
            if (auto* label = dynamic_cast<rv::Label*>(child.get())) found.push_back(label);
        return found;
    }
    // Where the confirm button is on the screen once the box has grown.
    rv::Vec2 confirmPoint() const { return box()->convertToWorldSpace(rv::Vec2(200, 40)); }

    rv::Ptr<rv::Layer> layer;
    int pressedBehind = 0;
};

}  // namespace

TEST_F(ShowTipPopsTest, ShieldingLayersSwallowEveryTouchAtTheirOpacity) {
    // The last two values lie outside the opacity range and are clamped: 300 gives 255 and -4
    // gives 0.
    for (float alpha : {0.0f, 128.0f, 255.0f, 300.0f, -4.0f}) {
        rv::Ptr<rv::LayerColor> mask = GameManager::getInstance()->createShieldingLayer(alpha);
        EXPECT_EQ(mask->getOpacity(), static_cast<int>(std::clamp(alpha, 0.0f, 255.0f)));
        EXPECT_EQ(mask->getParent(), nullptr);
        layer->addChild(mask, 5);
        tap({568, 320});
        // Each mask has to go before the next is tried, and the last one before the tap below, or
        // that tap could not reach the button.
        mask->removeFromParent();
    }
    EXPECT_EQ(pressedBehind, 0) << "even a clear mask blocks";
    // The same tap without a mask does press the button, which proves the earlier zero came from
    // the masks and not from a missed target.
    tap({568, 320});
    EXPECT_EQ(pressedBehind, 1);
}

TEST_F(ShowTipPopsTest, OneLineOrTwoForMissingStars) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, float>> lines;  // text and height on the 200-high box
    };
    const Case cases[] = {
        {"体力不足", {{"体力不足", 110}}},
        {"金币不足", {{"金币不足", 110}}},
        {"星星不足", {{"星星不足", 150}, {"去完成小游戏获得更多的星星吧", 110}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GameManager::getInstance()->showTipPops(c.text, layer);
        ASSERT_NE(shield(), nullptr);
        EXPECT_EQ(shield()->getLocalZOrder(), 1000);
        EXPECT_EQ(shield()->getOpacity(), 128);
        // The box starts at scale 0 and grows; the label positions below are local to the box, so
        // they can be checked before it has grown.
        EXPECT_FLOAT_EQ(box()->getScale(), 0);
        std::vector<rv::Label*> shown = lines();
        ASSERT_EQ(shown.size(), c.lines.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->getString(), c.lines[i].first);
            EXPECT_EQ(shown[i]->getPosition(), rv::Vec2(200, c.lines[i].second));
        }
        // 18 frames are 0.3 s. confirmPoint() needs the full scale, because at scale 0 every point
        // of the box maps to the same spot.
        step(18);
        EXPECT_FLOAT_EQ(box()->getScale(), 1);
        tap(confirmPoint());
        EXPECT_EQ(shield(), nullptr);
    }
}

TEST_F(ShowTipPopsTest, BlocksWhatIsBehindUntilConfirmed) {
    GameManager::getInstance()->showTipPops("体力不足", layer);
    step(18);
    tap({568, 320});  // on the box, over the button behind
    tap({20, 20});    // on the mask
    EXPECT_EQ(pressedBehind, 0);
    // confirmPoint() reads the box, so the pop-up must have outlived both taps above.
    tap(confirmPoint());
    step();
    EXPECT_EQ(shield(), nullptr);
    tap({568, 320});
    EXPECT_EQ(pressedBehind, 1);
}

TEST_F(ShowTipPopsTest, WithoutItsPicturesThePopUpCanStillBeClosed) {
    rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
    std::filesystem::remove(dataPath() + "common/pop_1.png");
    LogCapture log;
    GameManager::getInstance()->showTipPops("金币不足", layer);
    EXPECT_TRUE(log.contains("text button"));
    step(18);
    // The box's size without its picture is not assumed: the button is found at half the width and
    // a fifth of the height, the same proportions as (200, 40) on the 400 × 200 picture.
    rv::Size size = box()->getContentSize();
    tap(box()->convertToWorldSpace(rv::Vec2(size.width / 2, 0.2f * size.height)));
    EXPECT_EQ(shield(), nullptr);

    GameManager::getInstance()->showTipPops("x", nullptr);  // nowhere to show it: logged
    EXPECT_TRUE(log.contains("no layer"));
}

// The currency banner: power, gold and stars from the profile, refreshed on "UpdateGoldLayer".
#include <gtest/gtest.h>

#include "GoldLayer.h"
#include "PlayerInfo.h"
#include "ScreenTestSupport.h"
#include "engine/Label.h"

namespace {

// Puts the art and the profile in place before a test creates the layer, because the expected
// texts come from the values set here.
class GoldLayerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writePicture("common/banner_1.png", 1136, 64);
        writeDigitFont("fonts/font_1.fnt");
        writeAtlas("common/common.plist", {"ban_hp.png", "ban_gold.png", "ban_star.png"});
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
        profile = PlayerInfo::getInstance();
        profile->power = rv::Variant(5);
        profile->totalPower = rv::Variant(60);
        profile->gold = rv::Variant(12345);
        profile->starNum = rv::Variant(7);
    }
    // The banner's power, gold and star texts.
    static std::vector<std::string> texts(GoldLayer* layer) {
        // Looks two levels down, at the children of the layer's children, and skips the icons
        // through the cast. The texts come back in child order, so the expected lists depend on
        // the order in which the labels are attached.
        std::vector<std::string> found;
        for (const auto& banner : layer->getChildren())
            for (const auto& child : banner->getChildren())
                if (auto* label = dynamic_cast<rv::Label*>(child.get())) found.push_back(label->getString());
        return found;
    }
    PlayerInfo* profile = nullptr;
};

}  // namespace

TEST_F(GoldLayerTest, ShowsTheProfileAndRefreshesOnBroadcast) {
    rv::Ptr<GoldLayer> layer = GoldLayer::createLayer();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 10);
    EXPECT_EQ(texts(layer), (std::vector<std::string>{"5/60", "12,345", "7"}));

    rv::Node* banner = layer->getChildren().front();
    // The banner picture is 1136 by 64: 568 is half its width, and 608 is 640 less half its
    // height.
    EXPECT_EQ(banner->getPosition(), rv::Vec2(568, 608));
    EXPECT_EQ(banner->getChildrenCount(), 6u) << "three icons and three labels";

    profile->power = rv::Variant(6);
    profile->gold = rv::Variant("1234567");  // as a reloaded profile holds it
    profile->starNum = rv::Variant(1000);
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("UpdateGoldLayer");
    EXPECT_EQ(texts(layer), (std::vector<std::string>{"6/60", "1,234,567", "1,000"}));

    // Once the banner has gone, a broadcast reaches nobody.
    layer->removeFromParent();
    // The test holds a reference besides the scene's, so both must go before the layer can be
    // destroyed. Nothing is expected after the broadcast; getting through it is the check.
    layer.reset();
    rv::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("UpdateGoldLayer");
}

TEST_F(GoldLayerTest, MissingArtStillShowsTheNumbers) {
    // SetUp has already loaded the atlas, so the cached frames must go as well as the banner file.
    // The digit font stays.
    rv::SpriteFrameCache::getInstance()->removeSpriteFrames();
    std::filesystem::remove(dataPath() + "common/banner_1.png");
    rv::Ptr<GoldLayer> layer = GoldLayer::createLayer();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    EXPECT_EQ(texts(layer), (std::vector<std::string>{"5/60", "12,345", "7"}));
}

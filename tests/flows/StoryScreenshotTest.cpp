// The story as it is drawn: a dialogue with three characters, a choice panel and a story
// picture, on the demo content pack when it has been generated (build/data), else on the
// fixture pictures. Each picture is saved as build/tests/story-*.png for a person to look at.
// What is checked holds for either set of pictures: each part is found by drawing the screen
// with and without it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ScreenShot.h"
#include "StoryFixture.h"
#include "engine/ScreenCapture.h"

namespace {

const std::string kPack = RIVTAN_BUILD_DIR "/data/";

class StoryScreenshotTest : public StoryFixture {
protected:
    void SetUp() override {
        if (usingPack()) {
            std::vector<std::string> paths = rv::FileUtils::getInstance()->getSearchPaths();
            paths.push_back(kPack);
            rv::FileUtils::getInstance()->setSearchPaths(paths);
        }
        StoryFixture::SetUp();
    }

    static bool usingPack() { return std::filesystem::exists(kPack + "page_dialogue.png"); }

    static void keep(const ScreenShot& shot, const std::string& name) {
        SDL_Surface* copy = SDL_DuplicateSurface(shot.surface);
        IMG_SavePNG(copy, (RIVTAN_BUILD_DIR "/tests/" + name).c_str());
        SDL_FreeSurface(copy);
    }
    // Pixels of `box` (world points) that differ between the two pictures.
    static int changed(const ScreenShot& a, const ScreenShot& b, const rv::Rect& box) {
        int count = 0;
        for (int y = std::max(0, int(box.getMinY())); y < std::min(640, int(box.getMaxY())); ++y)
            for (int x = std::max(0, int(box.getMinX())); x < std::min(1136, int(box.getMaxX())); ++x)
                count += a.at(x, y) != b.at(x, y);
        return count;
    }
    // How many pixels of `node` show on screen: the screen drawn with and without it.
    static int drawnPixels(rv::Node* node, const rv::Rect& area) {
        std::unique_ptr<ScreenShot> with = ScreenShot::capture();
        node->setVisible(false);
        std::unique_ptr<ScreenShot> without = ScreenShot::capture();
        node->setVisible(true);
        return changed(*with, *without, area);
    }
    static rv::Rect worldBox(rv::Node* node) {
        rv::Vec2 low = node->convertToWorldSpace(rv::Vec2::ZERO);
        rv::Vec2 high =
            node->convertToWorldSpace(rv::Vec2(node->getContentSize().width, node->getContentSize().height));
        return rv::Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                        std::abs(high.y - low.y));
    }
    static bool inside(const rv::Rect& inner, const rv::Rect& outer) {
        return inner.getMinX() >= outer.getMinX() - 0.5f && inner.getMaxX() <= outer.getMaxX() + 0.5f &&
               inner.getMinY() >= outer.getMinY() - 0.5f && inner.getMaxY() <= outer.getMaxY() + 0.5f;
    }
};

TEST_F(StoryScreenshotTest, ADialogueWithThreeCharacters) {
    play(901, {"1,scene,0,,3,,,,", "2,in,0,,,101,left|0,1,2", "3,in,0,,,102,right|0,3,3",
               "4,in,0,,,103,fadein|0,5,1",
               "5,say,0,,102,这封信是昨夜塞进门缝的。|信上只写了一句话：午夜钟响之时，真相藏在钟楼里。,,,"});
    run(1.3);
    ASSERT_TRUE(event->getDialoguePage()->isVisible());
    std::unique_ptr<ScreenShot> shot = ScreenShot::capture();
    keep(*shot, "story-dialogue.png");

    // The text lies inside the dialogue box and is really drawn there.
    rv::Label* label = event->getTextLabel();
    const rv::Rect page = worldBox(event->getDialoguePage());
    EXPECT_TRUE(inside(worldBox(label), page));
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_GT(drawnPixels(label, worldBox(label)), 2000);
    ASSERT_NE(event->getSpeakerPicture(), nullptr);
    EXPECT_TRUE(inside(worldBox(event->getSpeakerPicture()), page));

    // Every face sits on its body and shows.
    for (int position : {1, 3, 5}) {
        SCOPED_TRACE(position);
        NPCSprite* character = at(position);
        ASSERT_NE(character, nullptr);
        rv::Sprite* face = character->getFaceSprite();
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(inside(worldBox(face), worldBox(character)));
        EXPECT_GT(drawnPixels(face, worldBox(face)), 200);
    }
}

TEST_F(StoryScreenshotTest, AChoicePanel) {
    play(902, {"1,scene,0,,3,,,,", "2,in,0,,,101,left|0,1,1",
               "3,choose,0,,1||去钟楼看看||4,2||先回侦探社||4,3||问问周警长||4", "4,fin,0,,,,,,"});
    run(1.2);
    rv::Node* panel = event->getChildByTag(4);
    ASSERT_NE(panel, nullptr);
    std::unique_ptr<ScreenShot> shot = ScreenShot::capture();
    keep(*shot, "story-choice.png");

    rv::Node* menu = panel->getChildren()[0];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* button = dynamic_cast<rv::MenuItemSprite*>(menu->getChildByTag(i));
        ASSERT_NE(button, nullptr);
        rv::Node* label = button->getNormalImage()->getChildren()[0];
        EXPECT_TRUE(inside(worldBox(label), worldBox(button)));
        EXPECT_GT(drawnPixels(label, worldBox(label)), 800) << "the answer is written on the button";
    }
}

TEST_F(StoryScreenshotTest, AStoryPicture) {
    const int number = usingPack() ? 5 : 12;
    play(903, {"1,scene,0,,3,,,,", "2,cgin,0,," + std::to_string(number) + ",,,,", "3,wait,0,,9,,,,"});
    run(2.2);
    ASSERT_NE(event->getPicture(), nullptr);
    EXPECT_EQ(event->getFlash()->getOpacity(), 0) << "the white has cleared";
    std::unique_ptr<ScreenShot> shot = ScreenShot::capture();
    keep(*shot, "story-picture.png");
    EXPECT_GT(drawnPixels(event->getPicture(), rv::Rect(0, 0, 1136, 640)), 1136 * 640 / 2);
}

}  // namespace

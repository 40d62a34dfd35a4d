// The album: locked and unlocked thumbnails, an opened picture with its zoom and buttons, saving
// through the host, closing, and the way back to the map.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "../game/ScreenTestSupport.h"
#include "GameManager.h"
#include "LogCapture.h"
#include "PhotoAlbumScene.h"
#include "PlayerInfo.h"
#include "QNMenuItemScale.h"
#include "engine/HostCalls.h"
#include "engine/ScrollView.h"

namespace {

// The order is deliberately unsorted, so comparing tags by index shows that the strip follows the
// list. The index fixes the place as well: picture 12, at index 1, has its centre at x = 168 + 108
// = 276.
const std::vector<int> kPhotos = {3, 12, 7, 1, 2, 4, 5, 6, 8, 9};

class PhotoAlbumSceneTest : public ScreenTest {
protected:
    // The data must be on disk before a test opens the album. All ten pictures get a thumbnail,
    // but only 12 and 3 get a full picture, which the tests use to see what a missing one does.
    void SetUp() override {
        ScreenTest::SetUp();
        std::string list;
        for (int photo : kPhotos) {
            list += "<integer>" + std::to_string(photo) + "</integer>";
            writePicture("cg/btn_cg_" + std::to_string(photo) + ".png", 140, 200, {90, 160, 200, 255});
        }
        game.writeData("totalPhotoID.plist",
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>" + list +
                           "</array></plist>\n");
        writePicture("cg/btn_cg_clock.png", 140, 200, {60, 60, 60, 255});
        // Larger than the 1136 × 640 screen, so tests can tell the picture's own size from the
        // view's.
        writePicture("cg/cg_12.jpg", 1400, 800, {200, 80, 60, 255});
        writePicture("cg/cg_3.jpg", 1136, 640);
        writePicture("level/bg_3.png", 1136, 640, {20, 30, 50, 255});
        writePicture("common/banner_1.png", 1136, 64);
        writeAtlas("common/common.plist", {"btn_back.png", "btn_save.png", "btn_wechat.png"}, 80, 60);
        rv::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/common.plist");
        GameManager::getInstance()->serverTime = 1000000;  // no screen asks the network
        // Each host call is recorded as name and picture number, such as "c2d_sharepic:12". The
        // lambda copies `name`, a pointer to a string literal, so it stays valid after the loop
        // ends.
        for (const char* name : {"c2d_savePhotoablum", "c2d_sharepic"})
            rv::HostCalls::registerStaticMethod("com/norvik/Norvik", name, "(I)V",
                                                [this, name](int photo) { hostCalls.push_back(name + (":" + std::to_string(photo))); });
    }
    void TearDown() override {
        // The registered lambdas hold `this`, so they have to go before the fixture does.
        rv::HostCalls::removeAll();
        ScreenTest::TearDown();
    }

    // The unlocked list is set before the scene is created. The step lets the director switch to
    // the new scene, and the cast gives null if its first child is not the album.
    PhotoAlbumScene* openAlbum(const std::vector<rv::Variant>& unlocked) {
        PlayerInfo::getInstance()->photoEventVec = unlocked;
        rv::Director::getInstance()->replaceScene(PhotoAlbumScene::createScene());
        step();
        return dynamic_cast<PhotoAlbumScene*>(rv::Director::getInstance()->getRunningScene()->getChildren().front().get());
    }
    // Walks the tree depth first, testing a node before its children and the root itself too. A
    // null root gives an empty list, so callers may pass a mask that is not there.
    static std::vector<rv::Node*> findAll(rv::Node* root, const std::function<bool(rv::Node*)>& match) {
        std::vector<rv::Node*> found;
        // A std::function rather than auto, because the lambda calls itself through the captured
        // reference.
        std::function<void(rv::Node*)> walk = [&](rv::Node* node) {
            if (match(node)) found.push_back(node);
            for (const auto& child : node->getChildren()) walk(child.get());
        };
        if (root) walk(root);
        return found;
    }
    static std::vector<QNMenuItemScale*> buttons(rv::Node* root) {
        std::vector<QNMenuItemScale*> found;
        // The class name is compared first, and the static_cast below relies on that check.
        for (rv::Node* node : findAll(root, [](rv::Node* n) { return n->getClassName() == "QNMenuItemScale"; }))
            found.push_back(static_cast<QNMenuItemScale*>(node));
        return found;
    }
    // Takes the first scroll view in walk order. Pass the album for the strip, or the mask for the
    // opened picture's view.
    static rv::ScrollView* scrollView(rv::Node* root) {
        auto found = findAll(root, [](rv::Node* n) { return n->getClassName() == "ScrollView"; });
        return found.empty() ? nullptr : static_cast<rv::ScrollView*>(found.front());
    }
    // A node's position is in its parent's space, so the parent does the conversion and the node
    // must have one. For a thumbnail this counts in where the strip stands.
    static rv::Vec2 onScreen(const rv::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // The strip's thumbnail of picture `photo`.
    static QNMenuItemScale* thumbnail(PhotoAlbumScene* album, int photo) {
        for (QNMenuItemScale* item : buttons(scrollView(album)))
            if (item->getTag() == photo) return item;
        return nullptr;
    }
    // The opened picture's button showing `frame`.
    static QNMenuItemScale* pictureButton(PhotoAlbumScene* album, const std::string& frame) {
        for (QNMenuItemScale* item : buttons(album->getBigPhotoMask()))
            if (item->getName() == frame) return item;
        return nullptr;
    }
    PhotoAlbumScene* openPicture12() {
        PhotoAlbumScene* album = openAlbum({rv::Variant("12"), rv::Variant(3)});
        // The tap opens the picture, and 40 frames then take it past the half second after which
        // its buttons appear.
        tap(onScreen(thumbnail(album, 12)));
        step(40);
        return album;
    }

    // Entries stand in call order, so back() is the latest call.
    std::vector<std::string> hostCalls;
};

}  // namespace

TEST_F(PhotoAlbumSceneTest, WithNothingSeenEveryThumbnailIsLockedAndDead) {
    PhotoAlbumScene* album = openAlbum({});
    ASSERT_NE(album, nullptr);
    rv::ScrollView* strip = scrollView(album);
    // Ten thumbnails 168 apart with 108 before the first centre and after the last: 108 + 9 × 168
    // + 108 = 1728. The strip's 512 points of height lie between 64 below and 64 above on the
    // 640-point screen.
    EXPECT_EQ(strip->getContentSize(), rv::Size(1728, 512));
    EXPECT_EQ(strip->getPosition(), rv::Vec2(0, 64));
    std::vector<QNMenuItemScale*> thumbnails = buttons(strip);
    ASSERT_EQ(thumbnails.size(), kPhotos.size());
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        EXPECT_EQ(thumbnails[i]->getTag(), kPhotos[i]);
        EXPECT_EQ(thumbnails[i]->getPosition(), rv::Vec2(168.0f * i + 108, 256));
        EXPECT_EQ(thumbnails[i]->getNormalImage()->getDescriptionDetail(), "cg/btn_cg_clock.png");
        EXPECT_FALSE(thumbnails[i]->isEnabled());
    }
    // Only the first six fit whole on the screen: the sixth has its centre at 948, while the
    // seventh, at 1116 and 140 wide, would cross the right edge at 1136.
    for (int i = 0; i < 6; ++i) tap(onScreen(thumbnails[i]));
    step(40);
    EXPECT_EQ(album->getBigPhotoMask(), nullptr);
    EXPECT_EQ(album->getCurrentPhotoID(), 0);
}

TEST_F(PhotoAlbumSceneTest, APictureNumberStoredAsTextUnlocksItsThumbnail) {
    PhotoAlbumScene* album = openAlbum({rv::Variant("12"), rv::Variant(7)});
    // One number is stored as text and the other as an integer, and both must unlock. All the
    // others keep the clock picture.
    for (QNMenuItemScale* item : buttons(scrollView(album))) {
        bool open = item->getTag() == 12 || item->getTag() == 7;
        EXPECT_EQ(item->isEnabled(), open) << item->getTag();
        EXPECT_EQ(item->getNormalImage()->getDescriptionDetail(),
                  open ? "cg/btn_cg_" + std::to_string(item->getTag()) + ".png" : "cg/btn_cg_clock.png");
    }
    // Picture 7 has no full picture in this data: its thumbnail opens nothing.
    LogCapture log;
    tap(onScreen(thumbnail(album, 7)));
    EXPECT_EQ(album->getBigPhotoMask(), nullptr);
    EXPECT_TRUE(log.contains("cg/cg_7.jpg"));
}

TEST_F(PhotoAlbumSceneTest, AnOpenedPictureFadesInZoomsWithinLimitsAndGetsItsButtonsLater) {
    PhotoAlbumScene* album = openAlbum({rv::Variant("12"), rv::Variant(3)});
    tap(onScreen(thumbnail(album, 12)));
    rv::Layer* mask = album->getBigPhotoMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(album->getCurrentPhotoID(), 12);
    EXPECT_EQ(mask->getLocalZOrder(), 10);
    EXPECT_EQ(mask->getOpacity(), 128);
    rv::ScrollView* view = scrollView(mask);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewSize(), rv::Size(1136, 640));
    EXPECT_EQ(view->getContentSize(), rv::Size(1400, 800));
    rv::Node* picture = view->getContainer()->getChildren().front();
    EXPECT_FLOAT_EQ(picture->getScale(), 0);
    EXPECT_EQ(picture->getOpacity(), 0);
    // 18 frames are 0.3 s at 60 frames a second, the whole length of the fade and the growth.
    step(18);
    EXPECT_FLOAT_EQ(picture->getScale(), 1);
    EXPECT_EQ(picture->getOpacity(), 255);

    step(11);  // 0.48 s after the tap
    EXPECT_EQ(pictureButton(album, "btn_save.png"), nullptr);
    // Frame 29 had no button and frame 31 must have one, which brackets the 0.5 s delay.
    step(2);
    QNMenuItemScale* save = pictureButton(album, "btn_save.png");
    ASSERT_NE(save, nullptr);
    // The button overshoots to 1.1 before it settles at 1. The peak is sampled once a frame, hence
    // the tolerance.
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        step();
        largest = std::max(largest, save->getScale());
    }
    EXPECT_NEAR(largest, 1.1f, 0.01f);
    EXPECT_FLOAT_EQ(save->getScale(), 1);
    EXPECT_EQ(onScreen(save), rv::Vec2(1008, 232));
    EXPECT_EQ(onScreen(pictureButton(album, "btn_back.png")), rv::Vec2(1008, 40));
    QNMenuItemScale* share = pictureButton(album, "btn_wechat.png");
    ASSERT_NE(share, nullptr);
    EXPECT_FALSE(share->isVisible());

    // Out-of-range zooms are clamped rather than refused: 2 becomes 1.33 and 0.5 becomes 1.
    view->setZoomScale(2);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.33f);
    view->setZoomScale(0.5f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1);

    // The strip underneath cannot be touched: thumbnail 3 stays shut.
    tap(onScreen(thumbnail(album, 3)));
    // The share button is in the tree but hidden, so a tap on its place must not reach the host.
    tap(onScreen(share));
    EXPECT_EQ(album->getCurrentPhotoID(), 12);
    EXPECT_TRUE(hostCalls.empty());
}

TEST_F(PhotoAlbumSceneTest, SavingWritesThePictureAndCallsTheHostOneFrameLater) {
    PhotoAlbumScene* album = openPicture12();
    std::string file = game.save().path("screenShot.png");
    LogCapture log;
    tap(onScreen(pictureButton(album, "btn_save.png")));
    ASSERT_TRUE(std::filesystem::exists(file));
    // The file already exists while the host has not been called, so the host finds it complete.
    EXPECT_TRUE(hostCalls.empty());
    step();
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"c2d_savePhotoablum:12"}));
    EXPECT_TRUE(log.contains("In c2d_savePhotoablum"));
    SDL_Surface* saved = IMG_Load(file.c_str());
    ASSERT_NE(saved, nullptr);
    // The saved size is the picture's own 1400 × 800, not that of the screen showing it.
    EXPECT_EQ(saved->w, 1400);
    EXPECT_EQ(saved->h, 800);
    SDL_FreeSurface(saved);

    // The hidden share button does the same through the share call.
    album->btnSharePicCallBack(nullptr);
    // A tap cannot reach the hidden button, so its callback was called directly. The host call
    // again comes a frame later.
    step();
    EXPECT_EQ(hostCalls.back(), "c2d_sharepic:12");
}

TEST_F(PhotoAlbumSceneTest, ClosingAndLeaving) {
    PhotoAlbumScene* album = openPicture12();
    tap(onScreen(pictureButton(album, "btn_back.png")));
    EXPECT_EQ(album->getBigPhotoMask(), nullptr);
    tap(onScreen(thumbnail(album, 3)));
    ASSERT_NE(album->getBigPhotoMask(), nullptr) << "the strip answers again";
    EXPECT_EQ(album->getCurrentPhotoID(), 3);
    // The second picture's buttons also need their half second before one can be tapped.
    step(40);
    tap(onScreen(pictureButton(album, "btn_back.png")));

    // The strip's back button sits on the bottom banner.
    auto backs = findAll(album, [](rv::Node* n) { return n->getName().empty() && n->getClassName() == "QNMenuItemScale" &&
                                                         n->getTag() == rv::Node::INVALID_TAG; });
    // Thumbnails carry a picture number as tag and the picture's buttons carry a frame name, so
    // the filter leaves just the strip's own back button.
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(onScreen(backs.front()), rv::Vec2(1016, 32));
    LogCapture log;
    tap(onScreen(backs.front()));
    // The scene changes on this frame and the album is destroyed with it, so `album` and `backs`
    // must not be used afterwards.
    step();
    EXPECT_EQ(rv::Director::getInstance()->getRunningScene()->getChildren().front()->getClassName(), "MapScene");
    EXPECT_TRUE(log.contains("~PhotoAlbumScene"));
}

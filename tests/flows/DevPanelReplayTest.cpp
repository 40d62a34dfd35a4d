// The host's --dev-panel on the demo content pack, played by a replay: the game starts on the
// developer panel, "金币" opens its pop-up (saved as build/screenshots/dev-panel.png for a look by
// eye, with 500 typed), and confirming saves the gold.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../game/FreshGame.h"
#include "ApplicationFactory.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "TempDir.h"
#include "testDocuments.h"

TEST(DevPanelReplay, StartsOnThePanelAndSetsTheGold) {
    const std::string pack = std::string(RIVTAN_BUILD_DIR) + "/data";
    SDL_Surface* pop = IMG_Load((pack + "/common/pop_1.png").c_str());
    if (!pop) GTEST_SKIP() << "no demo content pack in " << pack << " (build the 'data' target)";
    const float w = static_cast<float>(pop->w), h = static_cast<float>(pop->h);
    SDL_FreeSurface(pop);
    const std::string shots = std::string(RIVTAN_BUILD_DIR) + "/screenshots/";
    std::filesystem::create_directories(shots);

    // On the 1136 × 640 panel "金币" sits at (0.5, 0.8) of the screen; the pop-up is centred, its
    // box at (0.5, 0.48) and its confirm button at (0.7, 0.2) of the pop-up.
    std::ostringstream replay;
    replay << "rivtan-replay 1\n"
           << "wait 0.2\n"
           << "tap 568 512\n"
           << "tap 568 " << 320 - 0.02f * h << "\n"
           << "type 500\n"
           << "wait 0.1\n"
           << "screenshot " << shots << "dev-panel.png\n"
           << "dump-tree tree.txt\n"
           << "tap " << 568 + 0.2f * w << " " << 320 - 0.3f * h << "\n"
           << "expect-log tag = 2\n"
           << "quit\n";
    TempDir dir;
    std::ofstream(dir.file("panel.replay")) << replay.str();
    FreshGame game;
    std::vector<std::string> args = {"rivtan",
                                     "--headless",
                                     "--dev-panel",
                                     "--data",
                                     pack,
                                     "--save-dir",
                                     game.save().path(""),
                                     "--script",
                                     dir.file("panel.replay")};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    HostOptions options;
    std::string message;
    ASSERT_TRUE(options.parse(static_cast<int>(argv.size()), argv.data(), message)) << message;

    EXPECT_EQ(HostLoop(options, createApplication).run(), HostLoop::EXIT_OK);
    testDocuments::purge();
    std::ifstream in(dir.file("tree.txt"));
    const std::string tree(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(tree.find("BackGroundScene"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("StartScene"), std::string::npos) << tree;
    const size_t box = tree.find("EditBox");
    ASSERT_NE(box, std::string::npos) << "the 金币 pop-up is open\n" << tree;
    const std::string boxLine = tree.substr(box, tree.find('\n', box) - box);
    EXPECT_TRUE(boxLine.ends_with(" 500")) << boxLine;
    EXPECT_EQ(game.save().backup()["gold"], 500);
}

// The navigation replay kept with the tests (tests/replays/navigation.replay) played through the
// host against the demo content pack: title, map, a level list, the album and back again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../game/FreshGame.h"
#include "ApplicationFactory.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "LogCapture.h"

TEST(NavigationReplay, TitleMapLevelListAlbumAndBack) {
    const std::string pack = std::string(RIVTAN_BUILD_DIR) + "/data";
    if (!std::filesystem::exists(pack + "/map/map.plist")) {
        GTEST_SKIP() << "no demo content pack in " << pack << " (build the 'data' target)";
    }
    FreshGame game;
    LogCapture logs;
    std::vector<std::string> args = {
        "rivtan",     "--headless",
        "--data",     pack,
        "--save-dir", game.save().path(""),
        "--script",   std::string(RIVTAN_SOURCE_DIR) + "/tests/replays/navigation.replay"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    HostOptions options;
    std::string message;
    ASSERT_TRUE(options.parse(static_cast<int>(argv.size()), argv.data(), message)) << message;

    EXPECT_EQ(HostLoop(options, createApplication).run(), HostLoop::EXIT_OK);
    EXPECT_EQ(logs.count("~MapScene"), 3) << "the map was left for the level list, the album and at the end";
}

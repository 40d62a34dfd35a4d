#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../game/FreshGame.h"
#include "../game/TimeServerProcess.h"
#include "ApplicationFactory.h"
#include "HostLoop.h"
#include "HostOptions.h"
#include "HttpServer.h"
#include "PlayerInfo.h"
#include "RivtanSettings.h"
#include "TempDir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The currency bar's power text in a tree dump: the line of the GoldLayer's subtree that holds
// "/60" (gold and stars have no slash).
std::string powerText(const std::string& dump) {
    size_t bar = dump.find("GoldLayer");
    if (bar == std::string::npos) return "<no currency bar>";
    size_t slash = dump.find("/60", bar);
    if (slash == std::string::npos) return "<no power text>";
    size_t start = dump.find_last_of(' ', slash) + 1;
    return dump.substr(start, slash + 3 - start);
}

}  // namespace

// The game as `make run` starts it (the host, a time server beside it, the game pointed at it
// with --time-service), played by a replay: title, map, then five minutes of game time.
TEST(PowerRefillReplay, PowerRisesAfterFiveMinutesOnTheMap) {
    FreshGame game;
    TimeServerProcess server({"--fixed-time", "1000000"});
    ASSERT_GT(server.port(), 0) << "rivtan-timeserver did not start";

    // A profile below its cap, saved; the game loads it as a restarted one would.
    PlayerInfo* profile = PlayerInfo::getInstance();
    profile->power = rv::Variant(50);
    profile->saveProfile();
    SaveFolder::restart();

    TempDir replay;
    std::ofstream(replay.file("power.replay")) << "rivtan-replay 1\n"
                                                  "wait 0.5\n"
                                                  "tap 568 320\n"
                                                  "wait 0.5\n"
                                                  "expect-log ~StartScene\n"
                                                  "dump-tree map.txt\n"
                                                  "wait 298\n"
                                                  "dump-tree almost.txt\n"
                                                  "wait 3\n"
                                                  "dump-tree later.txt\n"
                                                  "quit\n";
    TempDir data;
    std::vector<std::string> args = {"rivtan",       "--headless",     "--data",   data.path(),
                                     "--save-dir",   game.save().path(""), "--time-service", server.address(),
                                     "--script",     replay.file("power.replay")};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    HostOptions options;
    std::string message;
    ASSERT_TRUE(options.parse(static_cast<int>(argv.size()), argv.data(), message)) << message;

    EXPECT_EQ(HostLoop(options, createApplication).run(), HostLoop::EXIT_OK);
    HttpServer::setServiceAddress(RIVTAN_TIME_SERVICE);

    EXPECT_NE(server.log().find("GET /deploy/timestamp.php"), std::string::npos) << "the game asked for the time";
    EXPECT_EQ(powerText(readFile(replay.file("map.txt"))), "50/60");
    EXPECT_EQ(powerText(readFile(replay.file("almost.txt"))), "50/60");
    EXPECT_EQ(powerText(readFile(replay.file("later.txt"))), "51/60");
}

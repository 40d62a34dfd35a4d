/*
 * Runs the refill of a player's power against a local time server: a request goes out, its reply
 * lands in the next frame, GameManager credits the points earned since lastPowerTime, and a
 * one-second tick then carries on counting. A point takes 300 seconds and power stops at
 * totalPower. The director, the HTTP client and the service address are shared by the whole
 * process, so the fixture sets them up and puts them back around each test. The HttpServer tests
 * pass replies and addresses in directly, without a server.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "FreshGame.h"
#include "GameManager.h"
#include "HttpServer.h"
#include "LogCapture.h"
#include "RefusingPort.h"
#include "OstUserDefault.h"
#include "PlayerInfo.h"
#include "RivtanSettings.h"
#include "TimeServerProcess.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/HttpResponse.h"


// The refill against a real time server on a loopback port whose clock the test sets.
class PowerRefill : public ::testing::Test {
protected:
    void SetUp() override {
        rv::Director::getInstance()->reset();
        rv::HttpClient::getInstance()->setWaitForResponses(true);
        ASSERT_GT(server.port(), 0) << "rivtan-timeserver did not start";
        HttpServer::setServiceAddress(server.address());
        manager = GameManager::getInstance();
        profile = PlayerInfo::getInstance();
        rv::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "UpdateGoldLayer", [this](rv::EventCustom*) { ++broadcasts; });
    }
    void TearDown() override {
        rv::HttpClient::getInstance()->shutdown();
        rv::HttpClient::getInstance()->setWaitForResponses(false);
        HttpServer::setServiceAddress(RIVTAN_TIME_SERVICE);
        rv::Director::getInstance()->reset();
    }

    void setProfile(int power, int lastPowerTime) {
        profile->power = rv::Variant(power);
        profile->totalPower = rv::Variant(60);
        profile->lastPowerTime = rv::Variant(lastPowerTime);
    }
    // The stream is closed at the end of the statement, so the new time is in the file before the
    // next request is sent.
    void setClock(int seconds) { std::ofstream(clockFile, std::ios::trunc) << seconds << "\n"; }
    // Sends the time request and lets its reply land (the next frame, as responses are awaited).
    void askForTime() {
        manager->sendTimeRequest();
        rv::Director::getInstance()->stepFrame();
    }
    void runTicks(int seconds) {
        // Sixty frames make one second of game time, so 300 ticks are 18000 frames and need no
        // real waiting.
        for (int frame = 0; frame < seconds * 60; ++frame) rv::Director::getInstance()->stepFrame();
    }

    FreshGame game;
    // The order of these three members matters: the path is built from the folder and the server
    // is started with the path. Destruction runs backwards, so the server is gone before its clock
    // file is removed.
    TempDir clockDir;
    std::string clockFile = clockDir.file("clock");
    TimeServerProcess server{{"--time-file", clockFile}};
    GameManager* manager = nullptr;
    PlayerInfo* profile = nullptr;
    int broadcasts = 0;
};

TEST_F(PowerRefill, CatchesUpFromTheServerClockThenTicks) {
    struct Case {
        const char* name;
        int power, lastPowerTime, reply;
        int caughtUpPower, caughtUpLast, powerSecond, broadcasts;
        int ticksToNextPoint, powerThen, lastThen;
    };
    // In the second case 1000 seconds have passed: three points for 900 seconds, with 100 carried
    // over, so lastPowerTime becomes 1000900 and the next point is 200 ticks away. In the third,
    // 10000 seconds would give 33 points, but power stops at 60 and the carried part is dropped. A
    // lastPowerTime of 0 means no earlier reply, so the count starts without crediting anything.
    const Case cases[] = {
        {"first reply for this profile", 50, 0, 1000000, 50, 1000000, 0, 0, 300, 51, 1000300},
        {"three points and a part", 50, 1000000, 1001000, 53, 1000900, 100, 1, 200, 54, 1001200},
        {"more than enough to fill up", 50, 1000000, 1010000, 60, 1010000, 0, 1, 300, 60, 1010000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setProfile(c.power, c.lastPowerTime);
        broadcasts = 0;
        setClock(c.reply);
        askForTime();
        EXPECT_EQ(manager->serverTime, c.reply);
        EXPECT_EQ(manager->getPerPowerTime(), 300);
        EXPECT_EQ(profile->power.asInt(), c.caughtUpPower);
        EXPECT_EQ(profile->lastPowerTime.asInt(), c.caughtUpLast);
        EXPECT_EQ(manager->getPowerSecond(), c.powerSecond);
        EXPECT_EQ(broadcasts, c.broadcasts);
        EXPECT_TRUE(manager->isPowerRestoreRunning());

        // Stops one tick short to show that the point does not arrive early.
        runTicks(c.ticksToNextPoint - 1);
        EXPECT_EQ(profile->power.asInt(), c.caughtUpPower) << "one second early";
        runTicks(1);
        EXPECT_EQ(profile->power.asInt(), c.powerThen);
        EXPECT_EQ(profile->lastPowerTime.asInt(), c.lastThen);
        // At full power the same 300 ticks bring no point, no broadcast and no change to
        // lastPowerTime.
        bool gained = c.powerThen > c.caughtUpPower;
        EXPECT_EQ(broadcasts, c.broadcasts + (gained ? 1 : 0));
        if (gained) {
            EXPECT_EQ(OstUserDefault::shared()->loadInt("power"), c.powerThen) << "saved at once";
        }
    }
}

TEST_F(PowerRefill, FailedRepliesStopTheTickAndChangeNothing) {
    TimeServerProcess letters({"--body", "soon"});
    RefusingPort refusing;
    struct Case {
        const char* name;
        std::string address;
        bool httpError;
    };
    const Case cases[] = {
        {"a body of letters", letters.address(), false},
        {"a refused connection", refusing.address(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer::setServiceAddress(server.address());
        // With lastPowerTime at 0 the good reply starts the count at 1000000 and leaves power at
        // 50, so both cases begin alike.
        setProfile(50, 0);
        setClock(1000000);
        askForTime();
        ASSERT_TRUE(manager->isPowerRestoreRunning());
        // Puts the failure in the middle of a count, with ten seconds already gathered.
        runTicks(10);

        LogCapture log;
        broadcasts = 0;
        HttpServer::setServiceAddress(c.address);
        askForTime();
        EXPECT_EQ(manager->serverTime, 0);
        EXPECT_FALSE(manager->isPowerRestoreRunning());
        EXPECT_TRUE(log.contains("获取时间失败"));
        // A body of letters arrives as a normal HTTP reply and fails only as a time, so the HTTP
        // error line is expected for the refused connection alone.
        EXPECT_EQ(log.contains("http response error!!!!!!"), c.httpError);
        // Long enough for a whole point if the tick were still running.
        runTicks(300);
        EXPECT_EQ(profile->power.asInt(), 50);
        EXPECT_EQ(profile->lastPowerTime.asInt(), 1000000);
        EXPECT_EQ(broadcasts, 0);

        // The next request that succeeds starts the refill again.
        HttpServer::setServiceAddress(server.address());
        // 600 seconds after the stored lastPowerTime, so the two points missed during the failure
        // are credited: 50 becomes 52.
        setClock(1000600);
        askForTime();
        EXPECT_TRUE(manager->isPowerRestoreRunning());
        EXPECT_EQ(profile->power.asInt(), 52);
    }
    // Drops the client's kept-alive connections, so the servers above stop without waiting.
    rv::HttpClient::getInstance()->shutdown();
}

TEST_F(PowerRefill, OverlappingRepliesAreEachHandledAndTheLastWins) {
    TimeServerProcess later({"--fixed-time", "1000600"});
    setProfile(50, 0);
    setClock(1000000);
    LogCapture log;
    manager->sendTimeRequest();
    // The address is changed between the two requests and before any frame runs, so both replies
    // are outstanding when the single frame below handles them.
    HttpServer::setServiceAddress(later.address());
    manager->sendTimeRequest();
    rv::Director::getInstance()->stepFrame();

    EXPECT_EQ(log.count(">>>>>result = "), 2);
    EXPECT_EQ(manager->serverTime, 1000600);
    // The first reply started the count at 1,000,000; the second caught up two points from it.
    EXPECT_EQ(profile->lastPowerTime.asInt(), 1000600);
    EXPECT_EQ(profile->power.asInt(), 52);
    EXPECT_TRUE(manager->isPowerRestoreRunning());
    // The second server is a local of this test, so the client's connection to it is dropped
    // before it is stopped.
    rv::HttpClient::getInstance()->shutdown();
}

TEST(HttpServer, ReadsTheReplyAsAtoiDoes) {
    FreshGame game;
    struct Case {
        const char* body;
        bool succeeded;
        int serverTime;
    };
    // Leading blanks, a plus sign and text after the digits are accepted. A reply that gives no
    // usable time sets serverTime to 0, which is the value that marks a failure.
    const Case cases[] = {
        {" 1000123\n", true, 1000123},
        {"1000123 seconds", true, 1000123},
        {"+42", true, 42},
        {"soon", true, 0},
        {"", true, 0},
        {"-1000", true, 0},          // no clock before 1970
        {"99999999999", true, 0},    // beyond what the profile stores
        {"1000123", false, 0},       // an error page holding digits is still an error
    };
    GameManager* manager = GameManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A value no case expects, so a 0 afterwards must have been written by the handler.
        manager->serverTime = 7;
        rv::HttpResponse response;
        response.statusCode = c.succeeded ? 200 : 500;
        response.succeeded = c.succeeded;
        response.body = c.body;
        HttpServer::getInstance()->timeRequestFinished(rv::HttpClient::getInstance(), &response);
        EXPECT_EQ(manager->serverTime, c.serverTime);
    }
    manager->serverTime = 7;
    LogCapture log;
    // Without a response the handler returns before changing serverTime or logging anything,
    // unlike a failed response, which sets it to 0.
    HttpServer::getInstance()->timeRequestFinished(rv::HttpClient::getInstance(), nullptr);
    EXPECT_EQ(manager->serverTime, 7);
    EXPECT_TRUE(log.lines().empty());
}

TEST(HttpServer, TakesOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool taken;
        const char* address;
    };
    // The scheme is matched without regard to case but kept as written, and a trailing slash is
    // removed. A bare host with a port is refused for lack of a scheme, and a scheme alone for
    // lack of a host.
    const Case cases[] = {
        {"http://127.0.0.1:9000", true, "http://127.0.0.1:9000"},
        {"HTTPS://time.example.org/api/", true, "HTTPS://time.example.org/api"},
        {"file:///etc/passwd", false, "http://127.0.0.1:9000"},
        {"127.0.0.1:9000", false, "http://127.0.0.1:9000"},
        {"http://", false, "http://127.0.0.1:9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Set again for each case, so a refused address can be seen to leave this one in place.
        HttpServer::setServiceAddress("http://127.0.0.1:9000");
        EXPECT_EQ(HttpServer::setServiceAddress(c.url), c.taken);
        EXPECT_EQ(HttpServer::getServiceAddress(), c.address);
    }
    // The address outlives the test, so the default is put back for the tests that follow.
    HttpServer::setServiceAddress(RIVTAN_TIME_SERVICE);
}

/*
 * Starts the time server with different arguments and checks its replies, its log and its exit
 * status. One test asks through curl in a shell, another through the game's HTTP client, where
 * fetch turns the callback into a plain return value by stepping the Director one frame. Client
 * and Director are shared by the whole process, so fetch puts the client back after each request
 * and the fixture resets the Director around each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "../game/TimeServerProcess.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"

namespace {

// GETs `url` with the game's own HTTP client and lets the reply land.
rv::HttpResponse fetch(const std::string& url) {
    rv::HttpResponse reply;
    rv::HttpClient* client = rv::HttpClient::getInstance();
    client->setWaitForResponses(true);
    // The callback writes into a local variable, so it has to run before fetch returns. Waiting
    // for responses makes the single frame below enough for that.
    client->get(url, 10, [&reply](const rv::HttpResponse& response) { reply = response; });
    rv::Director::getInstance()->stepFrame();
    client->shutdown();  // closes the kept-alive connection, so the server stops at once
    client->setWaitForResponses(false);
    return reply;
}

// Returns what the command wrote to standard output, or an empty string when no pipe could be
// opened. The command's exit status is not passed on.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
    return output;
}

}  // namespace

class TimeServer : public ::testing::Test {
protected:
    void SetUp() override { rv::Director::getInstance()->reset(); }
    void TearDown() override { rv::Director::getInstance()->reset(); }
};

TEST_F(TimeServer, CurlGetsTheSecondsSince1970) {
    if (std::system("command -v curl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no curl here";
    TimeServerProcess server({});
    ASSERT_GT(server.port(), 0);
    std::string url = server.address() + "/deploy/timestamp.php";
    // -q ignores the user's curl settings and --noproxy '*' keeps the local request away from any
    // proxy, so the result does not depend on the machine's setup.
    std::string body = run("curl -q --noproxy '*' -s " + url);
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.find_first_not_of("0123456789"), std::string::npos) << body;
    EXPECT_NEAR(std::stoll(body), static_cast<long long>(std::time(nullptr)), 5);
    // The body is thrown away and -w prints the status code, which is then all the output there
    // is.
    EXPECT_EQ(run("curl -q --noproxy '*' -s -o /dev/null -w '%{http_code}' " + server.address() + "/index.php"), "404");
    EXPECT_EQ(server.stop(), 0) << "SIGTERM stops it cleanly";
}

TEST_F(TimeServer, AnswersTheClockTheTestSets) {
    TempDir scratch;
    const std::string clock = scratch.file("clock");
    // This text ends in a line break but the reply expected below does not, so the server must
    // send the number alone.
    std::ofstream(clock) << "1000000\n";
    TimeServerProcess fixed({"--fixed-time", "1234"});
    TimeServerProcess fromFile({"--time-file", clock});
    // The leading space and the apostrophe show that --body is sent exactly as given.
    TimeServerProcess odd({"--body", " 12 o'clock"});
    const std::string path = "/deploy/timestamp.php";

    EXPECT_EQ(fetch(fixed.address() + path).body, "1234");
    EXPECT_EQ(fetch(odd.address() + path).body, " 12 o'clock");
    EXPECT_EQ(fetch(fromFile.address() + path).body, "1000000");
    std::ofstream(clock, std::ios::trunc) << "1000300";
    EXPECT_EQ(fetch(fromFile.address() + path).body, "1000300") << "read again at each request";
    std::ofstream(clock, std::ios::trunc) << "later";
    // Text that is no number gives an error status, not the last good time.
    EXPECT_EQ(fetch(fromFile.address() + path).statusCode, 500);
    EXPECT_EQ(fetch(fixed.address() + "/deploy/other.php").statusCode, 404);

    EXPECT_EQ(fromFile.stop(), 0);
    std::string log = fromFile.log();
    EXPECT_NE(log.find("GET /deploy/timestamp.php from 127.0.0.1 -> 200 1000000"), std::string::npos) << log;
    EXPECT_NE(log.find("-> 500"), std::string::npos) << log;
    // Only this server's own log is counted: two good replies and the failed one make 3.
    size_t requests = 0;
    for (size_t at = log.find(": GET "); at != std::string::npos; at = log.find(": GET ", at + 1)) ++requests;
    EXPECT_EQ(requests, 3u) << "one line per request";
}

TEST_F(TimeServer, RefusesWrongUsage) {
    // In turn: a port above 65535, a time that is no number, two settings that exclude each other,
    // an unknown option, and an option without its value.
    for (std::vector<std::string> arguments : {std::vector<std::string>{"--port", "70000"},
                                              {"--fixed-time", "soon"},
                                              {"--fixed-time", "1", "--body", "x"},
                                              {"--verbose", "1"},
                                              {"--host"}}) {
        SCOPED_TRACE(arguments.front());
        TimeServerProcess server(arguments);
        // Port 0 shows that the server never got as far as listening; the exit status 2 tells
        // wrong usage from a normal stop, which gives 0.
        EXPECT_EQ(server.port(), 0);
        EXPECT_EQ(server.stop(), 2);
    }
}

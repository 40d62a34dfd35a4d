/*
 * Checks how replay text becomes a list of commands, without playing any of them. One table feeds
 * bad scripts to parse and compares the errors, and one longer script covers each kind of command
 * with its arguments and line number. Paths are resolved afterwards against the base directory
 * given to parse.
 */
#include <gtest/gtest.h>

#include "ReplayScript.h"

namespace {

using Kind = ReplayScript::Command::Kind;

TEST(ReplayScript, MalformedScriptsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "s.replay:1: the script is empty"},
        {"wait 1\n", "s.replay:1: the first line must be 'rivtan-replay 1'"},
        {"rivtan-replay 2\nwait 1\n", "s.replay:1: replay version '2' is not supported"},
        {"rivtan-replay 1\n\n# comment\nwait\n", "s.replay:4: expected wait SECONDS"},
        {"rivtan-replay 1\nwait -1\n", "s.replay:2: wait needs a time of 0 seconds or more"},
        {"rivtan-replay 1\nwait nan\n", "s.replay:2: 'nan' is not a number"},
        {"rivtan-replay 1\ntap 10 abc\n", "s.replay:2: 'abc' is not a number; expected tap X Y"},
        {"rivtan-replay 1\ntap 1 2 3\n", "s.replay:2: expected tap X Y"},
        {"rivtan-replay 1\nwait 1\ndrag 1 2 3 4\n", "s.replay:3: expected drag X1 Y1 X2 Y2 SECONDS"},
        {"rivtan-replay 1\njump 1\n", "s.replay:2: unknown command 'jump'"},
        {"rivtan-replay 1\nquit now\n", "s.replay:2: quit takes no arguments"},
        {"rivtan-replay 1\nscreenshot   \n", "s.replay:2: screenshot needs a file name"},
        {"rivtan-replay 1\nexpect-log\n", "s.replay:2: expect-log needs the text to look for"},
        {"rivtan-replay 1\ntype  \n", "s.replay:2: type needs the text to type"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayScript::parse(c.text, "s.replay", "", error)) << c.text;
        // Only the start of the error is compared, so the parser may add detail after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "script: " << c.text << "\nerror: " << error;
    }
}

TEST(ReplayScript, ReadsEveryCommandWithItsLine) {
    // Mixes a byte order mark, both kinds of line ending, indentation and trailing blanks, none of
    // which may reach the parsed values. Spaces inside a file name or a log text must survive.
    const char* text =
        "\xEF\xBB\xBFrivtan-replay 1\r\n"
        "# a comment\r\n"
        "\r\n"
        "wait 0.5\r\n"
        "  tap 10 20.5\n"
        "drag 1 2 3 4 0.25\n"
        "screenshot shots/title screen.png\n"
        "expect-log   MapScene: tap at (10.0, 20.5)  \n"
        "dump-tree /tmp/tree.txt\n"
        "quit\n";
    std::string error;
    std::optional<ReplayScript> script = ReplayScript::parse(text, "s.replay", "scripts", error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->getCommands();
    // Ten lines less the header, the comment and the blank line leave seven commands.
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].kind, Kind::Wait);
    EXPECT_EQ(c[0].line, 4);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(c[1].y1, 20.5f);
    EXPECT_EQ(c[2].kind, Kind::Drag);
    EXPECT_FLOAT_EQ(c[2].x2, 3);
    EXPECT_DOUBLE_EQ(c[2].seconds, 0.25);
    EXPECT_EQ(c[3].kind, Kind::Screenshot);
    // A relative name is joined to the base directory, while the absolute path further down stays
    // as it is.
    EXPECT_EQ(script->resolvePath(c[3].text), "scripts/shots/title screen.png");
    EXPECT_EQ(c[4].kind, Kind::ExpectLog);
    EXPECT_EQ(c[4].text, "MapScene: tap at (10.0, 20.5)");
    EXPECT_EQ(c[5].kind, Kind::DumpTree);
    EXPECT_EQ(script->resolvePath(c[5].text), "/tmp/tree.txt");
    EXPECT_EQ(c[6].kind, Kind::Quit);
    EXPECT_EQ(c[6].line, 10);
}

TEST(ReplayScript, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(ReplayScript::load("/nonexistent/x.replay", error));
    // The error must contain the path, so that the user can tell which file failed to load.
    EXPECT_NE(error.find("/nonexistent/x.replay"), std::string::npos);
}

}  // namespace

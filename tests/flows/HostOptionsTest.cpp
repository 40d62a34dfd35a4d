/*
 * Checks how HostOptions reads a command line and how it picks the save folder from the
 * environment. The second test changes variables of the whole process, so it puts them back at its
 * end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "HostOptions.h"

namespace {

// Puts a program name in front, as in main's argv. `args` is a copy, so the caller's list is
// unchanged.
bool parse(std::vector<const char*> args, HostOptions& options, std::string& message) {
    args.insert(args.begin(), "rivtan");
    return options.parse(static_cast<int>(args.size()), const_cast<char**>(args.data()), message);
}

TEST(HostOptions, ReadsTheCommandLine) {
    HostOptions options;
    std::string message;
    ASSERT_TRUE(parse(
        {"--headless", "--window", "1920x1080", "--frames", "0", "--seed", "-7", "--script", "a b.replay"},
        options, message))
        << message;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.windowWidth, 1920);
    EXPECT_EQ(options.windowHeight, 1080);
    EXPECT_EQ(options.frames, 0);
    EXPECT_EQ(options.seed, -7);
    EXPECT_EQ(options.scriptFile, "a b.replay");

    // 8x8 is well formed but still refused, 3x has trailing text, and --seed lacks its value. A
    // frame count of -1 is refused here, while 0 is accepted above.
    const std::vector<std::vector<const char*>> bad = {{"--window", "1920"}, {"--window", "8x8"},
                                                       {"--frames", "-1"},   {"--frames", "3x"},
                                                       {"--seed"},           {"--nope"}};
    for (const auto& args : bad) {
        HostOptions fresh;
        EXPECT_FALSE(parse(args, fresh, message)) << args[0];
        EXPECT_NE(message.find("rivtan"), std::string::npos);
    }
}

TEST(HostOptions, SavesGoToTheUsersDataFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may not survive a later setenv.
    std::string savedXdg = oldXdg ? oldXdg : "";
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/ann", 1);

    setenv("XDG_DATA_HOME", "/data/ann", 1);
    EXPECT_EQ(HostOptions::defaultSaveDir(), "/data/ann/rivtan/");
    // A relative XDG_DATA_HOME is not valid and is ignored.
    setenv("XDG_DATA_HOME", "data", 1);
    EXPECT_EQ(HostOptions::defaultSaveDir(), "/home/ann/.local/share/rivtan/");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(HostOptions::defaultSaveDir(), "/home/ann/.local/share/rivtan/");

    // XDG_DATA_HOME is already unset here, so only HOME needs a branch that removes it.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace

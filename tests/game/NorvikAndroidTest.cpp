/*
 * Exercises the path from the Norvik_android bridge through a process-wide table of host methods,
 * matched by class, name and signature, down to the desktop handlers that save and share pictures.
 * Lambdas stand in as host methods first; later tests install the desktop handlers and look up the
 * pictures folder. The table, the writable path and the environment outlive a test, so the fixture
 * empties the table around each one, ScopedEnvironment restores variables, and the save test puts
 * the writable path back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DesktopHostCalls.h"
#include "LogCapture.h"
#include "Norvik_android.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/HostCalls.h"

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    // The old value is recorded on the first call for a name, so setting one variable twice still
    // restores what was there before the test. An empty optional removes the variable, which
    // differs from setting it to an empty text.
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied because the setenv below may invalidate the pointer from getenv.
            // A stored nullopt means the variable did not exist.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Passing an error_code turns a missing folder into an empty list instead of an exception, so the
// album can be asked about before it exists. The order of the paths is unspecified.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) files.push_back(entry.path());
    return files;
}

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class HostBridge : public ::testing::Test {
protected:
    void SetUp() override { rv::HostCalls::removeAll(); }
    // The registered lambdas hold references to locals of the test body, so they must not stay
    // callable once it has ended.
    void TearDown() override { rv::HostCalls::removeAll(); }
    Norvik_android bridge;
    LogCapture log;
};

}  // namespace

TEST_F(HostBridge, CallsTheHostMethodWhenRegisteredAndLogsWhenNot) {
    std::vector<std::string> calls;
    for (const char* name : {"c2d_sharepic", "c2d_savePhotoablum"}) {
        EXPECT_TRUE(rv::HostCalls::registerStaticMethod(
            "com/norvik/Norvik", name, "(I)V", [&calls, name](int n) { calls.push_back(name + std::to_string(n)); }));
    }
    bridge.c2d_sharepic(3);
    bridge.c2d_savePhotoablum(12);
    EXPECT_EQ(calls, (std::vector<std::string>{"c2d_sharepic3", "c2d_savePhotoablum12"}));
    // A call that finds its host method logs one line. The second half expects an extra line per
    // call when the lookup fails.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"In c2d_sharepic", "In c2d_savePhotoablum"}));

    rv::HostCalls::removeAll();
    // Registered under another class or signature is not the method the game looks for.
    rv::HostCalls::registerStaticMethod("com/other/Host", "c2d_sharepic", "(I)V", [&calls](int) { calls.push_back("x"); });
    // The signature names a string but the lambda takes an int, so registration is refused and
    // logged, and the method stays unregistered.
    EXPECT_FALSE(rv::HostCalls::registerStaticMethod("com/norvik/Norvik", "c2d_savePhotoablum", "(Ljava/lang/String;)V",
                                                     [&calls](int) { calls.push_back("x"); }));
    EXPECT_TRUE(log.contains("HostCalls: cannot register com/norvik/Norvik.c2d_savePhotoablum(Ljava/lang/String;)V"));
    // The exact list compared below must not hold the line logged by the refused registration.
    log.clear();
    bridge.c2d_sharepic(3);
    bridge.c2d_savePhotoablum(12);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"In c2d_sharepic", "c2d_sharepic 此函数不存在", "In c2d_savePhotoablum",
                                                     "c2d_savePhotoablum 此函数不存在"}));
}

TEST_F(HostBridge, DesktopSavesCopiesIntoThePicturesFolderWithoutOverwriting) {
    TempDir scratch;
    std::string previousWritable = rv::FileUtils::getInstance()->getWritablePath();
    rv::FileUtils::getInstance()->setWritablePath(scratch.file("save"));
    ScopedEnvironment environment;
    environment.set("XDG_PICTURES_DIR", scratch.file("Pictures"));
    DesktopHostCalls::install();
    const std::filesystem::path album = scratch.file("Pictures/rivtan");

    // No screenshot has been written yet, so the save must report the missing picture and put
    // nothing in the album.
    bridge.c2d_savePhotoablum(7);
    EXPECT_TRUE(filesIn(album).empty());
    EXPECT_TRUE(log.contains("DesktopHost: cannot save picture 7: no picture at"));

    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the save reads the file.
    std::ofstream(scratch.file("save/screenShot.png"), std::ios::binary) << "\x89PNG picture 7";
    bridge.c2d_savePhotoablum(7);
    bridge.c2d_savePhotoablum(7);
    std::vector<std::filesystem::path> saved = filesIn(album);
    ASSERT_EQ(saved.size(), 2u) << "the second save in the same second gets a name of its own";
    for (const auto& path : saved) {
        // rfind with start position 0 can match only at the beginning, so this checks the prefix.
        // The rest of the name is left open because it varies between saves.
        EXPECT_EQ(path.filename().string().rfind("rivtan-7-", 0), 0u) << path;
        EXPECT_EQ(path.extension(), ".png");
        EXPECT_EQ(contentOf(path), "\x89PNG picture 7");
    }
    EXPECT_EQ(log.count("DesktopHost: saved picture 7 to " + album.string()), 2);

    bridge.c2d_sharepic(7);
    EXPECT_TRUE(log.contains("DesktopHost: sharing is not available on this platform"));
    rv::FileUtils::getInstance()->setWritablePath(previousWritable);
}

TEST(DesktopHostCalls, FindsThePicturesFolder) {
    TempDir home;
    // The Desktop entry ahead of the pictures entry checks that the line is chosen by its key and
    // not by its position.
    std::ofstream(home.file("user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    std::filesystem::create_directories(home.file("empty"));
    struct Case {
        const char* name;
        std::optional<std::string> picturesDir, configHome;
        std::string expected;
    };
    std::string h = home.path();
    // Drops the trailing separator, so that the expected paths below join with a single slash.
    h.pop_back();
    // An absolute XDG_PICTURES_DIR wins. Otherwise user-dirs.dirs in XDG_CONFIG_HOME is tried, and
    // after that the Pictures folder under HOME. In the third case the configuration folder is h
    // itself, where the file written above turns $HOME/Bilder into h + "/Bilder".
    const Case cases[] = {
        {"the variable", "/srv/pictures", home.file("empty"), "/srv/pictures"},
        {"a relative variable is ignored", "pictures", home.file("empty"), h + "/Pictures"},
        {"the user-dirs file", std::nullopt, h, h + "/Bilder"},
        {"no user-dirs file", std::nullopt, home.file("empty"), h + "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives inside the loop, so the variables are restored before the next case sets its own.
        ScopedEnvironment environment;
        environment.set("HOME", h);
        environment.set("XDG_PICTURES_DIR", c.picturesDir);
        environment.set("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(DesktopHostCalls::picturesFolder(), c.expected);
    }
}

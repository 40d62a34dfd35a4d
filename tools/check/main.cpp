// rivtan-check: the game's script checker from the shell, for content authors. It loads a data
// folder as the game does, walks every story script (and with --hide-and-seek the hidden-object
// item frames), prints the checker's log lines on standard output and exits 1 when any of them
// reports a problem. The game's save folder is never touched: the profile the game objects need
// lives in a scratch folder that is removed at the end.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "GameManager.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "testDocuments.h"

namespace {

constexpr int kClean = 0;
constexpr int kProblems = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: rivtan-check [--data DIR] [--hide-and-seek]\n"
    "\n"
    "  --data DIR        the data folder to check (default build/data)\n"
    "  --hide-and-seek   also look for every item frame the hidden-object scenes name\n"
    "\n"
    "Checks the story scripts csv/100.csv to csv/1199.csv of DIR as the game's script checker\n"
    "does and prints its log. A problem line starts with the script line's number (\"12行：\").\n"
    "\n"
    "Exit status: 0 no problems, 1 problems were found (or nothing to check), 2 wrong usage or\n"
    "no such folder.\n";

// The event numbers the checker walks.
constexpr int kFirstEvent = 100;
constexpr int kLastEvent = 1199;

int usageError(const std::string& message) {
    std::fprintf(stderr, "rivtan-check: %s\n\n%s", message.c_str(), kUsage);
    return kUsageError;
}

bool hasScripts(const rv::FileUtils& files) {
    for (int event = kFirstEvent; event <= kLastEvent; ++event) {
        if (files.isFileExist("csv/" + std::to_string(event) + ".csv")) return true;
    }
    return false;
}

// A scratch folder for the store file, removed with everything in it when the run ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rivtan-check-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir = "build/data";
    bool hideAndSeek = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data") {
            if (i + 1 >= argc) return usageError("--data needs a folder");
            dataDir = argv[++i];
        } else if (arg == "--hide-and-seek") {
            hideAndSeek = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kClean;
        } else {
            return usageError("unknown argument " + arg);
        }
    }
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir, error)) return usageError(dataDir + " is not a folder");
    ScratchFolder save;
    if (save.path().empty()) {
        std::perror("rivtan-check: cannot make a scratch folder for the profile");
        return kUsageError;
    }

    // What the game logs while it loads (the new scratch profile) is of no interest here.
    rv::Log::setEchoToStderr(false);
    rv::FileUtils* files = rv::FileUtils::getInstance();
    files->setSearchPaths({std::filesystem::absolute(dataDir).string() + "/"});
    files->setWritablePath(save.path() + "/");
    GameManager* game = GameManager::getInstance();
    // The checker needs no clock: a server time already known keeps the game objects from
    // asking the time service for one.
    game->serverTime = 1;
    testDocuments* checker = testDocuments::getInstance();
    rv::Log::addListener([](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    });

    // An empty check of the wrong folder must not pass for a clean one.
    int problems = 0;
    if (!hasScripts(*files)) {
        std::fprintf(stderr, "rivtan-check: %s holds no story scripts (csv/%d.csv to csv/%d.csv)\n",
                     dataDir.c_str(), kFirstEvent, kLastEvent);
        ++problems;
    }
    checker->testEvent();
    problems += checker->getProblemCount();
    if (hideAndSeek) {
        if (game->hideAndSeekMap.empty()) {
            std::fprintf(stderr, "rivtan-check: %s has no hidden-object scenes (hideAndSeek.plist)\n",
                         dataDir.c_str());
            ++problems;
        }
        checker->testHideAndSeekPlist();
        problems += checker->getProblemCount();
    }
    std::fflush(stdout);
    if (problems == 0) {
        std::fprintf(stderr, "rivtan-check: no problems in %s\n", dataDir.c_str());
        return kClean;
    }
    std::fprintf(stderr, "rivtan-check: %d problem%s in %s\n", problems, problems == 1 ? "" : "s",
                 dataDir.c_str());
    return kProblems;
}

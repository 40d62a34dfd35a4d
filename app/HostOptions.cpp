/*
 * Turns the command line into the fields of HostOptions and works out which folders to use when
 * none were named. parse() walks the arguments once and writes each value straight into its field,
 * so after a failure the options read before the bad one stay set. applyDefaults() takes an empty
 * folder name as the sign that none was given and leaves a folder set by parse() alone. Nothing
 * here creates a folder or checks that it exists.
 */
#include "HostOptions.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Accepts the text only when strtol has consumed all of it: "12" passes, "12x" stops at the x and
// fails. Empty text is refused first, because strtol would leave `end` on the terminator and the
// result would pass as 0.
bool parseInt(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0';
}

}  // namespace

std::string HostOptions::usage() {
    return "usage: rivtan [options]\n"
           "  --data DIR           game data folder (default: data beside the program)\n"
           "  --save-dir DIR       save folder (default: $XDG_DATA_HOME/rivtan)\n"
           "  --window WxH         window size in pixels (default 1136x640)\n"
           "  --fullscreen         fill the screen\n"
           "  --headless           no window, no sound card: for tests and replays\n"
           "  --frames N           stop after N frames\n"
           "  --script FILE        play a replay script (see docs/replay.md)\n"
           "  --time-service URL   address of the time-stamp service\n"
           "  --dev-panel          open the developer panel\n"
           "  --log FILE           copy the log to FILE\n"
           "  --seed N             seed of the random generator\n";
}

// A repeated option overwrites its earlier value, so the last one wins.
bool HostOptions::parse(int argc, char** argv, std::string& message) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves `i` onto the value, so the loop's own increment then skips it. The value is taken
        // as it stands: "--data --headless" names a folder called "--headless".
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                message = std::string("rivtan: ") + name + " needs a value\n" + usage();
                return nullptr;
            }
            return argv[++i];
        };
        long number = 0;
        if (arg == "--help" || arg == "-h") {
            message = usage();
            return false;
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (!v) return false;
            dataDir = v;
        } else if (arg == "--save-dir") {
            const char* v = value("--save-dir");
            if (!v) return false;
            saveDir = v;
        } else if (arg == "--window") {
            const char* v = value("--window");
            if (!v) return false;
            int w = 0, h = 0;
            char tail = 0;
            // The trailing %c catches leftovers, so exactly 2 conversions means a clean match:
            // "800x600" gives 2, "800x600px" gives 3 and "800" gives 1.
            if (std::sscanf(v, "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
                message = std::string("rivtan: --window wants WIDTHxHEIGHT, got '") + v + "'\n";
                return false;
            }
            windowWidth = w;
            windowHeight = h;
        } else if (arg == "--fullscreen") {
            fullscreen = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            if (!v) return false;
            // Negative counts are refused because -1 in `frames` means no limit; 0 is allowed and
            // ends the run before its first step.
            if (!parseInt(v, number) || number < 0) {
                message = std::string("rivtan: --frames wants a count, got '") + v + "'\n";
                return false;
            }
            frames = static_cast<int>(number);
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (!v) return false;
            scriptFile = v;
        } else if (arg == "--time-service") {
            const char* v = value("--time-service");
            if (!v) return false;
            timeService = v;
        } else if (arg == "--dev-panel") {
            devPanel = true;
        } else if (arg == "--log") {
            const char* v = value("--log");
            if (!v) return false;
            logFile = v;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (!v) return false;
            if (!parseInt(v, number)) {
                message = std::string("rivtan: --seed wants a number, got '") + v + "'\n";
                return false;
            }
            seed = number;
        } else {
            message = "rivtan: unknown option '" + arg + "'\n" + usage();
            return false;
        }
    }
    return true;
}

void HostOptions::applyDefaults() {
    if (dataDir.empty()) dataDir = defaultDataDir();
    if (saveDir.empty()) saveDir = defaultSaveDir();
}

std::string HostOptions::defaultDataDir() {
    std::error_code error;
    // The error_code overload reports failure without throwing; the fallback "data" is then
    // relative to the working directory.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "data";
    return (program.parent_path() / "data").string();
}

std::string HostOptions::defaultSaveDir() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/rivtan/";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without a usable HOME, the user database supplies the home folder; it may have no entry
        // for this user, hence the null check.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home) return "rivtan-save/";
    return std::string(home) + "/.local/share/rivtan/";
}

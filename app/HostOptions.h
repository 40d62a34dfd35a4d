// The host's command line (the game itself takes no options).
#pragma once

#include <optional>
#include <string>

struct HostOptions {
    std::string dataDir;     // --data DIR; default: "data" beside the binary
    std::string saveDir;     // --save-dir DIR; default: $XDG_DATA_HOME/rivtan/
    int windowWidth = 1136;  // --window WxH
    int windowHeight = 640;
    bool fullscreen = false;   // --fullscreen
    bool headless = false;     // --headless
    int frames = -1;           // --frames N: stop after N frames; -1 runs until quit
    std::string scriptFile;    // --script FILE: a replay script
    std::string timeService;   // --time-service URL; empty keeps the build setting
    bool devPanel = false;     // --dev-panel
    std::string logFile;       // --log FILE
    std::optional<long> seed;  // --seed N for the random generator

    // Parses argv; on an error or --help fills `message` and returns false.
    bool parse(int argc, char** argv, std::string& message);
    static std::string usage();

    // Fills the folders the command line left empty with the defaults below.
    void applyDefaults();
    // "data" in the folder of the running program.
    static std::string defaultDataDir();
    // $XDG_DATA_HOME/rivtan/ when that is an absolute path, else ~/.local/share/rivtan/.
    static std::string defaultSaveDir();
};

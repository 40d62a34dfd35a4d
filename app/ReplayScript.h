// A replay script (docs/replay.md): a versioned list of commands that play the game
// deterministically, frame by frame. Parsing checks the whole script before anything runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

class ReplayScript {
public:
    static constexpr int VERSION = 1;

    struct Command {
        enum class Kind { Wait, Tap, Drag, Type, Screenshot, ExpectLog, DumpTree, Quit };
        Kind kind = Kind::Wait;
        int line = 0;          // 1-based line in the script
        float x1 = 0, y1 = 0;  // design points
        float x2 = 0, y2 = 0;
        double seconds = 0;  // wait, drag
        std::string text;    // the file of screenshot and dump-tree, the text of type and expect-log
    };

    // Reads and parses the script at `path`; files it names are relative to its folder. On
    // failure returns nothing and sets `error` to "PATH:LINE: what is wrong".
    static std::optional<ReplayScript> load(const std::string& path, std::string& error);
    // Parses script text; `name` is used in messages, `baseDir` resolves relative file names.
    static std::optional<ReplayScript> parse(const std::string& text, const std::string& name,
                                             const std::string& baseDir, std::string& error);

    const std::vector<Command>& getCommands() const { return commands_; }
    const std::string& getName() const { return name_; }
    // `file` as given when absolute, else inside the script's folder.
    std::string resolvePath(const std::string& file) const;

private:
    std::string name_;
    std::string baseDir_;
    std::vector<Command> commands_;
};

#include "ReplayScript.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Strips \r as well, so scripts with Windows line endings parse the same. Newlines are not in the
// set because getline has already removed them.
std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The whole word must be a number: "1.5" passes, "1.5s" does not. isfinite also turns away "inf",
// "nan" and values too large for a double, such as "1e999".
bool parseNumber(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return !word.empty() && end && *end == '\0' && std::isfinite(out);
}

// Wraps the parse of one line: `fail` records the first problem, reported with the line number.
struct LineParser {
    // Refers to the caller's command, which is filled in field by field; after a failure it may be
    // half set and must be discarded.
    ReplayScript::Command& command;
    std::string problem;

    // Returns false so that a caller can record the problem and leave in one statement.
    bool fail(const std::string& what) {
        problem = what;
        return false;
    }

    // Reads `count` numbers after the command word into `out`.
    bool numbers(const std::vector<std::string>& args, size_t count, const char* usage, double* out) {
        // The count must match exactly, so a comment after the numbers is an error: "tap 10 20 #
        // menu" has four words where two are expected.
        if (args.size() != count) return fail(std::string("expected ") + usage);
        for (size_t i = 0; i < count; ++i)
            if (!parseNumber(args[i], out[i]))
                return fail("'" + args[i] + "' is not a number; expected " + usage);
        return true;
    }

    bool parse(const std::string& word, const std::string& rest) {
        using Kind = ReplayScript::Command::Kind;
        // Only the numeric commands and quit look at the split words. The text commands use
        // `rest`, which keeps inner spacing, so a file name or log text may contain spaces and
        // needs no quotes.
        std::vector<std::string> args = words(rest);
        // Five slots fit the longest command, drag; a new command with more numbers needs a larger
        // array.
        double n[5] = {};
        if (word == "wait") {
            command.kind = Kind::Wait;
            if (!numbers(args, 1, "wait SECONDS", n)) return false;
            if (n[0] < 0) return fail("wait needs a time of 0 seconds or more");
            command.seconds = n[0];
        } else if (word == "tap") {
            command.kind = Kind::Tap;
            if (!numbers(args, 2, "tap X Y", n)) return false;
            command.x1 = static_cast<float>(n[0]);
            command.y1 = static_cast<float>(n[1]);
        } else if (word == "drag") {
            command.kind = Kind::Drag;
            if (!numbers(args, 5, "drag X1 Y1 X2 Y2 SECONDS", n)) return false;
            if (n[4] < 0) return fail("drag needs a time of 0 seconds or more");
            command.x1 = static_cast<float>(n[0]);
            command.y1 = static_cast<float>(n[1]);
            command.x2 = static_cast<float>(n[2]);
            command.y2 = static_cast<float>(n[3]);
            command.seconds = n[4];
        } else if (word == "screenshot" || word == "dump-tree") {
            command.kind = word == "screenshot" ? Kind::Screenshot : Kind::DumpTree;
            command.text = rest;
            if (rest.empty()) return fail(word + " needs a file name");
        } else if (word == "type") {
            command.kind = Kind::Type;
            command.text = rest;
            if (rest.empty()) return fail("type needs the text to type");
        } else if (word == "expect-log") {
            command.kind = Kind::ExpectLog;
            command.text = rest;
            if (rest.empty()) return fail("expect-log needs the text to look for");
        } else if (word == "quit") {
            command.kind = Kind::Quit;
            if (!args.empty()) return fail("quit takes no arguments");
        } else {
            return fail("unknown command '" + word + "'");
        }
        return true;
    }
};

}  // namespace

std::optional<ReplayScript> ReplayScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the replay script";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // A bare file name has no parent, which leaves baseDir empty; resolvePath() then returns names
    // unchanged, relative to the working directory.
    std::string baseDir = std::filesystem::path(path).parent_path().string();
    return parse(text.str(), path, baseDir, error);
}

std::optional<ReplayScript> ReplayScript::parse(const std::string& text, const std::string& name,
                                                const std::string& baseDir, std::string& error) {
    ReplayScript script;
    script.name_ = name;
    script.baseDir_ = baseDir;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the message carries the line being read at the time of
    // the call. The nullopt it returns converts to the function's result type.
    auto failAt = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, which keeps reported numbers in step with a
        // text editor.
        ++lineNumber;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (lineNumber == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        std::string line = trim(raw);
        // The header is checked before blanks and comments are skipped, so neither may come ahead
        // of it.
        if (lineNumber == 1) {
            std::vector<std::string> header = words(line);
            if (header.size() != 2 || header[0] != "rivtan-replay")
                return failAt("the first line must be 'rivtan-replay " + std::to_string(VERSION) + "'");
            if (header[1] != std::to_string(VERSION))
                return failAt("replay version '" + header[1] +
                              "' is not supported (this program plays version " + std::to_string(VERSION) +
                              ")");
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // Without a space or tab, find_first_of gives npos, and substr(0, npos) takes the whole
        // line as the word: "quit" leaves `rest` empty.
        size_t space = line.find_first_of(" \t");
        std::string word = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : trim(line.substr(space));
        Command command;
        command.line = lineNumber;
        LineParser parser{command, {}};
        if (!parser.parse(word, rest)) return failAt(parser.problem);
        script.commands_.push_back(command);
    }
    if (lineNumber == 0) {
        lineNumber = 1;
        return failAt("the script is empty; the first line must be 'rivtan-replay 1'");
    }
    return script;
}

std::string ReplayScript::resolvePath(const std::string& file) const {
    std::filesystem::path path(file);
    // Relative names are taken from the script's folder: "out.png" in "replays/menu.txt" becomes
    // "replays/out.png", wherever the program was started.
    if (path.is_absolute() || baseDir_.empty()) return file;
    return (std::filesystem::path(baseDir_) / path).string();
}

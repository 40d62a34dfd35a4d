#include "StoryCheck.h"

#include <charconv>
#include <map>
#include <sstream>
#include <vector>

#include "ContentError.h"

namespace rvc {

namespace {

// Empty fields are kept, so "a,,b" gives three parts and an empty text gives one empty part. The
// result therefore always has a first element. The separator must not be empty, because start
// would then never advance.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + separator.size();
    }
    return out;
}

// The whole text has to be consumed: "5x", " 5" and "+5" fail, while "-3" passes. A whole number
// too large for int fails as well.
bool isNumber(const std::string& text, bool decimal = false) {
    if (text.empty()) return false;
    if (decimal) {
        double d = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), d);
        return error == std::errc() && end == text.data() + text.size();
    }
    int n = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error == std::errc() && end == text.data() + text.size();
}

// Blank, malformed or out-of-range text becomes 0, so callers can't tell it from a written "0".
// The isNumber test comes first because std::stoi would throw on such text.
int toInt(const std::string& text) { return isNumber(text) ? std::stoi(text) : 0; }

// Least number of columns for each action, counting the first column; a line may have more. "say"
// needs 8 because its checks read up to c[7]. An action missing here is rejected as unknown.
const std::map<std::string, size_t> kColumns = {
    {"scene", 5}, {"music", 4}, {"effect", 4}, {"wait", 5},  {"in", 9},    {"say", 8},    {"emote", 6},
    {"move", 7},  {"out", 6},   {"cgin", 5},   {"cgmove", 5}, {"cgscale", 6}, {"cgout", 2}, {"word", 5},
    {"choose", 7}, {"delay", 5}, {"shake", 5}, {"flip", 5},  {"fin", 2},
};

class Checker {
public:
    Checker(const std::string& text, const std::string& shown, PackPlan& plan) : shown_(shown), plan_(plan) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Windows line ends leave a '\r' on the last column, which would turn "fin" into an
            // unknown action.
            if (!raw.empty() && raw.back() == '\r') raw.pop_back();
            lines_.push_back(split(raw, ","));
        }
        while (!lines_.empty() && lines_.back().size() == 1 && lines_.back()[0].empty()) lines_.pop_back();
    }

    // The column pass covers every line, including those the walk never reaches. It has to come
    // first because walk reads columns without testing how many there are.
    void run() {
        if (lines_.empty()) fail(0, "the script is empty");
        for (size_t i = 0; i < lines_.size(); ++i) checkColumns(static_cast<int>(i) + 1);
        walk();
    }

private:
    [[noreturn]] void fail(int line, const std::string& message) const { throw ContentError(shown_, line, message); }

    const std::vector<std::string>& at(int line) const { return lines_[static_cast<size_t>(line) - 1]; }

    void needFile(int line, const std::string& name) const {
        if (!plan_.makes(name)) fail(line, name + " is not made by any recipe");
    }

    void needExpression(int line, int character, int expression) const {
        auto it = plan_.expressions().find(character);
        if (it == plan_.expressions().end() || !it->second.count(expression))
            fail(line, "character " + std::to_string(character) + " has no expression " + std::to_string(expression));
    }

    // A valid column splits into exactly two parts: "left|0.5" passes, "left" and "left|" fail.
    // The list of modes must not be empty, since its first entry serves as the example in the
    // message.
    void checkModeSeconds(int line, const std::string& column, std::initializer_list<const char*> modes) const {
        auto parts = split(column, "|");
        bool known = false;
        for (const char* m : modes) known = known || parts[0] == m;
        if (parts.size() != 2 || !known || !isNumber(parts[1], true))
            fail(line, "\"" + column + "\" must be a mode and seconds such as " + std::string(*modes.begin()) + "|0.5");
    }

    void checkColumns(int n) const {
        const auto& c = at(n);
        if (c.size() < 2 || c[1].empty()) fail(n, "a line needs an action in its second column");
        auto it = kColumns.find(c[1]);
        if (it == kColumns.end()) fail(n, "unknown action \"" + c[1] + "\"");
        if (c.size() < it->second)
            fail(n, "\"" + c[1] + "\" needs " + std::to_string(it->second) + " columns, the line has " + std::to_string(c.size()));
        if (!c[2].empty() && (!isNumber(c[2]) || toInt(c[2]) < 0 || toInt(c[2]) > static_cast<int>(lines_.size())))
            fail(n, "the jump \"" + c[2] + "\" is not a line of this script");
        const std::string& k = c[1];
        // A blank or "0" in the fourth column names no sound file, so nothing is looked up.
        if ((k == "music" || k == "effect") && !c[3].empty() && c[3] != "0") needFile(n, "music/bgm_" + c[3] + ".mp3");
        if ((k == "wait" || k == "delay" || k == "cgmove") && !isNumber(c[4], true)) fail(n, "seconds expected, not \"" + c[4] + "\"");
        if (k == "scene") needFile(n, "bg/scene_" + c[4] + ".jpg");
        if (k == "cgin") needFile(n, "cg/cg_" + c[4] + ".jpg");
        if (k == "in") {
            needFile(n, "npcEmote/npc_" + c[5] + ".png");
            checkModeSeconds(n, c[6], {"left", "right", "fadein"});
            if (toInt(c[7]) < 1 || toInt(c[7]) > 5) fail(n, "a stage position is 1 to 5, not \"" + c[7] + "\"");
            // Expressions 0 and 1 pass without a lookup. Blank or unreadable text also reads as 0
            // here.
            int e = toInt(c[8]);
            if (e != 0 && e != 1) needExpression(n, toInt(c[5]), e);
        }
        if (k == "out") {
            checkModeSeconds(n, c[5], {"left", "right", "fadeout"});
        }
        if (k == "say") {
            if (c[5].empty()) fail(n, "\"say\" needs a text in column 6");
            if (!c[4].empty() && c[4] != "0") needFile(n, "name_" + c[4] + ".png");
            // The expression is the part after the bar. Without a bar there is nothing to check,
            // and only 1 skips the lookup.
            auto pe = split(c[7], "|");
            if (pe.size() > 1 && toInt(pe[1]) != 1) needExpression(n, toInt(c[4]), toInt(pe[1]));
        }
        if (k == "emote" && toInt(c[5]) != 1 && toInt(c[5]) != 0) needExpression(n, toInt(c[4]), toInt(c[5]));
        if (k == "word") {
            for (size_t i = 0; i < c[4].size();) {
                unsigned char b = static_cast<unsigned char>(c[4][i]);
                // The separator must be tested before the lead byte, since '|' is a single-byte
                // character and would fail below. "你好||吗" is visited at bytes 0, 3, 6 and 8.
                if (c[4].compare(i, 2, "||") == 0) {
                    i += 2;
                    continue;
                }
                // In UTF-8 a three-byte character starts with a byte whose upper half is 0xe. An
                // ASCII letter such as 'a' (0x61) gives 6 and fails.
                if ((b >> 4) != 0xe) fail(n, "\"word\" texts are cut every 3 bytes: use Chinese characters and full-width punctuation only");
                i += 3;
            }
        }
        if (k == "choose") {
            int options = 0;
            for (int col = 4; col <= 6; ++col) {
                if (c[col].empty()) continue;
                auto parts = split(c[col], "||");
                // "1||Go in||12" gives three parts and needs a script of at least 12 lines. The
                // first part is not examined.
                if (parts.size() != 3 || parts[1].empty() || !isNumber(parts[2]) || toInt(parts[2]) > static_cast<int>(lines_.size()))
                    fail(n, "a choice is number||text||line, not \"" + c[col] + "\"");
                ++options;
            }
            if (options == 0) fail(n, "\"choose\" needs at least one choice");
        }
    }

    // The checker's walk: jumps followed, choices fall through to the next line.
    void walk() {
        // Indexed by stage position 1 to 5, with slot 0 unused. A slot holds the character number,
        // or 0 when the place is free.
        int stage[6] = {0, 0, 0, 0, 0, 0};
        bool background = false, picture = false;
        int line = 1;
        // No visited lines are recorded, so a circle of jumps is noticed only when the step limit
        // runs out.
        for (int steps = 0; steps < 10000; ++steps) {
            if (line < 1 || line > static_cast<int>(lines_.size())) fail(static_cast<int>(lines_.size()), "the script ends without \"fin\"");
            const auto& c = at(line);
            const std::string& k = c[1];
            // Also guards the stage array: its result is used directly as an index.
            auto position = [&](const std::string& text) {
                int p = toInt(text);
                if (p < 1 || p > 5) fail(line, "a stage position is 1 to 5, not \"" + text + "\"");
                return p;
            };
            if (k == "fin") return;
            if (k == "scene") background = true;
            if (k == "cgin") picture = true;
            if ((k == "cgmove" || k == "cgscale" || k == "cgout") && !picture) fail(line, "no story picture is on screen");
            if (k == "cgout") picture = false;
            if (k == "in") {
                int p = position(c[7]);
                if (stage[p]) fail(line, "position " + c[7] + " is taken");
                stage[p] = toInt(c[5]);
            }
            if (k == "out") {
                int p = position(c[4]);
                if (!stage[p]) fail(line, "nobody stands at position " + c[4]);
                stage[p] = 0;
            }
            if (k == "move") {
                // Both ends are tested before anything changes. Moving to the position already
                // held fails as taken, because the mover still occupies it.
                int from = position(c[4]), to = position(c[5]);
                if (!stage[from]) fail(line, "nobody stands at position " + c[4]);
                if (stage[to]) fail(line, "position " + c[5] + " is taken");
                stage[to] = stage[from];
                stage[from] = 0;
            }
            if (k == "flip" && !stage[position(c[4])]) fail(line, "nobody stands at position " + c[4]);
            // Targets 1 to 5 are stage positions, 6 is the background and 7 the story picture.
            // Other values pass without a check.
            if (k == "shake") {
                int target = toInt(c[4]);
                if (target == 6 && !background) fail(line, "no background to shake");
                if (target == 7 && !picture) fail(line, "no story picture to shake");
                if (target >= 1 && target <= 5 && !stage[target]) fail(line, "nobody stands at position " + c[4]);
            }
            // A blank or 0 jump column leads to the next line, a positive one to that line.
            int jump = toInt(c[2]);
            line = jump > 0 ? jump : line + 1;
        }
        fail(0, "the script loops without reaching \"fin\"");
    }

    std::string shown_;
    PackPlan& plan_;
    std::vector<std::vector<std::string>> lines_;
};

}  // namespace

void checkStoryScript(const std::string& text, const std::string& shownName, PackPlan& plan) {
    Checker(text, shownName, plan).run();
}

}  // namespace rvc

/*
 * Splits a recipe text into one RecipeLine per line that has content, and gives typed access to
 * the settings on it. Parsing checks only the line syntax; whether a value is a number, colour or
 * size is found out when a getter asks for it. Each entry carries its file and line, so a late
 * failure still points at the source through fail().
 */
#include "Recipe.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "ContentError.h"
#include "FileOut.h"

namespace rvc {

namespace {

// from_chars stops at the first character it cannot use, so the end check is what rejects "12px".
// It skips no leading blanks and takes no plus sign, and a number too large for int is an error.
bool parseInt(const std::string& text, int& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool parseDouble(const std::string& text, double& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

// Always throws; the getters rely on this and go on without a return after a failed check.
void RecipeLine::fail(const std::string& message) const { throw ContentError(file, line, message); }

const std::string& RecipeLine::get(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) fail("\"" + command + "\" needs " + key + "=");
    return it->second;
}

std::string RecipeLine::get(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

int RecipeLine::integer(const std::string& key) const {
    int out = 0;
    if (!parseInt(get(key), out)) fail(key + "=" + get(key) + " is not a whole number");
    return out;
}

// The fallback stands in only for an absent key; a value that is present but malformed still
// fails.
int RecipeLine::integer(const std::string& key, int fallback) const { return has(key) ? integer(key) : fallback; }

double RecipeLine::number(const std::string& key, double fallback) const {
    if (!has(key)) return fallback;
    double out = 0;
    if (!parseDouble(get(key), out)) fail(key + "=" + get(key) + " is not a number");
    return out;
}

Color RecipeLine::color(const std::string& key, const Color& fallback) const {
    if (!has(key)) return fallback;
    // Color::hex() knows nothing of files, so its exception is turned into one that names the
    // setting and its place.
    try {
        return Color::hex(get(key));
    } catch (const std::invalid_argument& e) {
        fail(key + ": " + e.what());
    }
}

// Splits at the first 'x', so "200x100" gives 200 and 100, while "200x100x3" fails because "100x3"
// is not a whole number. Zero and negative sides are refused too.
std::pair<int, int> RecipeLine::size(const std::string& key) const {
    const std::string& text = get(key);
    size_t x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), w) || !parseInt(text.substr(x + 1), h) || w <= 0 ||
        h <= 0)
        fail(key + "=" + text + " is not a size such as 200x100");
    return {w, h};
}

// Both halves must be complete numbers, so a blank after the comma, possible in a quoted value, is
// an error.
std::pair<double, double> RecipeLine::pair(const std::string& key) const {
    const std::string& text = get(key);
    size_t comma = text.find(',');
    double a = 0, b = 0;
    if (comma == std::string::npos || !parseDouble(text.substr(0, comma), a) || !parseDouble(text.substr(comma + 1), b))
        fail(key + "=" + text + " is not a pair of numbers such as 120,40");
    return {a, b};
}

std::vector<int> RecipeLine::integers(const std::string& key) const {
    std::vector<int> out;
    std::stringstream list(get(key));
    std::string item;
    // An empty item in the middle, as in "1,,3", fails in parseInt(). A comma at the very end
    // yields no further item, so "1,2," gives 1 and 2.
    while (std::getline(list, item, ',')) {
        int n = 0;
        if (!parseInt(item, n)) fail(key + "=" + get(key) + " is not a list of whole numbers");
        out.push_back(n);
    }
    if (out.empty()) fail(key + "= is empty");
    return out;
}

// `index` counts from 0, while the message counts names from 1.
const std::string& RecipeLine::word(size_t index) const {
    if (index >= words.size()) fail("\"" + command + "\" needs " + std::to_string(index + 1) + " name(s) after it");
    return words[index];
}

// Catches misspelt settings, which the getters with a fallback would otherwise pass over in
// silence.
void RecipeLine::allowOnly(const std::vector<std::string>& allowed) const {
    for (const auto& [key, value] : values)
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            fail("\"" + command + "\" has no setting " + key + "=");
}

std::vector<RecipeLine> parseRecipe(const std::string& text, const std::string& shownName) {
    std::vector<RecipeLine> out;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Blank and comment lines count as well, so numbers match what an editor shows.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        RecipeLine entry;
        entry.file = shownName;
        entry.line = number;
        entry.text = raw;
        std::vector<std::string> tokens;
        std::string token;
        // `any` records that a token has begun, even an empty one: "" in quotes still yields a
        // token, and a '#' counts as a comment only while no token is open.
        bool quoted = false, any = false;
        // Runs one step past the end, where '\0' stands for the line end; this closes the last
        // token and exposes an open quote. For example, box "big one" fill=#ff0000 # note gives
        // the tokens box, big one and fill=#ff0000.
        for (size_t i = 0; i <= raw.size(); ++i) {
            char c = i < raw.size() ? raw[i] : '\0';
            if (quoted) {
                if (c == '\0') entry.fail("a quoted value is not closed");
                if (c == '"') {
                    quoted = false;
                } else {
                    token += c;
                }
                continue;
            }
            if (c == '"') {
                quoted = any = true;
            } else if ((c == '#' && !any) || c == '\0' || c == ' ' || c == '\t') {
                if (any) tokens.push_back(token);
                token.clear();
                any = false;
                if (c == '#' || c == '\0') break;  // a '#' inside a value (a colour) is no comment
            } else {
                token += c;
                any = true;
            }
        }
        if (tokens.empty()) continue;
        // The first token is the command even if it contains '='.
        entry.command = tokens[0];
        for (size_t i = 1; i < tokens.size(); ++i) {
            // Only the first '=' separates, so a=b=c sets a to "b=c"; a token without '=' or
            // beginning with it is a plain word. Quotes are gone by now, so a quoted token with
            // '=' inside is a setting too.
            size_t eq = tokens[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                entry.words.push_back(tokens[i]);
            } else {
                std::string key = tokens[i].substr(0, eq);
                if (entry.values.count(key)) entry.fail("the setting " + key + "= is given twice");
                entry.values[key] = tokens[i].substr(eq + 1);
            }
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<RecipeLine> readRecipe(const std::string& path, const std::string& shownName) {
    try {
        return parseRecipe(readWholeFile(path), shownName);
    } catch (const ContentError& e) {
        if (e.file().empty() || e.line() > 0) throw;
        throw ContentError(shownName, 0, "cannot be read");
    }
}

}  // namespace rvc

// The line recipes of content/: one thing to make per line, written as a command, positional
// words and key=value settings (values with blanks in double quotes). A "#" at the start of a
// word begins a comment that runs to the end of the line. Every accessor that finds a fault
// throws ContentError naming the file and line.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Color.h"

namespace rvc {

class RecipeLine {
public:
    std::string file;  // as shown in messages, e.g. "content/pictures.txt"
    int line = 0;
    std::string command;
    std::vector<std::string> words;
    std::map<std::string, std::string> values;
    std::string text;  // the line as written, for the up-to-date stamps

    bool has(const std::string& key) const { return values.count(key) != 0; }
    // The value of `key`; throws when it is missing.
    const std::string& get(const std::string& key) const;
    std::string get(const std::string& key, const std::string& fallback) const;
    int integer(const std::string& key) const;
    int integer(const std::string& key, int fallback) const;
    double number(const std::string& key, double fallback) const;
    Color color(const std::string& key, const Color& fallback) const;
    // "WxH".
    std::pair<int, int> size(const std::string& key) const;
    // "A,B" of two numbers.
    std::pair<double, double> pair(const std::string& key) const;
    // A comma-separated list of integers.
    std::vector<int> integers(const std::string& key) const;
    // The positional word at `index`; throws when there is none.
    const std::string& word(size_t index) const;
    // Throws for a key not in `allowed`, so that a misspelt setting is not silently ignored.
    void allowOnly(const std::vector<std::string>& allowed) const;

    [[noreturn]] void fail(const std::string& message) const;
};

// Reads `path`; `shownName` is the name used in messages.
std::vector<RecipeLine> readRecipe(const std::string& path, const std::string& shownName);
// The same from text already in memory.
std::vector<RecipeLine> parseRecipe(const std::string& text, const std::string& shownName);

}  // namespace rvc

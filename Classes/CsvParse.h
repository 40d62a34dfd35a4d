// Reader of the game's enciphered CSV data (story scripts, the name table): deciphers a file with
// the build's CSV key and splits it into lines at carriage returns. Fields are split at plain
// commas by the factories; there is no quoting in the data files. Callers create a reader, open
// one file, take what they need and delete it.
#pragma once

#include <string>
#include <vector>

#include "engine/Variant.h"

class CsvParse {
public:
    // `separator` lists the separator characters of split(); every caller passes ";".
    explicit CsvParse(const char* separator);

    // Reads `path` through the search paths, deciphers it and fills `lines` and `lineValues`.
    // False (with a log line, and both left empty) when the file is missing, unreadable or not
    // enciphered Base64.
    bool openFile(const char* path);

    // Appends to `out` every maximal run of `text` without `separator`; empty runs give nothing.
    void StringSplit(const std::string& text, std::vector<std::string>& out, char separator);

    // Replaces `fields` with the fields of `line` in the quoted dialect: a field starting with
    // '"' runs to its closing quote ("" inside stands for one quote, text after the closing quote
    // up to the separator is kept); the field after the last separator is always produced; an
    // empty line gives no fields.
    void split(std::vector<std::string>& fields, const std::string& line);

    // One element per line after the header: the line's fields (string Variants) split at ",".
    static rv::VariantList creatWithArray(const char* path);
    // Rows keyed by their first field, each a map from the header's column names to the fields;
    // a later row with the same first field replaces the earlier one. Fields beyond the header's
    // columns are ignored (and logged).
    static rv::VariantMap creatWithMapMap(const char* path);

    std::vector<std::string> lines;  // lines of the last file opened, in file order
    rv::VariantList lineValues;      // the same lines as string Variants

private:
    std::string separator_;
};

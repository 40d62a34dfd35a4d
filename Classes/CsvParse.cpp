#include "CsvParse.h"

#include <cstdlib>
#include <memory>

#include "OstClass.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

// A null separator becomes an empty set, with which split() returns a whole unquoted line as one
// field.
CsvParse::CsvParse(const char* separator) : separator_(separator ? separator : "") {}

bool CsvParse::openFile(const char* path) {
    lines.clear();
    lineValues.clear();

    std::string data;
    if (!rv::FileUtils::getInstance()->getDataFromFile(path, data)) {
        rv::log("CsvParse: cannot read %s", path);
        return false;
    }
    // The deciphered text is released with std::free when the function returns, on the failure
    // path too. It is read as a C string below, so it ends at its first zero byte.
    std::unique_ptr<char, decltype(&std::free)> plain(
        rc4_base64_decryptLength(RIVTAN_CSV_KEY, data.data(), data.size()), &std::free);
    if (!plain) {
        rv::log("CsvParse: %s is not enciphered Base64 text", path);
        return false;
    }

    std::string text = plain.get();
    // The line end of the last line closes it; its LF must not open an empty line after it.
    if (text.ends_with("\r\n")) text.pop_back();
    std::vector<std::string> pieces;
    // "a\r\nb\r" gives the pieces "a" and "\nb"; the LF left at the front of a piece is removed in
    // the loop. A blank line between two CRLF ends arrives as "\n" and stays as an empty line.
    StringSplit(text, pieces, '\r');
    for (auto& piece : pieces) {
        OstClass::replace(piece, "\n", "");
        OstClass::replace(piece, "\r", "");
        // The Variant has to be made first, because the next step moves the text out of piece.
        lineValues.emplace_back(piece);
        lines.push_back(std::move(piece));
    }
    return true;
}

void CsvParse::StringSplit(const std::string& text, std::vector<std::string>& out, char separator) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(separator, pos);
        if (end == std::string::npos) end = text.size();
        // Two separators in a row, or one at the start, give an empty run, which is dropped here.
        if (end > pos) out.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

void CsvParse::split(std::vector<std::string>& fields, const std::string& line) {
    fields.clear();
    if (line.empty()) return;
    size_t pos = 0;
    while (true) {
        std::string field;
        size_t end;
        if (pos < line.size() && line[pos] == '"') {
            size_t i = pos + 1;
            for (; i < line.size(); ++i) {
                if (line[i] != '"') {
                    field += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    break;
                }
            }
            // i stands on the closing quote, or at the end of the line if the quote is never
            // closed. With ";" as separator, "a;b"x;c has its closing quote at 4 and the next
            // separator at 6, so the x between them is appended and the field is a;bx.
            end = line.find_first_of(separator_, i);
            if (end == std::string::npos) end = line.size();
            if (i + 1 < end) field.append(line, i + 1, end - i - 1);
        } else {
            end = line.find_first_of(separator_, pos);
            if (end == std::string::npos) end = line.size();
            field = line.substr(pos, end - pos);
        }
        fields.push_back(std::move(field));
        // A separator as the last character gives end = size - 1, so the loop runs once more with
        // pos equal to the size and adds the empty last field.
        if (end >= line.size()) break;
        pos = end + 1;
    }
}

rv::VariantList CsvParse::creatWithArray(const char* path) {
    CsvParse reader(";");
    // A failed open leaves lines empty, so the loop does not run and the caller gets an empty
    // list.
    reader.openFile(path);
    rv::VariantList rows;
    for (size_t i = 1; i < reader.lines.size(); ++i) {
        rows.emplace_back(OstClass::splitToValueVector(reader.lines[i], ","));
    }
    return rows;
}

rv::VariantMap CsvParse::creatWithMapMap(const char* path) {
    CsvParse reader(";");
    reader.openFile(path);
    rv::VariantMap rows;
    if (reader.lines.empty()) return rows;

    std::vector<std::string> columns = OstClass::splitToVector(reader.lines[0], ",");
    for (size_t i = 1; i < reader.lines.size(); ++i) {
        std::vector<std::string> fields = OstClass::splitToVector(reader.lines[i], ",");
        if (fields.size() > columns.size()) {
            rv::log("CsvParse: %s line %zu has %zu fields, the header %zu; the extra ones are ignored", path,
                    i + 1, fields.size(), columns.size());
        }
        rv::VariantMap row;
        // A row shorter than the header simply lacks the remaining columns. The first field is
        // stored in the row as well as serving as its key: header "id,name" and line "7,x" give
        // rows["7"] = {id: "7", name: "x"}.
        for (size_t j = 0; j < fields.size() && j < columns.size(); ++j)
            row[columns[j]] = rv::Variant(fields[j]);
        rows[fields[0]] = rv::Variant(std::move(row));
    }
    return rows;
}

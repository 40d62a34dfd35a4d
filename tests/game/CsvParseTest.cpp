/*
 * Tests the CSV reader by writing small files into a temporary folder and loading them back, then
 * checks its two field splitters directly on strings. The loading tests pass their text through
 * writeCsv, because openFile expects enciphered content and turns a plain file down. linesOf
 * changes variant lists back into strings, so one expected list can check both forms in which the
 * reader keeps its lines. The row-building functions cut at commas, while split uses the ";" given
 * to the reader.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CsvParse.h"
#include "LogCapture.h"
#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "TempDir.h"
#include "engine/FileUtils.h"

namespace {

// Writes `plain` enciphered with the build's CSV key, as the shipped data files are.
std::string writeCsv(const TempDir& dir, const std::string& name, const std::string& plain) {
    // The cipher hands back a C buffer that the caller must release with free, so the pointer
    // carries that deleter.
    std::unique_ptr<char, decltype(&std::free)> text(rc4_base64_encrypt(RIVTAN_CSV_KEY, plain.c_str()),
                                                     &std::free);
    std::string path = dir.file(name);
    // A name may hold a folder, as "csv/1.csv" does, and opening the stream would not create it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test opens it.
    std::ofstream(path, std::ios::binary) << text.get();
    return path;
}

std::vector<std::string> linesOf(const rv::VariantList& values) {
    std::vector<std::string> lines;
    for (const auto& value : values) {
        EXPECT_EQ(value.getType(), rv::Variant::Type::String);
        lines.push_back(value.asString());
    }
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

// The LF after a CR is what keeps a blank line: "a\r\n\r\nb" expects an empty middle line,
// "a\r\r\rb" expects none. The LF left over after the last CR adds no further line.
TEST(CsvParse, SplitsLinesAtCarriageReturns) {
    const struct {
        const char* plain;
        Lines lines;
    } cases[] = {
        {"a,b\r\nc,d\r\n", {"a,b", "c,d"}},
        {"a\r\n\r\nb", {"a", "", "b"}},  // a blank CRLF line stays as an empty line
        {"a\r\n\r\n", {"a", ""}},
        {"a\n\nb", {"ab"}},  // LF alone does not end a line
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\rb", {"a", "b"}},  // repeated CRs give no empty lines
        {"", {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        CsvParse reader(";");
        ASSERT_TRUE(reader.openFile(writeCsv(dir, "t.csv", c.plain).c_str()));
        EXPECT_EQ(reader.lines, c.lines) << c.plain;
        EXPECT_EQ(linesOf(reader.lineValues), c.lines) << c.plain;
    }
}

TEST(CsvParse, UnreadableFilesGiveNoLines) {
    TempDir dir;
    std::ofstream(dir.file("plain.csv")) << "a,b\r\n";  // not enciphered: 3 significant characters
    LogCapture log;
    for (std::string path : {dir.file("missing.csv"), dir.file("plain.csv")}) {
        CsvParse reader(";");
        // The old entry shows that a failed open empties the list instead of leaving earlier
        // content behind.
        reader.lines = {"stale"};
        EXPECT_FALSE(reader.openFile(path.c_str())) << path;
        EXPECT_TRUE(reader.lines.empty());
        EXPECT_TRUE(reader.lineValues.empty());
        EXPECT_TRUE(log.contains(path)) << path;
    }
    EXPECT_TRUE(CsvParse::creatWithMapMap(dir.file("missing.csv").c_str()).empty());
    EXPECT_TRUE(CsvParse::creatWithArray(dir.file("plain.csv").c_str()).empty());
}

TEST(CsvParse, OpensFilesThroughTheSearchPaths) {
    TempDir dir;
    writeCsv(dir, "csv/1.csv", "id\r\n");
    rv::FileUtils* files = rv::FileUtils::getInstance();
    // The search paths belong to a singleton shared by the whole test program, so they are put
    // back below. The check in between is an EXPECT, which lets the restore run even when opening
    // fails.
    std::vector<std::string> saved = files->getSearchPaths();
    files->setSearchPaths({dir.path()});
    CsvParse reader(";");
    EXPECT_TRUE(reader.openFile("csv/1.csv"));
    files->setSearchPaths(saved);
    EXPECT_EQ(reader.lines, Lines{"id"});
}

TEST(CsvParse, CreatWithMapMapKeysRowsByFirstFieldAndLaterRowsWin) {
    TempDir dir;
    std::string path = writeCsv(dir, "name.csv", "id,name,age\r\n7,Tom,30\r\n7,Ann\r\n8,Bo,4,extra\r\n");
    LogCapture log;
    rv::VariantMap rows = CsvParse::creatWithMapMap(path.c_str());

    ASSERT_EQ(rows.size(), 2u);
    rv::VariantMap ann = rows["7"].asValueMap();
    EXPECT_EQ(ann.size(), 2u);  // the shorter line lacks "age"
    EXPECT_EQ(ann["id"].asString(), "7");
    EXPECT_EQ(ann["name"].asString(), "Ann");
    rv::VariantMap bo = rows["8"].asValueMap();
    EXPECT_EQ(bo.size(), 3u);
    EXPECT_EQ(bo["age"].asString(), "4");
    EXPECT_TRUE(log.contains("line 4 has 4 fields"));
}

TEST(CsvParse, CreatWithArraySkipsTheHeader) {
    TempDir dir;
    EXPECT_TRUE(CsvParse::creatWithArray(writeCsv(dir, "h.csv", "a,b,c\r\n").c_str()).empty());

    rv::VariantList rows =
        CsvParse::creatWithArray(writeCsv(dir, "d.csv", "a,b\r\n1,2\r\n\"x,y\",\r\n").c_str());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(linesOf(rows[0].asValueVector()), (Lines{"1", "2"}));
    // The header names two columns, yet this row keeps its three fields: rows in the array form
    // are not cut to the header's width.
    EXPECT_EQ(linesOf(rows[1].asValueVector()), (Lines{"\"x", "y\"", ""}));  // no quoting in data files
}

TEST(CsvParse, SplitFollowsTheQuotedFieldRules) {
    const struct {
        const char* line;
        Lines fields;
    } cases[] = {
        {"", {}},
        {"a;b", {"a", "b"}},
        {"a;", {"a", ""}},
        {";", {"", ""}},
        {"\"x;y\";z", {"x;y", "z"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"ab\"cd;e", {"abcd", "e"}},
        {"\"open", {"open"}},
        {"a,b", {"a,b"}},
    };
    CsvParse reader(";");
    for (const auto& c : cases) {
        // split replaces what the output list held, so "stale" must vanish even for an empty line.
        // StringSplit below appends instead and keeps "kept".
        std::vector<std::string> fields = {"stale"};
        reader.split(fields, c.line);
        EXPECT_EQ(fields, c.fields) << c.line;
    }
}

TEST(CsvParse, StringSplitDropsEmptyRuns) {
    CsvParse reader(";");
    std::vector<std::string> out = {"kept"};
    // The four commas cut this into five runs, three of them empty, which leaves "a" and "b".
    reader.StringSplit(",a,,b,", out, ',');
    EXPECT_EQ(out, (Lines{"kept", "a", "b"}));
}

/*
 * Runs the cipher tool through the shell and checks its exit codes, output and messages. The
 * cipher is compared in both directions with openssl and base64, and the results are also read by
 * the game's own CSV reader. Saved data is written with the game's store class and then printed by
 * the tool. Every command goes through shell(), which reuses the same two output files in the
 * test's folder, so a result needed later must be copied before the next call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "CsvParse.h"
#include "OstUserDefault.h"
#include "RivtanSettings.h"
#include "TempDir.h"
#include "engine/FileUtils.h"

namespace {

const std::string kTool = RIVTAN_BUILD_DIR "/tools/rivtan-cipher";

// A file that cannot be opened reads as an empty string, not as an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs a shell command line with its output captured in `dir`.
ToolRun shell(const TempDir& dir, const std::string& command) {
    // In a pipeline the redirections bind to the last command, and the status is also that of the
    // last command. Error output of the earlier ones is not captured.
    std::string line = command + " >" + dir.file("stdout") + " 2>" + dir.file("stderr");
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.file("stdout")),
            readFile(dir.file("stderr"))};
}

// Writes the key the way openssl's -K takes it, two lower-case digits per byte: "Az" becomes
// "417a".
std::string hexOf(const char* text) {
    std::string out;
    // Two digits and the terminating zero.
    char byte[3];
    for (const char* p = text; *p; ++p) {
        // Without the cast a byte above 7f could be sign-extended, and e4 would print as ffffffe4.
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(*p));
        out += byte;
    }
    return out;
}

// RC4 from OpenSSL's legacy provider and Base64 from coreutils: a second opinion on the cipher
// that shares no code with the game. Its rc4 takes 128-bit keys only, as the CSV key is.
std::string openssl(bool decrypt) {
    return std::string("openssl enc -rc4 -nosalt -provider legacy -provider default ") +
           (decrypt ? "-d " : "") + "-K " + hexOf(RIVTAN_CSV_KEY);
}

bool haveOpensslRc4(const TempDir& dir) {
    // 16 characters are 128 bits. Enciphering empty input is a real trial, so it also fails when
    // openssl is there but its legacy provider is not.
    return std::strlen(RIVTAN_CSV_KEY) == 16 && shell(dir, openssl(false) + " </dev/null").status == 0;
}

// Mixes CRLF, quotes and multi-byte characters. 72 Base64 characters hold 54 bytes, and the text
// is longer than that, so line wrapping is exercised too.
const std::string kPlain =
    "id,name,line\r\n1,侦探,\"今天的风很大\"\r\n2,Tom,a much longer line that spans more than one line of "
    "Base64 "
    "text in the file\r\n";

}  // namespace

TEST(CipherTool, AgreesWithAnIndependentRc4AndBase64) {
    TempDir dir;
    if (!haveOpensslRc4(dir)) GTEST_SKIP() << "openssl with the legacy provider is not installed";
    writeFile(dir.file("plain.csv"), kPlain);

    ASSERT_EQ(shell(dir, openssl(false) + " <" + dir.file("plain.csv") + " | base64 -w 72").status, 0);
    // Taken now, because the next shell() overwrites the file.
    std::string independent = readFile(dir.file("stdout"));
    writeFile(dir.file("independent.csv"), independent);
    ToolRun decrypted = shell(dir, kTool + " decrypt --key csv " + dir.file("independent.csv"));
    EXPECT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, kPlain);

    ToolRun encrypted =
        shell(dir, kTool + " encrypt --key csv " + dir.file("plain.csv") + " " + dir.file("ours.csv"));
    EXPECT_EQ(encrypted.status, 0) << encrypted.err;
    // Equal to the byte, so the tool must also wrap at 72 columns and end the last line as base64
    // does.
    EXPECT_EQ(readFile(dir.file("ours.csv")), independent);
    ASSERT_EQ(shell(dir, "base64 -d " + dir.file("ours.csv") + " | " + openssl(true)).status, 0);
    EXPECT_EQ(readFile(dir.file("stdout")), kPlain);
}

TEST(CipherTool, CrlfTurnsAnEditorsFileIntoLinesTheGameReads) {
    TempDir dir;
    // Mixed line ends on purpose: the bare LFs must become CRLF, while the CRLF after Tom must not
    // gain a second CR.
    writeFile(dir.file("edited.csv"), "id,name\n7,Tom\r\n8,Ann\n");
    ToolRun run = shell(
        dir, kTool + " encrypt --crlf --key csv - " + dir.file("name.csv") + " <" + dir.file("edited.csv"));
    ASSERT_EQ(run.status, 0) << run.err;

    CsvParse reader(";");
    ASSERT_TRUE(reader.openFile(dir.file("name.csv").c_str()));
    EXPECT_EQ(reader.lines, (std::vector<std::string>{"id,name", "7,Tom", "8,Ann"}));
    ToolRun back = shell(dir, kTool + " decrypt --key csv " + dir.file("name.csv"));
    EXPECT_EQ(back.out, "id,name\r\n7,Tom\r\n8,Ann\r\n");
}

// Saves a value through the game's store in a scratch folder, then has the tool print it.
TEST(CipherTool, SaveShowPrintsTheStoreAsJson) {
    TempDir dir;
    // The writable path is shared by the whole process, so it is put back afterwards. The purges
    // on both sides keep a store opened for one folder from being used with another.
    std::string previous = rv::FileUtils::getInstance()->getWritablePath();
    rv::FileUtils::getInstance()->setWritablePath(dir.file("rivtan"));
    OstUserDefault::purge();
    OstUserDefault::shared()->saveInt("gold", 42);
    OstUserDefault::shared()->flush();
    OstUserDefault::purge();
    rv::FileUtils::getInstance()->setWritablePath(previous);

    // The second form names no folder: the tool has to find "rivtan" under XDG_DATA_HOME, which is
    // the same folder. HOME is unset so that it cannot be used instead.
    for (std::string command : {kTool + " save-show " + dir.file("rivtan"),
                                "env -u HOME XDG_DATA_HOME=" + dir.path() + " " + kTool + " save-show"}) {
        ToolRun run = shell(dir, command);
        ASSERT_EQ(run.status, 0) << run.err;
        // An ordered_json keeps the keys in printed order, which the check for "time" as the first
        // key relies on.
        auto shown = nlohmann::ordered_json::parse(run.out);
        EXPECT_EQ(shown.begin().key(), "time");
        EXPECT_EQ(shown["gold"], 42);
        EXPECT_NE(run.out.find("\n    \"gold\": 42"), std::string::npos) << "formatted";
    }
}

// The codes fall into three groups: 2 for a wrong command line, 1 for a file that cannot be read
// or written, 3 for input whose contents cannot be processed.
TEST(CipherTool, FailuresExplainThemselvesAndNoKeyIsShown) {
    TempDir dir;
    // Base64 comes in groups of four; 5 leaves one character over, and its 6 bits cannot make a
    // byte.
    writeFile(dir.file("plain.txt"), "hello");  // 5 significant characters
    // The length is given because the constructor would otherwise stop at the zero, leaving just
    // "a".
    writeFile(dir.file("zero.txt"), std::string("a\0b", 3));
    const struct {
        std::string args;
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "no command given"},
        {"frobnicate", 2, "unknown command"},
        {"encrypt " + dir.file("plain.txt"), 2, "no key given"},
        {"encrypt --key secret " + dir.file("plain.txt"), 2, "unknown key name 'secret'"},
        {"decrypt --key csv --crlf " + dir.file("plain.txt"), 2, "unknown option --crlf"},
        {"decrypt --key csv", 2, "give an input"},
        {"decrypt --key-text '' " + dir.file("plain.txt"), 2, "the key text is empty"},
        {"decrypt --key csv " + dir.file("missing.txt"), 1, "cannot read"},
        {"decrypt --key store " + dir.file("plain.txt"), 3, "not well-formed Base64"},
        {"encrypt --key csv " + dir.file("zero.txt"), 3, "zero byte at offset 1"},
        {"encrypt --key csv " + dir.file("plain.txt") + " " + dir.file("no/such/dir/out"), 1, "cannot write"},
        {"save-show " + dir.file("empty"), 1, "cannot read"},
        {"save-show " + dir.path() + " extra", 2, "at most one folder"},
    };
    for (const auto& c : cases) {
        ToolRun run = shell(dir, kTool + " " + c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        // Both keys are looked for in both streams, whichever key the command used.
        for (const char* key : {RIVTAN_CSV_KEY, RIVTAN_STORE_KEY}) {
            EXPECT_EQ((run.out + run.err).find(key), std::string::npos) << c.args;
        }
    }

    // RC4 deciphers with whatever key it is given and cannot tell a wrong one. The run therefore
    // succeeds, and the hint on standard error is the sign of the mistake. The "-" in it is the
    // input name for the pipe.
    ToolRun wrongKey = shell(dir, kTool + " encrypt --key csv " + dir.file("plain.txt") + " | " + kTool +
                                      " decrypt --key store -");
    EXPECT_EQ(wrongKey.status, 0);
    EXPECT_NE(wrongKey.err.find("not UTF-8 text; was - enciphered with this key?"), std::string::npos);
}

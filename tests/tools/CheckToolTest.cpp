// rivtan-check from the shell: the demo pack checks clean, a folder with known faults does not,
// and the run leaves no trace outside its own scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "RC4Base64.h"
#include "RivtanSettings.h"
#include "TempDir.h"

namespace {

// Joined by the preprocessor's literal pasting, so RIVTAN_BUILD_DIR has to be a string literal.
const std::string kTool = RIVTAN_BUILD_DIR "/tools/rivtan-check";
const std::string kPack = RIVTAN_BUILD_DIR "/data";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders first, because an ofstream does not create them.
void writeFile(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
}

// `dataDir` must end in '/', and `text` must bring its own CRLF line ends.
void writeScript(const std::string& dataDir, int id, const std::string& text) {
    std::unique_ptr<char, decltype(&std::free)> cipher(rc4_base64_encrypt(RIVTAN_CSV_KEY, text.c_str()),
                                                       &std::free);
    writeFile(dataDir + "csv/" + std::to_string(id) + ".csv", cipher.get());
}

// `status` is the exit code, or -1 when the command did not exit normally.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with `arguments`, its scratch and home folders inside `dir`.
ToolRun check(const TempDir& dir, const std::string& arguments) {
    // Only tmp is made beforehand. The xdg and home folders are left out, so that finding one
    // later means the tool created it.
    std::filesystem::create_directories(dir.file("tmp"));
    // The variables are set for this one command and leave the test process alone. Nothing is
    // quoted, so the shell splits `arguments` at spaces. Both output files are overwritten by the
    // next call, which is why they are read before returning.
    std::string line = "TMPDIR=" + dir.file("tmp") + " XDG_DATA_HOME=" + dir.file("xdg") +
                       " HOME=" + dir.file("home") + " " + kTool + " " + arguments + " >" +
                       dir.file("stdout") + " 2>" + dir.file("stderr");
    int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.file("stdout")),
            readFile(dir.file("stderr"))};
}

}  // namespace

TEST(CheckTool, TheDemoPackHasNoProblems) {
    // The pack is a build product and may be absent; the test is then skipped, not failed.
    if (!std::filesystem::exists(kPack + "/csv/101.csv")) GTEST_SKIP() << "no demo content pack in " << kPack;
    TempDir dir;
    ToolRun run = check(dir, "--data " + kPack + " --hide-and-seek");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("**************当前事件id: 101****************"), std::string::npos);
    EXPECT_NE(run.out.find("************find end*************"), std::string::npos);
    EXPECT_EQ(run.out.find("行："), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(">>>>>>>>>>>>>"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("no problems"), std::string::npos);
}

TEST(CheckTool, ReportsKnownProblemsAndExitsWithOne) {
    TempDir dir;
    const std::string data = dir.file("data") + "/";
    writeScript(data, 100, "1,in,0,,,7,left|0.5,2,0\r\n2,cgmove,0,,2,,,,\r\n3,wait,1,,1,,,,\r\n");
    writeFile(data + "hideAndSeek.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>4</key><dict><key>1</key><dict>"
              "<key>availableItem</key><array><integer>9</integer></array></dict></dict></dict></plist>");

    ToolRun scripts = check(dir, "--data " + data);
    EXPECT_EQ(scripts.status, 1) << scripts.err;
    // Standard output is compared whole: it carries the reports alone, while the summary goes to
    // standard error.
    EXPECT_EQ(scripts.out,
              "**************当前事件id: 100****************\n"
              "1行：7人物立绘不存在\n"
              "2行：当前没有cg\n"
              "3行：跳回已检查过的第1行，脚本会一直循环，到不了fin\n");
    EXPECT_NE(scripts.err.find("3 problems"), std::string::npos) << scripts.err;

    // Same folder with the options in the other order. Scene 4 has no atlas, so its single item is
    // missing and the total becomes 3 + 1 = 4.
    ToolRun both = check(dir, "--hide-and-seek --data " + data);
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.out.find(">>>>>>>>>>>>>bg_4_1_9.png\n"), std::string::npos) << both.out;
    EXPECT_NE(both.err.find("4 problems"), std::string::npos) << both.err;

    EXPECT_TRUE(std::filesystem::is_empty(dir.file("tmp"))) << "the scratch profile is removed";
    EXPECT_FALSE(std::filesystem::exists(dir.file("xdg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("home")));
}

// Exit code 1 covers a folder that was examined but held no scripts; 2 covers arguments the tool
// cannot work with.
TEST(CheckTool, NothingToCheckIsNotAPass) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("empty"));
    struct Case {
        std::string arguments;
        int status;
        const char* message;
    };
    // "missing" is never created. The last case names a real folder, so the unknown option alone
    // is what gets refused.
    const Case cases[] = {
        {"--data " + dir.file("empty"), 1, "holds no story scripts"},
        {"--data " + dir.file("missing"), 2, "is not a folder"},
        {"--data", 2, "--data needs a folder"},
        {"--data " + dir.file("empty") + " --verbose", 2, "unknown argument --verbose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = check(dir, c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

/*
 * Checks how file names are resolved over several search directories and how a file is replaced in
 * the writable directory. FileUtils is a shared instance, so each test sets the paths it relies
 * on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/FileUtils.h"

using rv::FileUtils;

TEST(FileUtils, SearchPathsResolveInOrder) {
    TempDir first, second;
    std::filesystem::create_directories(second.file("csv"));
    std::ofstream(second.file("csv/1.csv")) << "second";
    std::ofstream(first.file("a.txt")) << "first";
    std::ofstream(second.file("a.txt")) << "second";

    FileUtils* files = FileUtils::getInstance();
    // The first directory wins for a.txt, which both have. The CSV file is only in the second, so
    // the search has to go on.
    files->setSearchPaths({first.path(), second.path()});
    EXPECT_EQ(files->getStringFromFile("a.txt"), "first");
    EXPECT_EQ(files->getStringFromFile("csv/1.csv"), "second");
    EXPECT_TRUE(files->isFileExist("csv/1.csv"));
    EXPECT_FALSE(files->isFileExist("csv"));  // directories are not files
    EXPECT_EQ(files->fullPathForFilename("nope.txt"), "");
    // A full path comes back unchanged and is not joined to a search directory.
    EXPECT_EQ(files->fullPathForFilename(first.file("a.txt")), first.file("a.txt"));
}

TEST(FileUtils, WritablePathEndsWithSeparatorAndAtomicWriteReplaces) {
    TempDir dir;
    FileUtils* files = FileUtils::getInstance();
    files->setWritablePath(dir.file("save"));
    std::string writable = files->getWritablePath();
    ASSERT_EQ(writable.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(writable));

    std::string path = writable + "OUD_Default.bin";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "old"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "new contents"));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "new contents");
    // No temporary file may stay beside the target after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

/*
 * Writes small XML property lists to a temporary folder and reads them back through PlistReader,
 * which finds them by bare name because the fixture makes that folder the search path. One test
 * follows nested values of each kind used in the sample; the other checks that unusable files give
 * an empty map and a log line.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/PlistReader.h"

using namespace rv;

namespace {

const char* kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>1</key>
  <dict>
    <key>levelName</key><string>序章</string>
    <key>coinNum</key><integer>-5</integer>
    <key>scale</key><real>1.5</real>
    <key>free</key><true/>
    <key>list</key><array><string>a</string><integer>2</integer></array>
  </dict>
</dict>
</plist>
)";

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before it is read.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

class PlistReaderTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({dir.path()}); }
    TempDir dir;
};

TEST_F(PlistReaderTest, ReadsXmlIntoVariants) {
    write(dir.file("t.plist"), kXml);
    VariantMap map = PlistReader::readMap("t.plist");
    // Stops the test here if the key is missing, before the lookup below; level then refers into
    // map, which must stay alive.
    ASSERT_EQ(map.count("1"), 1u);
    const VariantMap& level = map["1"].asValueMapRef();
    EXPECT_EQ(level.at("levelName").asString(), "序章");
    EXPECT_EQ(level.at("coinNum").asInt(), -5);
    EXPECT_DOUBLE_EQ(level.at("scale").asDouble(), 1.5);
    EXPECT_TRUE(level.at("free").asBool());
    const VariantList& list = level.at("list").asValueVectorRef();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].asString(), "a");
    EXPECT_EQ(list[1].asInt(), 2);
}

TEST_F(PlistReaderTest, BadFilesGiveEmptyValuesAndALogLine) {
    write(dir.file("broken.plist"), "<plist><dict><key>a</key>");
    // Well-formed, but with an array on top: readMap rejects it, while readList at the end gets
    // its one element.
    write(dir.file("array.plist"), "<plist version=\"1.0\"><array><string>x</string></array></plist>");
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.plist", "cannot find missing.plist"},
        {"broken.plist", "broken.plist is not a property list"},
        {"array.plist", "array.plist does not hold a dictionary"},
    };
    for (const auto& c : cases) {
        // A new capture for each file, so a line logged for one case can't satisfy the next.
        LogCapture capture;
        EXPECT_TRUE(PlistReader::readMap(c.name).empty()) << c.name;
        EXPECT_TRUE(capture.contains(c.logged)) << c.name;
    }
    EXPECT_EQ(PlistReader::readList("array.plist").size(), 1u);
}

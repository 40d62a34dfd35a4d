// Dialogue pages with the speaker brought forward, and the rising caption text.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Checks the two ways the story shows words: pages in the dialogue box, turned by taps, and
// captions that rise over a backdrop by themselves. The scripts are short, and the tests follow a
// line from its start to the moment the next one runs. For dialogue they also watch the
// characters, who are scaled and dimmed by who is speaking. For captions they read two lists on
// the event layer: getPendingWords holds lines still to come, getRisingWords those on their way
// up.
const rv::Color3B kDimmed(100, 100, 100);

class StoryTextTest : public StoryFixture {
protected:
    // Characters 101, 102 and 103 at positions 1, 2 and 3, then `lines` from line 4 on.
    EventLayer* withThreeCharacters(int id, const std::vector<std::string>& lines) {
        std::vector<std::string> script = {"1,in,0,,,101,left|0,1,0", "2,in,0,,,102,left|0,2,0",
                                           "3,in,0,,,103,left|0,3,0"};
        script.insert(script.end(), lines.begin(), lines.end());
        EventLayer* layer = play(id, script);
        frames(4);
        return layer;
    }
    bool pageShown() const { return event->getDialoguePage()->isVisible(); }
};

TEST_F(StoryTextTest, PagesTurnOnTapsAndBarsBreakLines) {
    // A double bar parts pages and a single one breaks a line, so this makes two pages: A, then B
    // above C. The sentence pointer counts pages from 0 and goes back to 0 when the last one is
    // turned.
    EventLayer* layer = play(301, {"1,say,0,,0,A||B|C,,,", "2,wait,0,,9,,,,"});
    EXPECT_TRUE(pageShown());
    EXPECT_EQ(layer->getDialoguePage()->getParent()->getLocalZOrder(), 4);
    EXPECT_EQ(text(), "A");
    EXPECT_EQ(layer->getPages().size(), 2u);
    turnPage();
    EXPECT_EQ(text(), "B\nC");
    EXPECT_EQ(layer->getsentencePointer(), 1);
    tap(rv::Vec2(568, 400));
    EXPECT_EQ(text(), "B\nC") << "only the box turns pages";
    turnPage();
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(layer->getsentencePointer(), 0);
    EXPECT_EQ(layer->getActionEventPoint(), 2) << "line 2 runs";
}

TEST_F(StoryTextTest, TheSpeakerStepsForwardAndTheOthersDim) {
    EventLayer* layer = withThreeCharacters(302, {"4,say,0,,102,hello,,,", "5,wait,0,,9,,,,"});
    ASSERT_NE(at(2), nullptr);
    rv::Sprite* name = layer->getSpeakerPicture();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getParent(), layer->getDialoguePage());
    EXPECT_EQ(name->getPosition(), rv::Vec2(190, 141));
    // Held by the middle of its right edge, so a name of another width still ends at x 190.
    EXPECT_EQ(name->getAnchorPoint(), rv::Vec2(1, 0.5f));
    run(0.1);
    EXPECT_FLOAT_EQ(at(2)->getScale(), 1.02f);
    EXPECT_EQ(at(2)->getLocalZOrder(), 3);
    EXPECT_EQ(at(2)->getColor(), rv::Color3B::WHITE);
    for (int position : {1, 3}) {
        EXPECT_FLOAT_EQ(at(position)->getScale(), 1.0f);
        EXPECT_EQ(at(position)->getColor(), kDimmed);
        EXPECT_EQ(at(position)->getLocalZOrder(), 2);
    }
    // Turning the last page ends the line, which lights all three again and brings the speaker
    // back to size.
    turnPage();
    run(0.1);
    for (int position : {1, 2, 3}) {
        EXPECT_FLOAT_EQ(at(position)->getScale(), 1.0f);
        EXPECT_EQ(at(position)->getColor(), rv::Color3B::WHITE);
    }
    EXPECT_EQ(at(2)->getLocalZOrder(), 3) << "z orders stay as the line left them";
}

TEST_F(StoryTextTest, NarrationDimsEveryoneAndDropsTheSpeakerName) {
    // Speaker 0 matches no character, so all three dim, even 101 who spoke just before, and the
    // old name picture has to leave the page.
    EventLayer* layer =
        withThreeCharacters(303, {"4,say,0,,101,first,,,", "5,say,0,,0,narration,,,", "6,wait,0,,9,,,,"});
    ASSERT_NE(layer->getSpeakerPicture(), nullptr);
    turnPage();
    EXPECT_EQ(text(), "narration");
    EXPECT_EQ(layer->getSpeakerPicture(), nullptr);
    EXPECT_EQ(layer->getDialoguePage()->getChildrenCount(), 2u) << "the page picture and the text only";
    run(0.15);
    for (int position : {1, 2, 3}) EXPECT_EQ(at(position)->getColor(), kDimmed);
}

TEST_F(StoryTextTest, ColumnSevenChangesAnExpressionBeforeThePageShows) {
    // 3|5 means position 3, expression 5. Columns are counted from 0.
    play(304, {"1,in,0,,,5,left|0,3,0", "2,say,0,,5,hi,,3|5,", "3,wait,0,,9,,,,"});
    frames(2);
    EXPECT_EQ(text(), "hi");
    ASSERT_NE(at(3)->getFaceSprite(), nullptr);
    EXPECT_EQ(at(3)->getemote(), 5);
    EXPECT_EQ(at(3)->getFaceSprite()->getSpriteFrame(),
              rv::SpriteFrameCache::getInstance()->getSpriteFrameByName("emote_5_5.png"));
}

// 31 different Chinese characters, so every cut can be checked.
const char* const kHan[] = {"春", "夏", "秋", "冬", "东", "南", "西", "北", "上", "下", "左",
                            "右", "前", "后", "天", "地", "日", "月", "星", "云", "风", "雨",
                            "雪", "山", "水", "火", "木", "金", "土", "石", "花"};

// Joins whole characters, so no cut falls inside the three bytes each one takes in UTF-8. from +
// count must not pass 31, the size of kHan.
std::string han(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) text += kHan[i];
    return text;
}

TEST_F(StoryTextTest, CaptionParagraphsAreCutIntoLinesOfFifteenCharacters) {
    struct Line {
        std::string text;
        float width;
    };
    struct Case {
        const char* name;
        std::string paragraphs;
        std::vector<Line> lines;
    };
    // Length is counted in characters, not bytes: the first 15 here take 30 bytes, ten letters and
    // five emoji of four bytes.
    const std::string mixed = "ab😀cd😀ef😀gh😀ij😀k😀";  // 17 characters of one and four bytes
    // The last line of a paragraph is 540 wide and those before it 576, so 31 characters give 576,
    // 576, 540. Exactly 30 give two lines and no empty third, while an empty paragraph still gives
    // one empty line.
    const Case cases[] = {
        {"30, 31 and 15 characters",
         han(0, 30) + "||" + han(0, 31) + "||" + han(0, 15),
         {{han(0, 15), 576},
          {han(15, 15), 540},
          {han(0, 15), 576},
          {han(15, 15), 576},
          {han(30, 1), 540},
          {han(0, 15), 540}}},
        {"one- and four-byte characters", mixed, {{"ab😀cd😀ef😀gh😀ij😀", 576}, {"k😀", 540}}},
        {"an empty paragraph", "||" + han(0, 3), {{"", 540}, {han(0, 3), 540}}},
    };
    int id = 310;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLayer* layer = play(++id, {"1,word,0,," + c.paragraphs + ",,,,"});
        // The lines are cut as the event opens, so they can be read before a frame is run. Each is
        // 640 * 42 / 960 = 28 high.
        const auto& pending = layer->getPendingWords();
        ASSERT_EQ(pending.size(), c.lines.size());
        for (size_t i = 0; i < pending.size(); ++i) {
            EXPECT_EQ(pending[i]->getString(), c.lines[i].text) << "line " << i;
            EXPECT_EQ(pending[i]->getContentSize(), rv::Size(c.lines[i].width, 640.0f * 42 / 960))
                << "line " << i;
        }
        rv::Node* backdrop = layer->getChildByTag(5);
        ASSERT_NE(backdrop, nullptr);
        EXPECT_EQ(backdrop->getLocalZOrder(), 3);
        EXPECT_EQ(pending[0]->getParent(), backdrop);
    }
}

TEST_F(StoryTextTest, CaptionLinesRiseSixtyTicksApartAndTheStoryGoesOnASecondAfterTheLast) {
    EventLayer* layer =
        play(320, {"1,word,0,," + han(0, 10) + "||" + han(10, 10) + ",,,,", "2,say,0,,0,after,,,"});
    // 0.7 s is 42 frames. The limit of 100 ends the wait if no line appears.
    int waited = 0;
    while (layer->getRisingWords().empty() && waited++ < 100) frames(1);
    EXPECT_NEAR(waited, 43, 2) << "0.7 s before the first line";
    // Owning pointers, because lines leave the list at the top and the second one's height is read
    // after that.
    rv::Ptr<rv::Label> first = layer->getRisingWords()[0];
    EXPECT_EQ(first->getPosition(), rv::Vec2(640.0f / 960 * 50, 1));
    // A line climbs 1 per tick, so a gap of 60 means that the second set out 60 ticks later.
    frames(60);
    ASSERT_EQ(layer->getRisingWords().size(), 2u);
    rv::Ptr<rv::Label> second = layer->getRisingWords()[1];
    EXPECT_EQ(first->getPositionY() - second->getPositionY(), 60);

    // The second line has about 859 ticks left to climb, well within the limit of 2000.
    int ticks = 0;
    while (!layer->getRisingWords().empty() && ticks++ < 2000) frames(1);
    EXPECT_EQ(second->getPositionY(), 860) << "the top line: the origin's y + 860";
    EXPECT_EQ(layer->getChildByTag(5), nullptr) << "the backdrop has gone";
    EXPECT_TRUE(layer->getPendingWords().empty());
    // 58 frames fall just short of the one-second pause and 60 complete it.
    frames(58);
    EXPECT_FALSE(pageShown());
    frames(2);
    EXPECT_TRUE(pageShown());
    EXPECT_EQ(text(), "after");
}

}  // namespace

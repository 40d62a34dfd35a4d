/*
 * Loads particle emitters from property lists written on the fly and checks how many particles
 * live, where they are drawn, when an emitter ends and which texture it gets. Each test combines a
 * base list with a few keys of its own, adds the emitter to the running scene and steps the
 * Director a fixed number of frames. The fixture sets the search path and writes dot.png before
 * anything is loaded, and clears the Director and the texture cache afterwards, since both are
 * shared between tests.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "LogCapture.h"
#include "PictureTestSupport.h"
#include "TempDir.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

using namespace rv;

namespace {

// An emitter without variance: 40 particles a second straight up at 50 points a second, white,
// 4 points wide, for half a second each. `extra` adds or overrides keys.
std::string emitter(const std::string& extra) {
    // The extra keys come last, so overriding relies on the later of two equal keys winning. The
    // emission rate isn't in the list; it follows from maxParticles / particleLifespan = 20 / 0.5
    // = 40.
    return picture::plist(R"(<key>maxParticles</key><integer>20</integer>
<key>particleLifespan</key><real>0.5</real>
<key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer>
<key>angle</key><real>90</real>
<key>speed</key><real>50</real>
<key>startParticleSize</key><real>4</real>
<key>finishParticleSize</key><real>-1</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>1</integer>
)" + extra);
}

std::string gzip(const std::string& data) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case plus some spare, because the single deflate() call with Z_FINISH
    // must fit all its output.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // The whole input is there already, so one call both compresses and finishes the stream;
    // total_out then gives the real length.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string base64(const std::string& data) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : data) {
        // Old bits may fall off the top, which does no harm: only the lowest count bits are still
        // to be written, and count is at most 12 here.
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.push_back(kDigits[(bits >> count) & 63]);
        }
    }
    // One or two bytes over leave 2 or 4 bits, filled up with zeros on the right. For "a"
    // (01100001) the loop writes 011000 = Y, this line writes 010000 = Q, and the padding makes it
    // "YQ==".
    if (count > 0) out.push_back(kDigits[(bits << (6 - count)) & 63]);
    while (out.size() % 4) out.push_back('=');
    return out;
}

std::string fileBytes(const std::string& path) {
    // Binary mode keeps the PNG bytes unchanged. A file that can't be opened gives an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({dir.path()});
        // The folder must exist before savePng writes into it; savePng also frees the surface, so
        // dot can't be used after that.
        std::filesystem::create_directories(dir.file("particle"));
        SDL_Surface* dot = picture::blank(3, 5);
        picture::fill(dot, 0, 0, 3, 5, Color4B(255, 255, 255, 255));
        picture::savePng(dot, dir.file("particle/dot.png"));
        director->reset();
        director->runWithScene(scene);
        // Restarts the drand48 family at a fixed point, so the numbers drawn from it repeat from
        // run to run.
        srand48(7);
    }
    void TearDown() override {
        director->reset();
        // The cache outlives the fixture; without this a later test could find a texture loaded by
        // an earlier one.
        TextureCache::getInstance()->removeAllTextures();
    }

    Ptr<ParticleSystem> load(const std::string& extra) {
        // The same file is overwritten on each call, so tests that load in a loop rely on create()
        // reading it afresh.
        picture::writeText(dir.file("particle/test.plist"), emitter(extra));
        return ParticleSystem::create("particle/test.plist");
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) director->stepFrame();
    }

    TempDir dir;
    Director* director = Director::getInstance();
    Ptr<Scene> scene = Scene::create();
};

TEST_F(ParticleSystemTest, EmitsUpToItsMaximumAndDrawsThemWhereTheyFly) {
    Ptr<ParticleSystem> system = load("<key>textureFileName</key><string>dot.png</string>");
    ASSERT_NE(system, nullptr);
    // The list names just dot.png; the cache key shows that the name is taken relative to the
    // list's own folder.
    EXPECT_EQ(system->getTexture(), TextureCache::getInstance()->getTextureForKey("particle/dot.png"));
    EXPECT_EQ(system->getBlendMode(), BlendMode::Additive);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 40);
    system->setPosition(20, 10);
    scene->addChild(system);

    // With 60 frames a second this is 0.1 s, or about 4 particles at 40 a second. After 96 frames,
    // 1.6 s, births and deaths balance near 40 × 0.5 = 20; the lower bound of 18 leaves room for
    // particles that have died and aren't replaced yet.
    run(6);
    int early = system->getParticleCount();
    EXPECT_GT(early, 0);
    run(30);
    EXPECT_GT(system->getParticleCount(), early);
    run(60);
    EXPECT_LE(system->getParticleCount(), 20);
    EXPECT_GE(system->getParticleCount(), 18);

    // A column from the emitter up to 25 points above it.
    picture::Canvas canvas(40, 50);
    canvas.draw(scene);
    // Particles are born 50 / 40 = 1.25 points apart and are 4 wide, so the column has no gaps. It
    // reaches from y 10 to about 35, so 20 and 32 are lit while 5, 40 and the point off to the
    // side stay black.
    EXPECT_TRUE(picture::near(canvas.at(20, 20), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(picture::near(canvas.at(20, 32), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(picture::near(canvas.at(20, 5), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(picture::near(canvas.at(30, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(picture::near(canvas.at(20, 40), Color4B(0, 0, 0, 255)));
}

TEST_F(ParticleSystemTest, AFiniteEmitterStopsAndCanRemoveItself) {
    for (bool autoRemove : {true, false}) {
        SCOPED_TRACE(autoRemove);
        Ptr<ParticleSystem> system = load("<key>duration</key><real>0.2</real>");
        ASSERT_NE(system, nullptr);
        system->setAutoRemoveOnFinish(autoRemove);
        scene->addChild(system);
        // The duration of 0.2 s is 12 frames: still active after 10, stopped after 13.
        run(10);
        EXPECT_TRUE(system->isActive());
        run(3);
        EXPECT_FALSE(system->isActive());
        int left = system->getParticleCount();
        EXPECT_GT(left, 0);
        run(1);
        EXPECT_LE(system->getParticleCount(), left);
        // Makes 44 frames in all, past the 12 of emission plus the 30 that the last particle can
        // live.
        run(30);
        EXPECT_EQ(system->getParticleCount(), 0);
        // The local Ptr keeps the emitter alive after it has removed itself, so it can still be
        // asked for its parent.
        EXPECT_EQ(system->getParent() != nullptr, !autoRemove);
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ParticlesLiveInTheParentOrMoveWithTheEmitter) {
    struct Case {
        ParticleSystem::PositionType type;
        Vec2 lit, dark;
    };
    const Case cases[] = {
        {ParticleSystem::PositionType::RELATIVE, {10, 10}, {40, 10}},
        {ParticleSystem::PositionType::GROUPED, {40, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        // Without speed the particles stay where they are born, so only the move of the emitter
        // can shift them.
        Ptr<ParticleSystem> system = load("<key>speed</key><real>0</real>");
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        system->setPosition(10, 10);
        scene->addChild(system);
        run(10);
        system->stopSystem();
        // No frame is stepped after the move, so the canvas shows particles born at (10, 10):
        // still there if they live in the parent, at (40, 10) if they move along.
        system->setPosition(40, 10);
        picture::Canvas canvas(50, 20);
        canvas.draw(scene);
        EXPECT_TRUE(picture::near(canvas.at(c.lit.x, c.lit.y), Color4B(255, 255, 255, 255)));
        EXPECT_TRUE(picture::near(canvas.at(c.dark.x, c.dark.y), Color4B(0, 0, 0, 255)));
        system->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, EmbeddedTexturesAndBadLists) {
    std::string png = fileBytes(dir.file("particle/dot.png"));
    struct Case {
        const char* name;
        std::string data;
        bool texture;
    };
    const Case cases[] = {
        {"gzip'ed png in base64", base64(gzip(png)), true},
        {"plain png in base64", base64(png), true},
        {"not a picture", base64(gzip("not a png")), false},
        {"not base64 either", "%%%", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        // gone.png is never written, so a texture can only come from the embedded data. Bad data
        // still gives an emitter, just without a texture and with a log line.
        Ptr<ParticleSystem> system =
            load("<key>textureFileName</key><string>gone.png</string><key>textureImageData</key><string>" +
                 c.data + "</string>");
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->getTexture() != nullptr, c.texture);
        if (c.texture) {
            // Unequal sides show that the picture is dot.png and that width and height aren't
            // swapped.
            EXPECT_EQ(system->getTexture()->getContentSize(), Size(3, 5));
        }
        EXPECT_EQ(logs.contains("drawing plain squares"), !c.texture);
    }

    LogCapture logs;
    EXPECT_EQ(ParticleSystem::create("particle/missing.plist"), nullptr);
    picture::writeText(dir.file("particle/empty.plist"), picture::plist("<key>angle</key><real>3</real>"));
    EXPECT_EQ(ParticleSystem::create("particle/empty.plist"), nullptr);
    EXPECT_TRUE(logs.contains("has no maxParticles"));
    // The number still fits a 32-bit int, so this checks the cap of 10000 and not the parsing of
    // an overflow.
    Ptr<ParticleSystem> huge = load("<key>maxParticles</key><integer>2000000000</integer>");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getTotalParticles(), 10000);
}

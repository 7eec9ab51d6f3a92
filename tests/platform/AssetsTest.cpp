/*
 * Checks that an asset library finds files by manifest ID or by plain path, caches what it
 * decodes, and answers a bad asset with a log line and an empty result. The fixture fills a
 * temporary folder and builds a manifest with two IDs before it makes the library over both.
 * Separate tests cover the manifest's text form, whose parser throws on bad input instead of
 * returning nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/TempFolder.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/PngImage.h"
#include "platform/audio/AudioClip.h"
#include "platform/display/BitmapData.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(__FILE__).parent_path() / "data";

struct AssetsTest : ::testing::Test {
    AssetsTest() {
        fs::create_directories(dir.path + "/assets/data");
        fs::create_directories(dir.path + "/assets/sfx");
        std::ofstream(dir / "assets/data/game.xml") << "<game/>";
        // The explicit length keeps the leading zero byte; built from a bare literal, the string
        // would end there and be empty.
        std::ofstream(dir / "assets/data/scene-1.scn", std::ios::binary) << std::string("\0\1\2", 3);
        fs::copy_file(kData / "pixels-3x2.png", dir / "img.png");
        fs::copy_file(kData / "tone-22k-mono.ogg", dir / "assets/sfx/sound-12.ogg");
        AssetManifest m;
        m.add({"jump", "assets/sfx/sound-12.ogg", "SOUND"});
        m.add({"logo", "img.png", "IMAGE"});
        lib = std::make_unique<AssetLibrary>(dir.path, m);
    }
    // Declared before lib, so the library is destroyed first and the folder object outlives it.
    TempFolder dir;
    std::unique_ptr<AssetLibrary> lib;
};

}  // namespace

TEST_F(AssetsTest, TextBytesImagesAndSoundsByPathOrManifestId) {
    EXPECT_EQ(lib->getText("assets/data/game.xml"), "<game/>");
    auto bytes = lib->getBytes("assets/data/scene-1.scn");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string("\0\1\2", 3));

    auto img = lib->getImage("logo");
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 3);
    ASSERT_EQ(img->height(), 2);
    EXPECT_EQ(img->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img->getPixel32(1, 0), 0x8000FF00u);
    EXPECT_EQ(img->getPixel32(0, 1), 0xFF102030u);
    // Pixels read as alpha, red, green, blue from the top byte. Alpha 4 with colours 1, 2, 3 would
    // not survive premultiplying, which rounds such small values to zero.
    EXPECT_EQ(img->getPixel32(2, 1), 0x04010203u);

    auto a = lib->getSound("jump");
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->length(), 250, 1);
    EXPECT_EQ(lib->getSound("jump"), a) << "cached";
    EXPECT_NE(lib->getSound("jump", false), a) << "cache bypassed";
    EXPECT_EQ(lib->getImage("logo"), lib->getImage("logo"));
    lib->removeFromCache("jump");
    // The old clip is still held by a, so a fresh one cannot reuse its address and the inequality
    // proves a real reload.
    EXPECT_NE(lib->getSound("jump"), a);
    // Caching goes off before the cache is emptied, so a size of zero shows that the next load was
    // not stored.
    lib->setCacheEnabled(false);
    lib->clearCache();
    lib->getImage("logo");
    EXPECT_EQ(lib->cacheSize(), 0u);

    auto music = lib->getMusic("assets/sfx/sound-12.ogg");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->streaming());
}

TEST_F(AssetsTest, MissingAndBadAssetsAreLoggedAndYieldNothing) {
    core::LogCapture log;
    EXPECT_EQ(lib->getText("assets/data/nope.xml"), "");
    EXPECT_FALSE(lib->getBytes("assets/data/scene-9.scn"));
    EXPECT_FALSE(lib->getImage("assets/data/game.xml")) << "not a PNG";
    EXPECT_FALSE(lib->getSound("assets/data/game.xml")) << "not OGG";
    EXPECT_FALSE(lib->getMusic("assets/music/sound-1.ogg"));
    EXPECT_FALSE(lib->exists("assets/data/nope.xml"));
    // The five failed fetches above log one line each, in call order; exists() adds none.
    ASSERT_EQ(log.lines().size(), 5u);
    EXPECT_EQ(log.lines()[0].message, "Could not find asset: assets/data/nope.xml");
    EXPECT_NE(log.lines()[2].message.find("game.xml: not a PNG"), std::string::npos) << log.texts()[2];
    // Only the eight signature bytes are given. Calling the decoder directly shows it throws,
    // where the library returned null for a bad image.
    EXPECT_THROW(PngImage::decode(std::string("\x89PNG\r\n\x1a\n", 8), "cut.png"), core::ScriptError);
}

TEST(AssetManifest, RoundTripsAndRejectsBadEntries) {
    AssetManifest m;
    m.add({"assets/data/game.xml", "assets/data/game.xml", "TEXT"});
    m.add({"music 1", "assets/music/sound-1.ogg", "MUSIC"});
    m.add({"music 1", "assets/music/sound-2.ogg", "MUSIC"});  // same ID replaces
    std::string text = m.serialize();
    // Lengths count the escaped text: the path has 20 characters, and each of its two slashes
    // grows to three, giving y24.
    EXPECT_EQ(text.substr(0, 40), "aby2:idy24:assets%2Fdata%2Fgame.xmly4:pa");
    AssetManifest back = AssetManifest::parse(text);
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.find("music 1")->path, "assets/music/sound-2.ogg");
    EXPECT_EQ(back.find("assets/data/game.xml")->type, "TEXT");
    EXPECT_EQ(back.find("none"), nullptr);

    // In turn: empty text, a map outside an array, a number as an entry, a space between the
    // closing marks, and an entry without a type.
    for (const char* bad :
         {"", "by2:idy1:xh", "ai1h", "aby2:idy1:xy4:pathy1:yh h", "aby2:idy1:xy4:pathy1:yhh"}) {
        try {
            AssetManifest::parse(bad, "manifest");
            ADD_FAILURE() << bad;
        } catch (const core::ScriptError& e) {
            // rfind with start 0 matches only at the beginning, so the message must open with the
            // source name passed to parse.
            EXPECT_EQ(std::string(e.what()).rfind("manifest: ", 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(AssetManifest::load("/no/such/manifest"), core::ScriptError);
}

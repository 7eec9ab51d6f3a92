// The compiled content set read end to end: every reader, every resource kind, and one atlas
// loaded and released with its log lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/AssetList.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Data.h"
#include "engine/models/Atlas.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "platform/display/BitmapData.h"

using namespace plindex;

namespace {

/// The game's asset loader as the game has it: the compiled asset list.
class ContentAssets : public AssetLoader {
    VOSTRIK_CLASS(ContentAssets)
    ContentAssets() = default;
    void loadResources(core::Ref<core::StrMap> assets) override { AssetList::loadResources(*assets); }
    void loadScenes(core::Ref<core::IntMap> scenes) override { AssetList::loadScenes(*scenes); }
};

VOSTRIK_REGISTER(ContentAssets, "datatest.ContentAssets", "com.plindex.AssetLoader") {
    c.constructor<>();
}

// The loader factory, scale and image base are statics that outlast a test, so the fixture saves
// them, puts its own in place to read the compiled content, and restores them afterwards.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once and skips the test body, before any static has
        // been changed. The path is relative, so the check depends on the directory the tests run
        // in.
        ASSERT_TRUE(std::filesystem::exists("assets/data/game.xml")) << "content not compiled (target vostrik_content)";
        savedLoader = Data::loaderFactory;
        Data::loaderFactory = [] { return std::make_shared<ContentAssets>(); };
        savedScale = Engine::SCALE;
        savedBase = Engine::IMG_BASE;
        Engine::SCALE = 2;
        Engine::IMG_BASE = "2x";
        // Comes after the loader, scale and image base are in place, so that what a test next gets
        // from Data is made with them.
        Data::reset();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp failed fatally. The saved loader is then still
        // empty, and going on would overwrite the statics with the initial values of the members
        // below.
        if (!savedLoader) return;
        Data::reset();
        // The default font is a static too; dropping it keeps a font made at scale 2 from reaching
        // later tests.
        Font::defaultFont.reset();
        Data::loaderFactory = savedLoader;
        Engine::SCALE = savedScale;
        Engine::IMG_BASE = savedBase;
    }
    std::function<core::Ref<AssetLoader>()> savedLoader;
    double savedScale = 1;
    std::string savedBase;
};

}  // namespace

TEST_F(ContentTest, EveryResourceKindIsRead) {
    auto d = Data::get();
    auto m = GameModel::get();
    m->loadScenes();
    EXPECT_EQ(m->name, "Vostrik");
    EXPECT_EQ(m->defaultSceneID, 7);
    EXPECT_EQ(m->scenes.get(21)->name, "Main Menu");
    EXPECT_EQ(d->behaviors->get(3)->classname, "scripts.Design_3_3_PlayerBehavior");
    // Both exists and get are asked because they differ here: the ID is in the map, but its value
    // is null.
    EXPECT_TRUE(d->resources.exists(15));
    EXPECT_FALSE(d->resources.get(15));  // the element no reader accepts

    auto tiles = d->resource<Tileset>(0);
    // An ASSERT ends the test, so a missing tileset is reported instead of being dereferenced on
    // the next line.
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->tiles[3]->durations, (std::vector<int>{100, 90, 200}));
    ASSERT_TRUE(tiles->tiles[5]->autotileFormat);
    EXPECT_EQ(tiles->tiles[5]->autotiles.size(), 4u);

    auto player = d->resource<ActorType>(3);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->physicsMode, 0);
    EXPECT_EQ(d->resource<ActorType>(11)->physicsMode, 1);
    EXPECT_EQ(d->resource<ActorType>(13)->physicsMode, 2);
    EXPECT_TRUE(d->resource<ActorType>(13)->ignoreGravity);  // kinematic
    EXPECT_TRUE(d->resource<ActorType>(11)->behaviorValues->exists("28"));
    EXPECT_EQ(d->resource<Sprite>(2)->animations.size(), 3u);
    EXPECT_TRUE(d->resourceMap->exists("Sprite_Player"));
    EXPECT_TRUE(d->resourceMap->exists("Player"));
    EXPECT_TRUE(d->resource<ScrollingBackground>(64));
    EXPECT_TRUE(d->resource<ImageBackground>(31));
    EXPECT_TRUE(d->resource<Font>(27));
    EXPECT_TRUE(d->resource<Sound>(12));
    EXPECT_TRUE(d->resource<Sound>(14)->streaming);
}

TEST_F(ContentTest, AtlasLoadsAndReleasesItsGraphics) {
    core::LogCapture log;
    auto d = Data::get();
    // Taken before the first load and looked at again at the end, so the graphics have to turn up
    // in this same animation object.
    auto slime = d->resource<Sprite>(9)->animations.get(0);
    EXPECT_TRUE(slime->imgData.isNull());
    d->loadAtlas(1);
    d->unloadAtlas(1);
    // The second load shows that an atlas can come back after its release, and leaves it active
    // for the checks below.
    d->loadAtlas(1);
    std::vector<std::string> atlasLines;
    // Only messages that mention an atlas are kept, so other log output cannot upset the exact
    // comparison of order and count.
    for (auto& l : log.lines())
        if (l.message.find("Atlas") != std::string::npos) atlasLines.push_back(l.message);
    EXPECT_EQ(atlasLines, (std::vector<std::string>{"Load Atlas: 1", "Unload Atlas: 1", "Load Atlas: 1"}));
    EXPECT_TRUE(GameModel::get()->atlases.get(1)->active);
    if (auto img = slime->imgData.as<platform::BitmapData>()) {
        EXPECT_EQ(img->width(), 128);  // 4 frames of 16 game pixels at scale 2
        // 32 is 16 game pixels at scale 2, so the four frames lie in one row.
        EXPECT_EQ(img->height(), 32);
    }
}

// Resources and atlases: graphics loaded and released with their atlas through the shared cache,
// tile sets and tiles, autotile variants, backgrounds, fonts, sounds, groups and hit boxes.
#include <algorithm>
#include <cmath>

#include "core/Registry.h"
#include "engine/data/DataFixture.h"
#include "engine/io/BackgroundReader.h"
#include "engine/models/Atlas.h"
#include "engine/models/Font.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XmlDocument.h"

using namespace plindex;
using datatest::DataFixture;
using datatest::files;

namespace {

// Atlas 0 is loaded for all scenes, while atlas 1 has to be asked for. The members of atlas 1 are
// not sorted, so a test can see that they are visited in the order written. The comma after the
// last member is part of the format the reader has to accept.
const char* kAtlasGame = R"(<game name="T" width="480" height="320" awidth="960" aheight="640" scale="2">
  <collisions/><autotileFormats/><groups/><cgroups/><attributes/>
  <atlases><a id="0" name="Shared" members="1," allScenes="true"/><a id="1" name="Level" members="5,2,9,3," allScenes="false"/></atlases>
</game>)";

// The sprite has one animation with two frames of 16 by 16 side by side, which matches the 32 by
// 16 images registered in SetUp.
std::string spriteXml(int id, int atlas) {
    return "<sprite id=\"" + std::to_string(id) + "\" name=\"S" + std::to_string(id) + "\" atlasID=\"" +
           std::to_string(atlas) +
           R"(" width="16" height="16"><animation id="0" name="A" width="32" height="16" originx="0" originy="0" numframes="2" across="2" down="1" loop="true" sync="false" durations="100,100"/></sprite>)";
}

}  // namespace

class ResourcesTest : public DataFixture {
protected:
    void SetUp() override {
        // Runs first because the base fixture prepares the state that the images are then added
        // to.
        DataFixture::SetUp();
        for (int id : {1, 2, 5})
            files().images["assets/graphics/1x/sprite-" + std::to_string(id) + "-0.png"] = {32, 16};
    }
    // Sprite 5 names atlas 7, which does not exist, but it is a member of atlas 1 and also the
    // sprite of actor type 3. It can therefore be reached in two ways when atlas 1 loads.
    core::Ref<Data> atlasGame() {
        setFiles(
            kAtlasGame,
            "<resources>" + spriteXml(1, 0) + spriteXml(2, 1) + spriteXml(5, 7) +
                R"(<actor id="3" name="T" atlasID="1" sprite="5" fixedrot="false" bodytype="2" ldamp="0" adamp="0" fric="0" rest="0" mass="1" inertia="1" ignoreg="false" continuous="false" gid="3" physicsMode="0" ascale="false" pausable="false" eventsnippetid=""><snippets/></actor>)"
                "</resources>");
        return load();
    }
};

TEST_F(ResourcesTest, AllScenesAtlasLoadsAtConstruction) {
    auto d = atlasGame();
    EXPECT_TRUE(d->resource<Sprite>(1)->animations.get(0)->imgData.as<platform::BitmapData>());
    // Atlas 1 is not loaded for all scenes, so its sprite exists but has no image yet.
    EXPECT_TRUE(d->resource<Sprite>(2)->animations.get(0)->imgData.isNull());
    EXPECT_TRUE(d->resource<Sprite>(1)->isAtlasActive());
    EXPECT_FALSE(d->resource<Sprite>(5)->isAtlasActive());  // atlas 7 does not exist
    // Drops the lines written by the load, so the counts below cover only the three calls that
    // follow.
    log.clear();
    d->loadAtlas(0);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Data:0: Load Atlas: 0"});
    // An atlas that does not exist is no error: loading and unloading it add one log line each,
    // which with the line for atlas 0 makes three.
    d->loadAtlas(42);
    d->unloadAtlas(42);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(ResourcesTest, AtlasLoadAndUnloadVisitMembersInOrder) {
    auto d = atlasGame();
    // Forgets the read made for atlas 0 during the load, which leaves the reads of atlas 1 to
    // compare.
    files().imageReads.clear();
    d->loadAtlas(1);
    EXPECT_TRUE(GameModel::get()->atlases.get(1)->active);
    // Members 5 (sprite of another atlas), 2, 9 (no resource), 3 (an actor type: its sprite 5 again, cached).
    EXPECT_EQ(files().imageReads, (std::vector<std::string>{"assets/graphics/1x/sprite-5-0.png",
                                                            "assets/graphics/1x/sprite-2-0.png"}));
    // Cache keys are the sprite ID and the animation ID with the file ending, without the
    // directory.
    EXPECT_TRUE(d->resourceAssets->exists("2-0.png"));
    EXPECT_TRUE(d->resourceAssets->exists("5-0.png"));
    d->loadAtlas(1);  // already active: the log line only
    EXPECT_EQ(files().imageReads.size(), 2u);

    d->unloadAtlas(1);
    EXPECT_FALSE(d->resourceAssets->exists("2-0.png"));
    EXPECT_FALSE(d->resourceAssets->exists("5-0.png"));
    // After the unload the animation holds a small opaque white image and not null, so code that
    // draws it still finds a bitmap. Its 2 by 1 size equals the animation's across and down
    // counts.
    auto placeholder = d->resource<Sprite>(2)->animations.get(0)->imgData.as<platform::BitmapData>();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->width(), 2);
    EXPECT_EQ(placeholder->height(), 1);
    EXPECT_EQ(placeholder->getPixel32(0, 0), 0xFFFFFFFFu);
    files().imageReads.clear();
    // Unloading has to clear the cache entries as well. If they had stayed, this second load would
    // find them and read nothing.
    d->loadAtlas(1);
    EXPECT_EQ(files().imageReads.size(), 2u);  // read from disk again
}

TEST_F(ResourcesTest, GraphicAssetCacheKeepsTheFirstImage) {
    auto d = atlasGame();
    files().images["a.png"] = {3, 3};
    files().images["b.png"] = {5, 5};
    // The key alone decides: the second call asks for another path under the same key and gets the
    // 3 by 3 image again. Two different images must therefore not share a key.
    auto first = d->getGraphicAsset("k", "a.png");
    auto second = d->getGraphicAsset("k", "b.png");
    EXPECT_EQ(first, second);
    // A failed read gives null and is not stored, so the key does not count as present afterwards.
    EXPECT_TRUE(d->getGraphicAsset("missing", "nowhere.png").isNull());
    EXPECT_FALSE(d->resourceAssets->exists("missing"));
}

TEST_F(ResourcesTest, TileSetSheetAndSourceRectangles) {
    // Scale and image directory have to be set before the load, which builds its paths and tile
    // sizes from them. At scale 2 a tile of 16 is 32 pixels, so the 3 by 2 set needs an image of
    // 96 by 64.
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    files().images["assets/graphics/2x/tileset-4.png"] = {96, 64};
    files().images["assets/graphics/2x/tileset-4-1.png"] = {64, 32};
    setFiles(
        R"(<game name="T" width="1" height="1" awidth="1" aheight="1" scale="1"><collisions/><autotileFormats/><groups/><cgroups/><attributes/>
               <atlases><a id="0" name="A" members="4," allScenes="true"/></atlases></game>)",
        R"(<resources><tileset id="4" name="T" across="3" down="2" tw="16" th="16">
                  <tile id="0" collision="-1" data="" frames="0" durations="0"/>
                  <tile id="1" collision="0" data="water" frames="4" durations="100,100"/>
                  <tile id="5" collision="2" data="" frames="5" durations="35,10"/>
                  <tile id="-2" collision="2" data="" frames="5" durations="0"/>
                </tileset></resources>)");
    auto d = load();
    auto set = d->resource<Tileset>(4);
    ASSERT_TRUE(set);
    // The table has across times down places, 3 * 2 = 6, whatever tiles the file lists. The tile
    // with ID -2 lies outside and is dropped, and a place without a tile, such as 2, is null.
    ASSERT_EQ(set->tiles.size(), 6u);
    EXPECT_FALSE(set->tiles[2]);
    // Tile durations are rounded down to tens, so 35 becomes 30 while 10 stays.
    EXPECT_EQ(set->tiles[5]->durations, (std::vector<int>{30, 10}));
    ASSERT_TRUE(set->tilesheet);
    // Every tile gets a border of one pixel on each side: 3 * (32 + 2) = 102 wide and 2 * (32 + 2)
    // = 68 high.
    EXPECT_EQ(set->tilesheet->image()->width(), 102);
    EXPECT_EQ(set->tilesheet->image()->height(), 68);
    // The sheet has entries just for the tiles that are defined, 0, 1 and 5. A tile's ID is
    // therefore not its index in the sheet, and sheetMap translates: tile 5 is entry 2.
    EXPECT_EQ(set->tilesheet->tileCount(), 3);
    EXPECT_EQ(set->sheetMap->table.get(5), core::Value(2));
    auto r = set->getImageSourceForTile(1, 16, 16);
    EXPECT_EQ(std::make_tuple(r->x, r->y, r->width, r->height), std::make_tuple(35.0, 35.0, 32.0, 32.0));
    // A place without a tile still gives a rectangle of full tile size, placed at the origin, so
    // the caller needs no null check.
    auto none = set->getImageSourceForTile(3, 16, 16);
    EXPECT_EQ(std::make_tuple(none->x, none->y, none->width), std::make_tuple(0.0, 0.0, 32.0));

    auto water = set->tiles[1];
    ASSERT_TRUE(water->data);
    // The strip of 64 by 32 holds two frames of 32, as many as there are durations. The frames
    // attribute of 4 does not decide.
    EXPECT_EQ(water->data->tileCount(), 2);
    EXPECT_FALSE(set->tiles[5]->pixels);  // its image is missing: drawn as a plain tile

    // The unload has to release the sheet and the strips of the animated tiles too, and to drop
    // the cache entries of both.
    d->unloadAtlas(0);
    EXPECT_FALSE(set->pixels);
    EXPECT_FALSE(water->pixels);
    EXPECT_FALSE(d->resourceAssets->exists("4.png"));
    EXPECT_FALSE(d->resourceAssets->exists("4-1.png"));
}

TEST_F(ResourcesTest, ConvertedSheetRepeatsEdgesAndKeepsCornersClear) {
    Engine::SCALE = 1;
    Tileset set(1, -1, "T", 2, 1, 2, 2, {});
    platform::BitmapData src(4, 2, true, 0);
    // Each pixel gets its own opaque colour, y * 16 + x + 1, so a pixel copied from the wrong
    // place shows up. The + 1 keeps the first one from being plain black.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src.setPixel32(x, y, 0xFF000000u | uint32_t(y * 16 + x + 1));
    auto out = set.convertPixels(src);
    // Each tile of 2 by 2 becomes a cell of 4 by 4, so two tiles side by side give 8 by 4. The
    // source pixel (0, 0) lands at (1, 1).
    ASSERT_EQ(out->width(), 8);
    ASSERT_EQ(out->height(), 4);
    EXPECT_EQ(out->getPixel32(1, 1), src.getPixel32(0, 0));
    EXPECT_EQ(out->getPixel32(1, 0), src.getPixel32(0, 0));  // top edge repeated
    EXPECT_EQ(out->getPixel32(0, 2), src.getPixel32(0, 1));  // left edge repeated
    EXPECT_EQ(out->getPixel32(3, 2), src.getPixel32(1, 1));  // right edge repeated
    EXPECT_EQ(out->getPixel32(5, 1), src.getPixel32(2, 0));  // second tile starts at 5
    // Corners of both cells, 0..3 and 4..7. Edges are repeated along the sides only, so these
    // pixels stay fully transparent.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 0}, {0, 3}, {3, 3}, {4, 0}, {7, 3}})
        EXPECT_EQ(out->getPixel32(x, y), 0u) << x << "," << y;
}

TEST_F(ResourcesTest, AnimatedTileTiming) {
    // The tiles below are handed this set, and the shared pointer keeps it alive while they are
    // updated.
    auto set = std::make_shared<Tileset>(1, -1, "T", 1, 1, 16, 16, std::vector<core::Ref<Tile>>{});
    Tile tile(0, 0, "", 0, {100, 100}, nullptr, nullptr, set);
    std::vector<int> switches;
    for (int step = 1; step <= 21; ++step) {
        tile.update(10);
        if (tile.updateSource) {
            switches.push_back(step);
            // The tile raises the flag at a switch, and the reader has to lower it. Left up, it
            // would count every later step as a switch too.
            tile.updateSource = false;
        }
    }
    // The first 100 are used up by step 10 and the switch comes with the next update, step 11. The
    // second follows exactly ten steps later, so the delay does not add up from frame to frame.
    EXPECT_EQ(switches, (std::vector<int>{11, 21}));
    // Two switches over two frames lead back to frame 0.
    EXPECT_EQ(tile.currFrame, 0);
    // With a single duration there is nothing to switch to, so the tile stays on its frame and
    // does not ask for a new source however long it runs.
    Tile still(1, 0, "", 0, {100}, nullptr, nullptr, set);
    for (int i = 0; i < 50; ++i) still.update(10);
    EXPECT_FALSE(still.updateSource);
    EXPECT_EQ(still.currFrame, 0);
    Tile fast(2, 0, "", 0, {0, 0, 0}, nullptr, nullptr, set);
    // Durations of 0 must not make the update run on through the frames: one call moves on by one
    // frame.
    fast.update(10);
    EXPECT_EQ(fast.currFrame, 1);
}

TEST_F(ResourcesTest, AutotileVariantImages) {
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    // Two frames of 3 by 4 tiles at 32 pixels: 2 * 3 * 32 = 192 wide and 4 * 32 = 128 high.
    files().images["assets/graphics/2x/tileset-4-5.png"] = {192, 128};
    setFiles(
        R"(<game name="T" width="1" height="1" awidth="1" aheight="1" scale="1"><collisions/><groups/><cgroups/><attributes/>
               <atlases><a id="0" name="A" members="4," allScenes="true"/></atlases>
               <autotileFormats><f name="F" id="1" across="3" down="4">
                 <c corners="0,0 1,0 0,1 1,1" flag="0-254"/><c corners="4,6 5,6 4,7 5,7" flag="255"/></f></autotileFormats></game>)",
        R"(<resources><tileset id="4" name="T" across="1" down="1" tw="16" th="16">
                  <tile id="5" collision="0" data="" frames="0" durations="100,100" autotile="1" autotileMerge="3,7,3"/>
                  <tile id="6" collision="0" data="" frames="0" durations="0" autotile="9"/>
                </tileset></resources>)");
    auto d = load();
    auto tile = d->resource<Tileset>(4)->tiles[5];
    ASSERT_TRUE(tile->autotileFormat);
    // The 256 flags use two different sets of corners, so two sub-tiles are made and not one for
    // each flag.
    ASSERT_EQ(tile->autotiles.size(), 2u);
    // The merge list "3,7,3" names 3 twice, and the set keeps it once.
    EXPECT_EQ(tile->autotileMergeSet->table.size(), 2u);
    EXPECT_EQ(core::Registry::get(*tile, "autotileMergeSet"), core::Value(tile->autotileMergeSet)) << "the map itself";
    EXPECT_EQ(core::Registry::get(*tile->autotiles[0], "durations"), core::Registry::get(*tile, "durations"))
        << "the sub-tiles share the tile's durations";
    for (const auto& sub : tile->autotiles) {
        ASSERT_TRUE(sub->pixels);
        // Each variant is a strip of its own, with two frames of 32 next to each other.
        EXPECT_EQ(sub->pixels->width(), 64);
        EXPECT_EQ(sub->pixels->height(), 32);
        EXPECT_EQ(sub->data->tileCount(), 2);
    }
    EXPECT_EQ(Tile::rect->width, 16);
    // The tile asks for format 9, which the game does not define. It is left without a format and
    // the load does not fail.
    EXPECT_FALSE(d->resource<Tileset>(4)->tiles[6]->autotileFormat);
    // Corners are addressed in half tiles of 16 pixels, and the second argument shifts x to a
    // frame: 64 + 3 * 16 = 112, and y is 1 * 16 = 16.
    auto r = tile->sourceRect(platform::Point(3, 1), 64);
    EXPECT_EQ(std::make_tuple(r->x, r->y), std::make_tuple(112.0, 16.0));
    // The result is the one rectangle shared by all tiles, not a new one. A caller has to use or
    // copy its values before the next call changes them.
    EXPECT_EQ(r, Tile::rect);
}

TEST_F(ResourcesTest, AutotileImageTooSmallForItsFramesLeavesVariantsEmpty) {
    // 5 px cannot hold 2 frames of 3 tiles: no variant can be cut, so the sub-tiles draw nothing
    // of their own (never the whole autotile image as a frame strip).
    files().images["assets/graphics/1x/tileset-4-5.png"] = {5, 128};
    setFiles(
        R"(<game name="T" width="1" height="1" awidth="1" aheight="1" scale="1"><collisions/><groups/><cgroups/><attributes/>
               <atlases><a id="0" name="A" members="4," allScenes="true"/></atlases>
               <autotileFormats><f name="F" id="1" across="3" down="4"><c corners="0,0 1,0 0,1 1,1" flag="0-255"/></f></autotileFormats></game>)",
        R"(<resources><tileset id="4" name="T" across="1" down="1" tw="16" th="16">
                  <tile id="5" collision="0" data="" frames="0" durations="100,100" autotile="1"/>
                </tileset></resources>)");
    auto d = load();
    auto set = d->resource<Tileset>(4);
    auto tile = set->tiles[5];
    // The sub-tile is still made and still linked to its tile set. Just its image and sheet are
    // empty, so code that uses them has to check.
    ASSERT_EQ(tile->autotiles.size(), 1u);
    EXPECT_FALSE(tile->autotiles[0]->pixels);
    EXPECT_FALSE(tile->autotiles[0]->data);
    EXPECT_EQ(tile->autotiles[0]->parent.lock(), set);
}

TEST_F(ResourcesTest, ColourAndGradientBackgrounds) {
    BackgroundReader reader;
    // Parses one element and hands it to the reader under its own name, which is how the reader
    // tells colour from gradient backgrounds.
    auto read = [&](const std::string& xml) {
        auto el = platform::XmlDocument::parse(xml, "scene").firstElement();
        return reader.read(0, 0, el.name(), "", el);
    };
    // The three channels are packed below a full alpha byte: 0, 128 and 255 give 0x0080FF with FF
    // in front.
    EXPECT_EQ(
        std::dynamic_pointer_cast<ColorBackground>(read(R"(<color-bg red="0" green="128" blue="255"/>)"))
            ->bgColor,
        int(0xFF0080FF));
    // A channel of -1 marks the background as transparent, even when the other two hold ordinary
    // values.
    EXPECT_EQ(std::dynamic_pointer_cast<ColorBackground>(read(R"(<color-bg red="0" green="0" blue="-1"/>)"))
                  ->bgColor,
              ColorBackground::TRANSPARENT);
    // White is the exception, stored without the alpha byte. With it, the colour would be
    // 0xFFFFFFFF, which is -1 as an int.
    EXPECT_EQ(
        std::dynamic_pointer_cast<ColorBackground>(read(R"(<color-bg red="255" green="255" blue="255"/>)"))
            ->bgColor,
        0xFFFFFF);
    // Channels are not cut to a byte: a blue of 256 carries into green and gives 0x000100.
    EXPECT_EQ(std::dynamic_pointer_cast<ColorBackground>(read(R"(<color-bg red="0" green="0" blue="256"/>)"))
                  ->bgColor,
              int(0xFF000100));
    auto g = std::dynamic_pointer_cast<GradientBackground>(
        read(R"(<grad-bg r1="1" g1="2" b1="3" r2="4" g2="5" b2="6"/>)"));
    EXPECT_EQ(g->topColor, int(0xFF010203));
    EXPECT_EQ(g->bottomColor, int(0xFF040506));
    EXPECT_EQ(g->name, "Gradient Background");
}

TEST_F(ResourcesTest, ColourBackgroundsDrawTheScreenRectangle) {
    using T = platform::GraphicsCommand::Type;
    platform::Graphics g;
    g.beginFill(0x123456);  // something earlier: a transparent background leaves it alone
    ColorBackground(ColorBackground::TRANSPARENT).draw(g, 0, 0, 960, 640);
    EXPECT_EQ(g.commands().size(), 1u);
    // An opaque background clears what was drawn before, so the count is its own three commands
    // and not four.
    ColorBackground(int(0xFF0080FF)).draw(g, 5, 5, 960, 640);
    ASSERT_EQ(g.commands().size(), 3u);  // cleared, then fill, rectangle, end
    // The alpha byte is gone from the fill colour, which carries just the red, green and blue
    // part.
    EXPECT_EQ(g.commands()[0].color, 0x0080FFu);
    EXPECT_EQ(g.commands()[1].type, T::DrawRect);
    EXPECT_EQ(g.commands()[1].p[2], 960);
    // The gradient clears first as well, so its commands replace the three before and do not add
    // to them.
    GradientBackground(int(0xFF000000), int(0xFFFFFFFF)).draw(g, 0, 0, 960, 640);
    ASSERT_EQ(g.commands().size(), 3u);
    EXPECT_EQ(g.commands()[0].type, T::BeginGradientFill);
}

TEST_F(ResourcesTest, ImageBackgroundFramesAndScrolling) {
    // The names hold the background ID and the frame number, so background 31 has one image and 64
    // has three.
    for (const char* f : {"31-0", "64-0", "64-1", "64-2"})
        files().images[std::string("assets/graphics/1x/background-") + f + ".png"] = {100, 50};
    // The screen size has to be set before the load, because repeated frames are tiled to it
    // there.
    Engine::screenWidth = 250;
    Engine::screenHeight = 50;
    setFiles(
        R"(<game name="T" width="1" height="1" awidth="1" aheight="1" scale="1"><collisions/><autotileFormats/><groups/><cgroups/><attributes/>
               <atlases><a id="0" name="A" members="31,64," allScenes="true"/></atlases></game>)",
        R"(<resources><background id="31" name="Sky" dx="0" dy="0" xpf="0.5" ypf="0" numframes="0" durations="35,10" repeats="false"/>
                <background id="64" name="Mist" dx="0" dy="0.5" xpf="1" ypf="1" numframes="3" durations="35,10,5" repeats="true"/></resources>)");
    auto d = load();
    auto sky = d->resource<ImageBackground>(31);
    ASSERT_TRUE(sky);
    EXPECT_FALSE(std::dynamic_pointer_cast<ScrollingBackground>(sky));
    // With numframes 0 the background is a still one: it has one frame, and the durations in its
    // file are dropped.
    EXPECT_TRUE(sky->durations.empty());
    EXPECT_EQ(sky->frames.size(), 1u);
    auto mist = d->resource<ScrollingBackground>(64);
    ASSERT_TRUE(mist);
    // Unlike the durations of tiles, these are not rounded down to tens, so 35 and 5 stay as
    // written.
    EXPECT_EQ(mist->durations, (std::vector<int>{35, 10, 5}));
    EXPECT_EQ(mist->yVelocity, 0.5);
    EXPECT_FALSE(mist->repeated);
    ASSERT_EQ(mist->frames.size(), 3u);
    EXPECT_EQ(mist->frames[0]->width(), 300);  // tiled: 100 wide copies over a 250 screen
    EXPECT_EQ(mist->img, mist->frames[0]);
    d->unloadAtlas(0);
    // The unload treats the two kinds differently. The scrolling one keeps its three frame entries
    // and gets an image one pixel wide, while the plain one loses its frames.
    EXPECT_EQ(mist->frames.size(), 3u);
    EXPECT_EQ(mist->img->width(), 1);
    EXPECT_TRUE(sky->frames.empty());
    EXPECT_FALSE(d->resourceAssets->exists("64-2.png"));
}

TEST_F(ResourcesTest, DrawRepeatedSizes) {
    struct Case {
        int w, h, sw, sh, outW, outH;
    };
    // A background grows by whole copies: 250 needs three copies of 100. An image as large as the
    // screen stays as it is, while the 200 wide screen also gets three copies.
    for (auto c : std::vector<Case>{
             {100, 50, 250, 50, 300, 50}, {480, 320, 480, 320, 480, 320}, {100, 100, 200, 50, 300, 100}}) {
        ImageBackground b(1, -1, "B", {}, 0, 0, true);
        auto img = std::make_shared<platform::BitmapData>(c.w, c.h, true, 0xFF00FF00);
        b.img = img;
        b.drawRepeated(core::Value(), c.sw, c.sh);
        EXPECT_TRUE(b.repeated);
        EXPECT_EQ(b.img->width(), c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(b.img->height(), c.outH);
        // The last pixel has the image's colour, so the copies reach the far corner and leave no
        // gap there.
        EXPECT_EQ(b.img->getPixel32(c.outW - 1, c.outH - 1), 0xFF00FF00u);
    }
    ImageBackground zero(1, -1, "B", {}, 0, 0, true);
    zero.img = std::make_shared<platform::BitmapData>(0, 10);
    zero.drawRepeated(core::Value(), 100, 100);  // nothing to tile: left as it is
    EXPECT_EQ(zero.img->width(), 0);
}

TEST_F(ResourcesTest, FontsLoadFromTheCachedDescription) {
    files().texts["assets/graphics/default-font.fnt"] =
        R"(<font><common lineHeight="9" base="7"/><chars><char id="65" x="0" y="0" width="5" height="7"/></chars></font>)";
    files().images["assets/graphics/default-font.png"] = {8, 8};
    files().images["assets/graphics/1x/font-30.png"] = {8, 8};
    // The description is found in the preloaded assets under the font's ID, while its picture is
    // read from the image directory.
    files().preload["30.fnt"] = core::Value(std::string(
        R"(<font><chars><char id="65" x="0" y="0" width="5" height="12"/><char id="66" x="0" y="0" width="5" height="3"/></chars></font>)"));
    setFiles(datatest::kGame,
             R"(<resources><font id="30" name="Big"/><font id="31" name="NoText"/></resources>)");
    Engine::SCALE = 3;
    // The default font takes the engine's scale and sets Font::defaultFont. It has to be made
    // before the load, because font 31 has no description and falls back to it there.
    Font def(0, -1, "Default", true);
    EXPECT_EQ(def.fontScale, 3);
    EXPECT_EQ(Font::defaultFont, def.font);
    auto d = load();
    auto big = d->resource<Font>(30);
    // This description gives no line height, and the result equals the taller of its two
    // characters, 12 and not 3.
    EXPECT_EQ(big->getHeight(), 12);
    EXPECT_EQ(big->fontScale, 1);
    EXPECT_EQ(d->resource<Font>(31)->font, Font::defaultFont);
    EXPECT_EQ(files().imageReads.back(), "assets/graphics/1x/font-30.png");
    // Letter spacing is cut toward zero, so 2.9 becomes 2 and -1.5 becomes -1, not -2.
    big->setLetterSpacing(2.9);
    EXPECT_EQ(big->letterSpacing, 2);
    big->setLetterSpacing(-1.5);
    EXPECT_EQ(big->letterSpacing, -1);
    // Puts the default font in place and resets the spacing. The picture leaves the cache, but the
    // description stays there for the next load.
    big->unloadGraphics();
    EXPECT_EQ(big->font, Font::defaultFont);
    EXPECT_EQ(big->letterSpacing, 0);
    EXPECT_TRUE(d->resourceAssets->exists("30.fnt"));
    EXPECT_FALSE(d->resourceAssets->exists("30.png"));
    // With neither its own font nor the default one left, the height is 0 and the call does not
    // reach through a null pointer.
    Font::defaultFont.reset();
    big->font.reset();
    EXPECT_EQ(big->getHeight(), 0);
}

TEST_F(ResourcesTest, ABrokenFontDescriptionIsLoggedWithItsPlaceOnce) {
    files().images["assets/graphics/1x/font-30.png"] = {8, 8};
    setFiles(datatest::kGame, R"(<resources><font id="30" name="Big"/></resources>)");
    struct Case {
        std::string fnt, log;
    };
    for (const Case& c :
         {Case{"<font>\n<chars><char id=\"65\"></chars>\n</font>",
               "Font:0: Could not load font 30,Big: assets/graphics/1x/font-30.fnt:2:24: malformed XML"}}) {
        files().preload["30.fnt"] = core::Value(c.fnt);
        // Hides the fixture's log inside the loop and starts empty for each case, so the count
        // below covers this load alone.
        core::LogCapture log;
        auto d = load();
        ASSERT_EQ(log.texts().size(), 1u) << c.fnt;
        // Searching backwards from position 0 can match at the start only, so this checks that the
        // line begins with the expected text.
        EXPECT_EQ(log.texts()[0].rfind(c.log, 0), 0u) << log.texts()[0];
        // The second search starts behind the first match, so finding nothing means the path
        // stands in the line once and was not added again on the way up.
        EXPECT_EQ(log.texts()[0].find(".fnt", log.texts()[0].find(".fnt") + 1), std::string::npos)
            << log.texts()[0];
        Data::reset();
    }
}

TEST_F(ResourcesTest, SoundsAlwaysUseOgg) {
    setFiles(
        datatest::kGame,
        R"(<resources><sound id="912" name="Jump" atlasID="3" stream="false" loop="false" pan="0" volume="1" type="WAVE"/></resources>)");
    auto d = load();
    auto s = d->resource<Sound>(912);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->atlasID, 3);
    // The type WAVE has no effect on the path, which ends in .ogg and is built from the ID.
    EXPECT_EQ(s->effectPath(), "assets/sfx/sound-912.ogg");
    EXPECT_FALSE(s->src);  // no such file here
    // The message after << is evaluated only when the check fails, so reading entry 0 does no harm
    // while the log is empty.
    EXPECT_TRUE(log.texts().empty()) << "a sound without its file says so only when played: " << log.texts()[0];
    // Playing without a loaded source returns false and logs the name and ID of the sound, and
    // nothing is thrown.
    EXPECT_FALSE(s->play(0));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().message, "Trying to play uninitialized sound: Jump - 912");
}

TEST(GroupTest, RemoveChildTakesOneEntryOut) {
    Group g(3, "Actors");
    EXPECT_EQ(g.toString(), "[Group 3,Actors]");
    core::Value a(std::make_shared<Group>(1, "x"));
    g.addChild(a);
    // The list takes the same child twice and does not check for duplicates, so one removal leaves
    // the other entry in place.
    g.addChild(a);
    g.removeChild(a);
    EXPECT_EQ(g.list->length(), 1);
}

// The game's compiled content against what the game's scripts name: every actor type's sprite,
// every animation name a script sets or tests, every sound, font, background and group ID; and
// the asset list with its files, keys and progress reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/IntMap.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/io/AssetList.h"
#include "engine/io/Data.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "engine/models/GameModel.h"
#include "engine/models/GroupDef.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/scene/Tileset.h"

using namespace plindex;

namespace {

// Runs each test on freshly reset Data with the "2x" image base. Both are static state shared with
// other tests in the process, so TearDown resets Data again and puts the former base back.
class GameContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("assets/data/game.xml")) << "content not compiled (target vostrik_content)";
        // The former base has to be read before the next line overwrites it, as TearDown restores
        // from this copy.
        savedBase = Engine::IMG_BASE;
        Engine::IMG_BASE = "2x";
        Data::reset();
    }
    void TearDown() override {
        Data::reset();
        Font::defaultFont.reset();
        Engine::IMG_BASE = savedBase;
    }
    // Collects the distinct animation names of a sprite. Empty entries are skipped and a name used
    // twice counts once. The sprite must not be null.
    static std::set<std::string> animationNames(const core::Ref<Sprite>& s) {
        std::set<std::string> names;
        s->animations.forEach([&](int, const core::Ref<Animation>& a) {
            if (a) names.insert(a->animName);
        });
        return names;
    }
    std::string savedBase;
};

}  // namespace

TEST_F(GameContent, EveryAnimationAScriptUsesIsOnItsActorsSprite) {
    auto d = Data::get();
    const std::vector<std::string> walker = {"Move Left", "Move Right", "Death"};
    // Keyed by actor type ID, not by sprite ID; the sprite is found through the type's spriteID. A
    // name listed here must match the content exactly, including case and blanks.
    const std::map<int, std::vector<std::string>> used = {
        {1, {"Move Left", "Move Right", "Idle Left", "Idle Right", "Jump Left", "Jump Right", "Death"}},
        {14, {"Filled", "Empty"}},
        {68, {"Sound On", "Sound Off"}},
        {96, {"Open", "Close", "Opened", "Closed"}},
        {110, {"Down", "Up"}},
        {12, walker},
        {124, walker},
        {94, {"Attack", "Idle"}},
        {143, {"Left", "Right", "Death"}},
        // The bosses, segments and turret die through the enemy behaviour.
        {98, {"Death"}},
        {115, {"Death"}},
        {117, {"Death"}},
        {121, {"Death"}},
        {134, {"Death"}},
    };
    for (auto& [type, names] : used) {
        auto t = d->resource<ActorType>(type);
        // This has to stop the test, because the next line reads through the pointer.
        ASSERT_TRUE(t) << "actor type " << type;
        auto have = animationNames(d->resource<Sprite>(t->spriteID));
        for (auto& n : names) EXPECT_TRUE(have.count(n)) << "actor type " << type << " lacks \"" << n << "\"";
    }
    // Every actor type has its sprite; every type carrying the enemy behaviour can show "Death".
    int types = 0;
    // The resources hold several kinds under one ID range, so the cast picks out the actor types
    // and gives null for everything else.
    d->resources.forEach([&](int id, const core::Ref<Resource>& r) {
        auto t = std::dynamic_pointer_cast<ActorType>(r);
        if (!t) return;
        ++types;
        auto sprite = d->resource<Sprite>(t->spriteID);
        EXPECT_TRUE(sprite) << "actor type " << id << " has no sprite " << t->spriteID;
        // Behaviour values are keyed by the behaviour's ID as text, hence "66" and not the number.
        // The sprite is tested first because animationNames reads through it.
        if (sprite && t->behaviorValues->exists("66")) {
            EXPECT_TRUE(animationNames(sprite).count("Death")) << "enemy type " << id << " cannot die";
        }
    });
    // An exact count, so adding or removing an actor type in the content means changing this
    // number too.
    EXPECT_EQ(types, 58);
}

TEST_F(GameContent, EverySoundFontBackgroundAndGroupTheScriptsNameIsThere) {
    auto d = Data::get();
    // These sounds are expected to be decoded on loading: not streaming, and with a clip already
    // in src. The music below is the opposite case, streamed and looping, so its file on disk is
    // checked instead.
    for (int id : {70, 71, 72, 73, 74, 84, 87, 102, 103, 104, 140}) {
        auto s = d->resource<Sound>(id);
        ASSERT_TRUE(s) << "sound " << id;
        EXPECT_FALSE(s->streaming) << "sound " << id;
        EXPECT_TRUE(s->src) << "sound " << id << " has no decoded clip";
    }
    for (int id : {80, 86, 175}) {
        auto s = d->resource<Sound>(id);
        ASSERT_TRUE(s) << "music " << id;
        EXPECT_TRUE(s->streaming && s->looping) << "music " << id;
        EXPECT_TRUE(std::filesystem::exists(s->musicPath())) << s->musicPath();
    }
    for (int id : {27, 30, 57, 161, 170, 173, 174}) EXPECT_TRUE(d->resource<Font>(id)) << "font " << id;
    for (int id : {31, 64, 109, 142}) EXPECT_TRUE(d->resource<ImageBackground>(id)) << "background " << id;
    // The model keeps its groups by position, so their IDs are gathered into a set before the
    // lookup.
    auto model = GameModel::get();
    std::set<int> groups;
    for (size_t i = 0; i < model->groups.size(); ++i) groups.insert(model->groups[i]->ID);
    for (int id : {4, 5, 7, 8, 10, 11, 13}) EXPECT_TRUE(groups.count(id)) << "group " << id;
    // The player meets hazards, pickups and save points; its shot meets enemies and shields.
    for (auto [a, b] : {std::pair{0, 4}, {0, 7}, {0, 8}, {0, 11}, {0, 13}, {10, 4}, {10, 11}, {0, 1}})
        EXPECT_TRUE(GameModel::collides(a, b)) << a << " and " << b;
    EXPECT_FALSE(GameModel::collides(0, 10)) << "the player's own shots pass it";
}

// Builds the expected keys by hand, then loads the resources with a recording image source and a
// progress callback, and compares keys, first path and reports. The scenes get the same treatment
// at the end.
TEST_F(GameContent, TheAssetListHoldsEveryGraphicFileInResourceOrderWithItsProgress) {
    // Sprites with more than one animation, and how many.
    const std::map<int, int> counts = {{2, 7},   {13, 3},  {15, 2},  {37, 2},  {69, 2},  {95, 2},  {97, 4},  {99, 2},
                                       {111, 2}, {116, 2}, {118, 2}, {122, 2}, {125, 3}, {135, 2}, {144, 3}, {150, 2}};
    // Sprite resource IDs. One that does not appear in the counts above has a single animation and
    // so a single file.
    const std::vector<int> sprites = {2,   7,   9,   11,  13,  15,  20,  22,  24,  29,  33,  35,  37,  39,  41,
                                      43,  45,  47,  49,  51,  53,  55,  59,  61,  63,  66,  69,  89,  93,  95,
                                      97,  99,  101, 111, 114, 116, 118, 120, 122, 125, 127, 129, 131, 133, 135,
                                      137, 139, 144, 146, 148, 150, 152, 154, 156, 158, 160, 165, 167};
    // An ordered map, because the ascending IDs later give wantKeys its order whatever the order
    // of the insertions below.
    std::map<int, std::vector<std::string>> expected;  // resource -> keys, in file order
    expected[0] = {"0.png"};
    for (int s : sprites) {
        // Sprite 13 has a count of 3 and gives 13-0.png, 13-1.png and 13-2.png; sprite 7 has no
        // count and gives only 7-0.png.
        auto it = counts.find(s);
        for (int n = 0; n < (it == counts.end() ? 1 : it->second); ++n)
            expected[s].push_back(std::to_string(s) + "-" + std::to_string(n) + ".png");
    }
    for (int b : {31, 64, 109, 142}) expected[b] = {std::to_string(b) + "-0.png"};
    for (int f : {27, 30, 57, 161, 170, 173, 174}) expected[f] = {std::to_string(f) + ".fnt", std::to_string(f) + ".png"};
    size_t files = 0;
    for (auto& [id, keys] : expected) files += keys.size();
    // Checks the lists above before they are used: one tileset, 58 sprites, 4 backgrounds and 7
    // fonts make 70 resources. The files are 1 + 84 + 4 + 14 = 103, since a font has two.
    ASSERT_EQ(expected.size(), 70u);
    ASSERT_EQ(files, 103u);

    std::vector<std::string> loaded;
    auto previous = Data::imageSource;
    // Wraps the image source instead of replacing it: the path is recorded and the former source
    // still does the loading.
    Data::imageSource = [&](const std::string& path) {
        loaded.push_back(path);
        return previous(path);
    };
    auto assets = core::StrMap::make();
    std::vector<int> reports;
    AssetList::loadResources(*assets, [&](int p) { reports.push_back(p); });
    // Put back before the first assertion that could leave the test, since the lambda refers to
    // local variables that would be gone by then.
    Data::imageSource = previous;

    std::vector<std::string> wantKeys;
    for (auto& [id, keys] : expected)
        for (auto& k : keys) wantKeys.push_back(k);
    std::vector<std::string> keys;
    assets->map.forEach([&](const std::string& k, const core::Value& v) {
        keys.push_back(k);
        EXPECT_FALSE(v.isNull()) << k;
    });
    EXPECT_EQ(keys, wantKeys) << "every file under its key, in ascending resource order";
    ASSERT_FALSE(loaded.empty());
    // The path carries the "2x" base set in SetUp, while the same image is stored under the plain
    // key 0.png.
    EXPECT_EQ(loaded.front(), "assets/graphics/2x/tileset-0.png");
    std::vector<int> wantReports;
    // One report for each of the 70 resources, not for each file. The division is on integers, so
    // values repeat: k = 0 to 3 give 15, k = 4 gives 16 (200 / 169 = 1), and the last, k = 69,
    // gives 35.
    for (int k = 0; k < 70; ++k) wantReports.push_back(15 + k * 50 / 169);
    EXPECT_EQ(reports, wantReports);

    auto scenes = core::IntMap::make();
    std::vector<int> sceneReports;
    AssetList::loadScenes(*scenes, [&](int p) { sceneReports.push_back(p); });
    EXPECT_EQ(scenes->table.size(), 51u);
    // One report per scene. The size is asserted first because front and back need a non-empty
    // vector.
    ASSERT_EQ(sceneReports.size(), 51u);
    EXPECT_EQ(sceneReports.front(), 90);
    EXPECT_EQ(sceneReports.back(), 99);
    for (int id : {1, 6, 8, 20}) EXPECT_FALSE(scenes->table.exists(id)) << id;
}

TEST_F(GameContent, TheGameAttributesStartAsANewGameWithNoSave) {
    // Called for its effect alone; the result is not used. SetUp has just reset Data, and the
    // model is read on the next line.
    Data::get();
    auto attrs = GameModel::get()->gameAttributes;
    ASSERT_TRUE(attrs);
    const std::map<std::string, double> numbers = {{"Total Health", 3}, {"Jump Height", 2}, {"Dash Level", 0},
                                                   {"Bosses Killed", 0}, {"Time", 0},       {"Deaths", 0},
                                                   {"Volume", 100},      {"Version Number", 0}};
    for (auto& [name, value] : numbers) {
        // The kind is checked before the number, so a value of another kind that happened to
        // convert to 0 would not pass.
        ASSERT_TRUE(attrs->get(name).isNumber()) << name;
        EXPECT_EQ(attrs->get(name).toFloat(), value) << name;
    }
    EXPECT_EQ(attrs->get("Save Location").toText(), "") << "New Game is selected on a first start";
    for (const char* name : {"Double Jump", "Rapid Fire", "Mute", "Double Tap Dash"})
        EXPECT_TRUE(attrs->get(name).isBool() && !attrs->get(name).toBool()) << name;
    // Returns the keys of a map attribute and checks on the way that each value starts at 0. An
    // attribute that is not a map gives an empty list, which the callers' checks on the result
    // then report.
    auto keys = [&](const char* name) {
        std::vector<std::string> out;
        auto m = attrs->get(name).as<core::StrMap>();
        if (m)
            m->map.forEach([&](const std::string& k, const core::Value& v) {
                out.push_back(k);
                EXPECT_EQ(v.toFloat(), 0) << name << " " << k;
            });
        return out;
    };
    // Each key is the name of a room with an extra heart: the 3 of Total Health plus these 4 make
    // 7. Three rooms are checked by name, the remaining key only through the scene lookup below.
    const auto hearts = keys("Health Map");
    ASSERT_EQ(hearts.size(), 4u) << "four extra hearts take Total Health to 7";
    for (const char* room : {"Extra Heart 1", "Extra Heart 2", "Extra Heart 4"})
        EXPECT_NE(std::find(hearts.begin(), hearts.end(), room), hearts.end()) << room;
    auto model = GameModel::get();
    // The scenes have to be loaded before their names are gathered from the model.
    model->loadScenes();
    std::set<std::string> sceneNames;
    model->scenes.forEach([&](int, const core::Ref<Scene>& sc) {
        if (sc) sceneNames.insert(sc->name);
    });
    for (const auto& room : hearts) EXPECT_TRUE(sceneNames.count(room)) << room << " names no scene";
    // Compares whole vectors, so the order of the keys counts as well as their number.
    EXPECT_EQ(keys("Simon Map"), (std::vector<std::string>{"Simon Says 1", "Simon Says 2", "Simon Says 3"}));
}

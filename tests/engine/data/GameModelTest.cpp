// The game model: groups and the collision tables, collision shapes, atlases, autotile formats,
// game attributes, and the reader failures of the game file.
#include <cmath>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/data/DataFixture.h"
#include "engine/io/SpriteReader.h"
#include "engine/models/Atlas.h"
#include "engine/models/CollisionGroupDef.h"
#include "engine/models/GroupDef.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "platform/geom/Point.h"

using namespace plindex;
using datatest::DataFixture;

namespace {

// Wraps the given elements in a valid game root and adds an empty element for each required
// section they lack, so a test writes only the section it is about. Root attributes are passed
// with their leading space.
std::string game(const std::string& inner, const std::string& rootAttrs = "") {
    auto part = [&](const char* name) {
        // The search text starts with the angle bracket, so a cgroups section is not taken for
        // groups. Only a bare tag is recognised: a section written with attributes would count as
        // absent and appear twice.
        std::string open = std::string("<") + name;
        return inner.find(open + ">") != std::string::npos || inner.find(open + "/>") != std::string::npos
                   ? std::string()
                   : std::string("<") + name + "/>";
    };
    return R"(<game name="T" width="480" height="320" awidth="960" aheight="640" scale="2")" + rootAttrs +
           ">" + part("collisions") + part("atlases") + part("autotileFormats") + part("groups") +
           part("cgroups") + part("attributes") + inner + "</game>";
}

/// The collision table as flags, row by row.
std::vector<std::vector<bool>> matrix() {
    std::vector<std::vector<bool>> out;
    // The table is static, so a model has to be built before this is called.
    for (const core::Ref<core::Array>& row : GameModel::collisionMap) {
        out.emplace_back();
        for (const core::Value& cell : row->items) out.back().push_back(cell.toBool());
    }
    return out;
}

// The partner IDs of group g in the order they were added, duplicates kept; empty when the group
// has no list.
std::vector<int> partners(GameModel& m, int g) {
    std::vector<int> out;
    if (auto ids = m.groupsCollidesWith.get(g))
        for (const core::Value& id : ids->items) out.push_back(id.toInt());
    return out;
}

}  // namespace

class GameModelTest : public DataFixture {};

TEST_F(GameModelTest, RootValuesAndDefaultScene) {
    // The ID is given in hexadecimal: 0x15 is 16 + 5 = 21.
    auto m = model(game("", R"( defaultSceneID="0x15")"));
    EXPECT_EQ(m->name, "T");
    EXPECT_EQ(m->actualWidth, 960);
    EXPECT_EQ(m->scale, 2);
    EXPECT_EQ(m->defaultSceneID, 21);
    // Model and data are both held statically, so both are dropped before a second game text is
    // read.
    GameModel::reset();
    Data::reset();
    // Without the attribute the default scene is 0.
    EXPECT_EQ(model(game(""))->defaultSceneID, 0);
}

TEST_F(GameModelTest, BuiltInGroupsAndEmptyMatrix) {
    auto m = model(game(""));
    std::vector<std::pair<int, std::string>> got;
    for (const auto& g : m->groups) got.emplace_back(g->ID, g->name);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{
                       {-2, "Regions"}, {0, "Players"}, {1, "Terrain"}, {2, "Doodads"}, {3, "Actors"}}));
    // Regions has the negative ID -2 and so no row or column; the matrix covers IDs 0 to 3 only,
    // four by four.
    EXPECT_EQ(matrix(), std::vector<std::vector<bool>>(4, std::vector<bool>(4, false)));
}

TEST_F(GameModelTest, PairsFillMatrixAndPartnerLists) {
    auto m = model(game(R"(<groups><g id="10" name="Ten"/><g id="5" name="Five"/></groups>
        <cgroups><p g1="0" g2="3"/><p g1="5" g2="5"/></cgroups>)"));
    // The matrix is sized by the highest ID, not by the number of groups: 10 + 1 = 11 rows, with
    // unused ones for IDs such as 6.
    ASSERT_EQ(GameModel::collisionMap.size(), 11u);
    // One pair in the file sets both cells, so the order of the two groups does not matter.
    EXPECT_TRUE(GameModel::collides(0, 3));
    EXPECT_TRUE(GameModel::collides(3, 0));
    EXPECT_TRUE(GameModel::collides(5, 5));
    EXPECT_FALSE(GameModel::collides(0, 5));
    // An ID outside the matrix, negative or too large, answers false instead of being used as an
    // index.
    EXPECT_FALSE(GameModel::collides(-2, 0));
    EXPECT_FALSE(GameModel::collides(0, 99));
    EXPECT_EQ(partners(*m, 0), std::vector<int>{3});
    EXPECT_EQ(partners(*m, 3), std::vector<int>{0});
    // Each pair adds every side to the other's list, so a group paired with itself is listed
    // twice.
    EXPECT_EQ(partners(*m, 5), (std::vector<int>{5, 5}));
}

TEST_F(GameModelTest, SimpleCollisionModeAddsRegionPairsOutsideTheMatrix) {
    // Has to be set before the model is built, because the extra pairs are added during the build.
    Engine::NO_PHYSICS = true;
    auto m = model(game(R"(<groups><g id="4" name="A"/><g id="5" name="B"/></groups>)"));
    std::vector<std::pair<int, int>> tail;
    for (const auto& p : m->collisionGroups) tail.emplace_back(p->group1, p->group2);
    // Each group is paired with Regions (-2), the groups of the file before the built-in ones, and
    // Regions also with itself.
    EXPECT_EQ(tail, (std::vector<std::pair<int, int>>{
                        {4, -2}, {5, -2}, {-2, -2}, {0, -2}, {1, -2}, {2, -2}, {3, -2}}));
    // The list follows the order of the pairs above: 4 and 5, then -2 twice from its pair with
    // itself, then 0 to 3.
    EXPECT_EQ(partners(*m, -2), (std::vector<int>{4, 5, -2, -2, 0, 1, 2, 3}));
    // Highest ID 5 gives six rows. They stay false, since -2 has no cell for these pairs to set.
    EXPECT_EQ(matrix(), std::vector<std::vector<bool>>(6, std::vector<bool>(6, false)));
}

TEST_F(GameModelTest, PairOutsideTheGroupsIsLoggedAndKeptOutOfTheMatrix) {
    auto m = model(game(R"(<cgroups><p g1="0" g2="7"/><p g1="-3" g2="1"/></cgroups>)"));
    // Neither 7 nor -3 makes the matrix grow; it keeps the four rows of the built-in groups.
    EXPECT_EQ(GameModel::collisionMap.size(), 4u);
    // The partner list is still filled, so it can name a pair for which the matrix has no cell.
    EXPECT_EQ(partners(*m, 7), std::vector<int>{0});
    // One message for each of the two bad pairs, naming the file and the groups.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].message.find("assets/data/game.xml:"), std::string::npos);
    EXPECT_NE(log.lines()[0].message.find("pairs groups 0 and 7"), std::string::npos);
}

TEST_F(GameModelTest, AtlasMembersDropThePieceAfterTheLastComma) {
    auto m = model(game(R"(<atlases>
        <a id="1" name="A" members="12,13," allScenes="true"/>
        <a id="2" name="B" members="12,13" allScenes="false"/>
        <a id="3" name="C" members="" start="true"/>
        <a id="4" name="D" members="x,5," allScenes="True"/></atlases>)"));
    auto members = [&](int id) { return m->atlases.get(id)->members; };
    EXPECT_EQ(members(1), (std::vector<int>{12, 13}));
    // Only text closed by a comma counts as a member: "12,13" yields 12 and loses 13, while
    // "12,13," yields both.
    EXPECT_EQ(members(2), std::vector<int>{12});
    EXPECT_TRUE(members(3).empty());
    // A piece that is not a number is kept as 0 rather than skipped, so "x,5," gives 0 and 5.
    EXPECT_EQ(members(4), (std::vector<int>{0, 5}));
    EXPECT_TRUE(m->atlases.get(1)->active);
    EXPECT_FALSE(m->atlases.get(2)->active);
    // Atlas 3 has no allScenes attribute, and its start attribute is read in its place.
    EXPECT_TRUE(m->atlases.get(3)->allScenes);
    // The flag is true only for the lower-case word; "True" reads as false.
    EXPECT_FALSE(m->atlases.get(4)->allScenes);
}

// An atlas keeps the members array it is made with: the caller's array is the one read by name,
// the same object at every read, and a change made in place through it is the atlas's.
TEST_F(GameModelTest, AnAtlasKeepsTheMembersArrayItIsGiven) {
    auto given = core::Array::make({core::Value(4), core::Value(9)});
    const core::Value args[] = {core::Value(2), core::Value("Forest"), core::Value(false), core::Value(given)};
    core::Ref<core::Object> atlas = core::Registry::create("com.plindex.models.Atlas", args);
    const core::Value members = core::Registry::get(*atlas, "members");
    EXPECT_EQ(members, core::Value(given)) << "the array given, not a copy";
    EXPECT_EQ(core::Registry::get(*atlas, "members"), members);
    given->push(core::Value(12));
    // The C++ member sees the 12 pushed after the atlas was made, so script and engine read the
    // same array.
    EXPECT_EQ(std::static_pointer_cast<Atlas>(atlas)->members, (std::vector<int>{4, 9, 12}));
}

// Both shapes are the same triangle with its points listed in opposite directions; whichever way
// the file lists them, the stored polygon has to wind the positive way.
TEST_F(GameModelTest, CollisionShapesAreScaledBy3Point1InPositiveWinding) {
    auto m = model(
        game(R"(<collisions><s id="4" pts="0,0#10,0#10,10"/><s id="5" pts="0,0#10,10#10,0"/></collisions>)"));
    for (int id : {4, 5}) {
        auto s = m->shape(id);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->m_vertexCount, 3);
        // The direction check takes a plain list of points, so just the three vertices in use are
        // copied out.
        std::vector<physics::P2Vec2> v(s->m_vertices.begin(), s->m_vertices.begin() + 3);
        EXPECT_TRUE(SpriteReader::CheckVertexDirection(v));
        for (auto& p : v) {
            // A coordinate of 10 becomes 10 * 3.1 = 31, compared with a small tolerance because
            // 3.1 has no exact binary form.
            EXPECT_TRUE(p.x == 0 || std::abs(p.x - 31) < 1e-9);
            EXPECT_TRUE(p.y == 0 || std::abs(p.y - 31) < 1e-9);
        }
    }
    // By name the table is the model's own: a polygon a script files there is the model's shape,
    // and an entry that is no polygon reads as none.
    const core::Value shapes = core::Registry::get(*m, "shapes");
    EXPECT_EQ(core::Registry::get(*m, "shapes"), shapes);
    shapes.as<core::IntMap>()->table.set(9, shapes.as<core::IntMap>()->table.get(4));
    shapes.as<core::IntMap>()->table.set(10, core::Value("no polygon"));
    EXPECT_EQ(m->shape(9), m->shape(4));
    EXPECT_FALSE(m->shape(10));
}

TEST_F(GameModelTest, AutotileFlagsAndRangesShareOneCornersRecord) {
    auto m = model(game(R"(<autotileFormats><f name="F" id="3" across="3" down="4">
        <c corners="0,0 1,0 0,1 1,1" flag="1,4-6,9"/><c corners="2,2 3,2 2,3 3,3" flag="255"/>
      </f></autotileFormats>)"));
    auto f = m->autotileFormats.get(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tilesAcross, 3);
    // Flags 0, 2, 3, 7, 8, 10.. have no entry: one shared variant (0, met first at flag 0).
    EXPECT_EQ(f->animIndex[0], 0);
    // The text "1,4-6,9" mixes single flags with a range whose ends both count, giving 1, 4, 5, 6
    // and 9. They all point to the second variant, as they share one corners record.
    for (int flag : {1, 4, 5, 6, 9}) EXPECT_EQ(f->animIndex[size_t(flag)], 1) << flag;
    EXPECT_EQ(f->animIndex[2], 0);
    EXPECT_EQ(f->animIndex[255], 2);
    // The default is the variant of flag 255, here the third one met.
    EXPECT_EQ(f->defaultAnimationIndex, 2);
    // Three variants: the one for flags without an entry and one for each of the two c elements.
    EXPECT_EQ(f->autotileArrayLength, 3);
    EXPECT_EQ(f->animCorners[1]->toString(),
              "TL: (x=0, y=0), TR: (x=1, y=0), BL: (x=0, y=1), BR: (x=1, y=1)");
}

// Variants are told apart by their corners and numbered as they are first met from flag 0 upwards,
// so 256 flags over 47 records give 47 variants.
TEST_F(GameModelTest, FortySevenDistinctCornersGiveFortySevenVariants) {
    std::vector<core::Ref<Corners>> table(256);
    std::vector<core::Ref<Corners>> distinct;
    // Only the first corner is set, with a different x for each record; the other three are null,
    // so the format must be built without reading them.
    for (int i = 0; i < 47; ++i)
        distinct.push_back(
            std::make_shared<Corners>(std::make_shared<platform::Point>(i, 0), nullptr, nullptr, nullptr));
    // The records repeat in turn, so flag 47 uses record 0 again and adds no variant.
    for (int v = 0; v < 256; ++v) table[size_t(v)] = distinct[size_t(v % 47)];
    AutotileFormat f("F", 1, 3, 4, table);
    EXPECT_EQ(f.autotileArrayLength, 47);
    EXPECT_EQ(f.animCorners[0], distinct[0]);
    // Flag 255 falls on record 255 - 5 * 47 = 20, and the variant number equals the record number
    // because they are met in that order.
    EXPECT_EQ(f.defaultAnimationIndex, 255 % 47);
}

TEST_F(GameModelTest, GameAttributesByElementName) {
    auto m = model(game(R"(<attributes>
        <number name="N" value="2.5"/><number name="Bad" value="abc"/><text name="T" value="hi"/>
        <bool name="B1" value="true"/><boolean name="B2" value="True"/><weird name="W" value="1"/>
        <list name="L"><i order="2" value="c"/><i order="0" value="a"/></list>
        <map name="M"><e key="k" value="v"/></map><text name="T" value="later"/></attributes>)"));
    auto& a = *m->gameAttributes;
    EXPECT_EQ(a.get("N").toFloat(), 2.5);
    // Text that is no number gives NaN instead of a failure or 0.
    EXPECT_TRUE(std::isnan(a.get("Bad").toFloat()));
    // When two attributes share a name, the later element wins.
    EXPECT_EQ(a.get("T").toText(), "later");
    EXPECT_TRUE(a.get("B1").toBool());
    EXPECT_FALSE(a.get("B2").toBool());
    // An element of an unknown kind is left out, without failing the read.
    EXPECT_FALSE(a.exists("W"));
    // Items are placed by their order value, not by their position in the file. Orders 2 and 0
    // leave place 1 unfilled, and it reads as null.
    EXPECT_EQ(a.get("L").toText(), "[a,null,c]");
    EXPECT_EQ(a.get("M").map()->get("k").toText(), "v");
}

TEST_F(GameModelTest, ReaderFailuresNameTheElement) {
    struct Case {
        std::string file, text;
    };
    // Each case pairs a game file with the exact failure text. The first two are written out in
    // full because the helper would supply the missing section and the root attributes. In the
    // range case 3-300 the failure names the upper end, and in the last two an order or ID above
    // 65535 is refused instead of a table being sized by it.
    std::vector<Case> cases = {
        {R"(<game name="T" width="1" height="1" awidth="1" aheight="1" scale="1"><collisions/><atlases/>
            <autotileFormats/><groups/><attributes/></game>)",
         "game is missing element cgroups"},
        {R"(<game width="1" height="1" awidth="1" aheight="1" scale="1"/>)",
         "game is missing attribute name"},
        {game(R"(<atlases><a id="1" name="A" members=""/></atlases>)"), "a is missing attribute start"},
        {game(
             R"(<autotileFormats><f name="F" id="1" across="1" down="1"><c corners="0,0 1,0 0,1 1,1" flag="3-300"/></f></autotileFormats>)"),
         "c of autotile format 1 names flag 300, outside 0 to 255"},
        {game(R"(<collisions><s id="1" pts="0,0#0,0"/></collisions>)"), "s 1 is not a polygon: \"0,0#0,0\""},
        {game(R"(<attributes><list name="L"><i order="99999999" value="x"/></list></attributes>)"),
         "i of list L has order 99999999, outside 0 to 65535"},
        {game(R"(<groups><g id="2000000000" name="Huge"/></groups>)"), "g 2000000000 has an ID above 65535"},
    };
    for (auto& c : cases) {
        // The data of an earlier case would otherwise still be held, and the new file would not be
        // read.
        Data::reset();
        setFiles(c.file);
        // The failure may arise while the data is loaded or while the model is built, so both
        // calls are inside. A case that does not fail returns an empty text and shows up as a
        // mismatch.
        EXPECT_EQ(failure([&] {
                      load();
                      GameModel::get();
                  }),
                  c.text);
    }
}

TEST_F(GameModelTest, ScenesComeFromTheSceneList) {
    setFiles(
        game(""), "<resources/>",
        R"(<scenes><s id="7" name="Loading"/><s id="7" name="Again"/><s id="21" name="Menu"/></scenes>)");
    load();
    auto m = GameModel::get();
    // The model starts without scenes; they are filled only by loadScenes.
    EXPECT_FALSE(m->scenes);
    m->loadScenes();
    ASSERT_TRUE(m->scenes);
    // Two entries share ID 7, so three elements give two scenes, and the later name replaces the
    // earlier one.
    EXPECT_EQ(m->scenes.size(), 2u);
    EXPECT_EQ(m->scenes.get(7)->name, "Again");
    // Once the scenes are made, the game data lets go of the scene list and the scene texts.
    EXPECT_TRUE(Data::instance->sceneListXML.isNull());
    EXPECT_FALSE(Data::instance->scenesXML);
}

TEST_F(GameModelTest, ReachableByName) {
    setFiles(game(R"(<cgroups><p g1="0" g2="3"/></cgroups>)"), "<resources/>",
             R"(<scenes><s id="7" name="L"/></scenes>)");
    load();
    auto m = GameModel::get();
    m->loadScenes();
    const char* cls = "com.plindex.models.GameModel";
    EXPECT_EQ(core::Registry::getStatic(cls, "PLAYER_ID").toInt(), 0);
    EXPECT_EQ(core::Registry::getStatic(cls, "INHERIT_ID").toInt(), -1000);
    // The first 23 characters reach into the fourth cell of row 0, enough to show that the pair 0
    // and 3 is set.
    EXPECT_EQ(core::Registry::getStatic(cls, "collisionMap").toText().substr(0, 23),
              "[[false,false,false,tru");
    EXPECT_EQ(core::Registry::get(*m, "groups").array()->length(), 5);
    auto partnersByName = core::Registry::get(*m, "groupsCollidesWith").as<core::IntMap>();
    ASSERT_TRUE(partnersByName);
    EXPECT_EQ(partnersByName->table.get(0).toText(), "[3]");
    auto scenes = core::Registry::get(*m, "scenes").as<core::IntMap>();
    ASSERT_TRUE(scenes);
    EXPECT_EQ(scenes->table.get(7).as<Scene>()->name, "L");
    EXPECT_EQ(core::Registry::get(*m, "collisionGroups").array()->length(), 1);
}

TEST_F(GameModelTest, ScriptChangesToItsTablesAreSeenOnTheNextRead) {
    setFiles(game(R"(<cgroups><p g1="0" g2="3"/></cgroups>)"), "<resources/>",
             R"(<scenes><s id="7" name="L"/></scenes>)");
    load();
    auto m = GameModel::get();
    m->loadScenes();
    core::Registry::get(*m, "groups").array()->push(core::Value(std::make_shared<GroupDef>(9, "Added")));
    EXPECT_EQ(core::Registry::get(*m, "groups").array()->length(), 6);
    // Five built-in groups fill places 0 to 4, so the added one is found at 5.
    EXPECT_EQ(m->groups[5]->name, "Added");  // and by the engine's own reads
    core::Registry::get(*m, "groupsCollidesWith").as<core::IntMap>()->table.get(0).array()->push(core::Value(9));
    // The list of group 0 held 3 from the file, and the 9 pushed by name follows it.
    EXPECT_EQ(partners(*m, 0), (std::vector<int>{3, 9}));
    for (const char* table : {"atlases", "scenes", "autotileFormats"}) {
        auto t = core::Registry::get(*m, table).as<core::IntMap>();
        ASSERT_TRUE(t) << table;
        // The marker is not of the type the table normally holds; that does no harm here, as the
        // check below only asks whether the key exists.
        t->table.set(99, core::Value("marker"));
        EXPECT_TRUE(core::Registry::get(*m, table).as<core::IntMap>()->table.exists(99)) << table;
    }
    core::Registry::get(*m, "collisionGroups").array()->clear();
    EXPECT_TRUE(m->collisionGroups.empty());

    // A cell of the collision table set through the arrays read by name is what the contact
    // filter and mask collision ask next.
    const char* cls = "com.plindex.models.GameModel";
    EXPECT_FALSE(GameModel::collides(2, 3));
    // This writes the single cell in row 2, column 3. Unlike a pair in the file it is not
    // mirrored, so 2 collides with 3 but 3 does not collide with 2.
    core::Registry::getStatic(cls, "collisionMap").array()->get(2).array()->set(3, true);
    EXPECT_TRUE(GameModel::collides(2, 3));
    EXPECT_FALSE(GameModel::collides(3, 2));
    EXPECT_EQ(core::Registry::getStatic(cls, "collisionMap").array()->get(2).toText(), "[false,false,false,true]");
    // A row a script replaced with something else answers false rather than failing.
    core::Registry::getStatic(cls, "collisionMap").array()->set(0, core::Value("no row"));
    // The file had set this pair to true, so the false answer comes from the replaced row.
    EXPECT_FALSE(GameModel::collides(0, 3));
}

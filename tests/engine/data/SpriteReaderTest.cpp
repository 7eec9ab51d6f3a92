// The sprite reader: animations, hit boxes, physics shapes from shape texts, vertex order, and
// the shared animation clocks.
#include <cmath>

#include "core/Registry.h"
#include "engine/data/DataFixture.h"
#include "engine/io/TilesetReader.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "engine/physics/PhysicsNatives.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"
#include "platform/xml/XmlNative.h"
#include "engine/io/SpriteReader.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/collision/Hitbox.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2FixtureDef.h"

using namespace plindex;
using datatest::DataFixture;
using physics::P2Vec2;

namespace {

// Builds small game resource texts in memory, loads them through the shared data fixture, and
// checks what the sprite reader makes of them. anim() writes an animation element, sprite() wraps
// such elements in a sprite with id 2, and the tests then inspect the loaded animations, hit boxes
// and fixture definitions. Other tests skip the loading and call the reader's static shape and
// vertex functions directly, or reach the same members by name through the registry. The sheet
// that anim() writes is 32 by 16 with two frames across and one down, so a frame is 16 by 16, the
// size the shape expectations are worked out from. Tests that load more than once call
// Data::reset() between the loads.
std::string anim(const std::string& id, const std::string& shapes, const std::string& extra = "",
                 const std::string& durations = "100") {
    return "<animation id=\"" + id +
           R"(" name="A" width="32" height="16" originx="8" originy="8" numframes="2" across="2" down="1" loop="true" sync="false" durations=")" +
           durations + "\" " + extra + ">" + shapes + "</animation>";
}

// Gives a polygon's corners as plain pairs so that a whole outline can be compared with ==.
// Coordinates are rounded to nine decimals because the scaling from pixels leaves binary fractions
// that need not equal a literal such as 0.8. A null shape, or one that is not a polygon, gives an
// empty list, so it fails against an expected outline instead of crashing.
std::vector<std::pair<double, double>> verts(const physics::P2Shape* s) {
    auto* p = dynamic_cast<const physics::P2PolygonShape*>(s);
    std::vector<std::pair<double, double>> out;
    if (!p) return out;
    for (int i = 0; i < p->m_vertexCount; ++i)
        out.emplace_back(std::round(p->m_vertices[size_t(i)].x * 1e9) / 1e9,
                         std::round(p->m_vertices[size_t(i)].y * 1e9) / 1e9);
    return out;
}

// Splits a shape text at its commas into the list of strings that createShape takes: "4,0,0"
// becomes "4", "0" and "0". Nothing is trimmed or dropped, so the number of pieces is the number
// of commas plus one.
std::vector<std::string> data(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(',', start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        // The last piece has no comma after it, so it is pushed before this test ends the loop.
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

}  // namespace

class SpriteReaderTest : public DataFixture {
protected:
    core::Ref<Sprite> sprite(const std::string& body, const std::string& attrs = "") {
        setFiles(datatest::kGame, R"(<resources><sprite id="2" name="S" width="16" height="16" )" + attrs +
                                      ">" + body + "</sprite></resources>");
        return load()->resource<Sprite>(2);
    }
};

// Durations are rounded down to a multiple of ten, not to the nearest: 105 gives 100 and 99 gives
// 90.
TEST_F(SpriteReaderTest, AnimationsAndFloorRoundedDurations) {
    auto s = sprite(anim("0", "", "", "105,99,0") + anim("3", "", "", ""));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->defaultAnimation, 0);
    auto a = s->animations.get(0);
    EXPECT_EQ(a->durations, (std::vector<int>{100, 90, 0}));
    EXPECT_EQ(a->framesAcross, 2);
    EXPECT_EQ(a->imgWidth, 32);
    // The parent is the sprite's resource id, 2 in the text that sprite() writes, not the
    // animation's own id.
    EXPECT_EQ(a->parentID, 2);
    EXPECT_EQ(s->animations.get(3)->durations, std::vector<int>{0});
    Data::reset();
    // The default is kept as written even though the sprite has no animation 4, so a user of
    // defaultAnimation must allow for a missing entry.
    EXPECT_EQ(sprite("", R"(defaultAnimation="4")")->defaultAnimation, 4);
}

// A shape can feed two maps: physicsShapes gets a fixture definition, while simpleShapes gets a
// hit box only for a polygon of four points. Both are keyed by the shape's id, which is 1
// throughout this test.
TEST_F(SpriteReaderTest, HitBoxesOnlyFromFourPointPolys) {
    auto box = [](const char* kind, const char* d, const char* sensor = "false") {
        return std::string("<") + kind + " id=\"1\" gid=\"4\" sensor=\"" + sensor + "\" data=\"" + d +
               R"(" density="1" fric="0" rest="0"/>)";
    };
    // The data text is a vertex count followed by x,y pairs. The first box has corners (2,3),
    // (12,3), (12,8) and (2,8), hence x 2, y 3, width 12 - 2 = 10 and height 8 - 3 = 5. Animations
    // 1 and 2 hold a triangle and a circle, and animation 3 a sensor with a fractional corner.
    auto s =
        sprite(anim("0", box("poly", "4,2,3,12,3,12,8,2,8")) + anim("1", box("poly", "3,2,3,12,3,12,8")) +
               anim("2", box("circle", "4,2,3")) + anim("3", box("poly", "4,2.7,3,12,3,12,8,2,8", "true")));
    auto h = s->animations.get(0)->simpleShapes.get(1);
    ASSERT_TRUE(h);
    EXPECT_EQ(std::make_tuple(h->_x, h->_y, h->_width, h->_height, h->groupID, h->solid),
              std::make_tuple(2, 3, 10, 5, 4, true));
    // The triangle and the circle leave no hit box, yet they must still reach the physics side
    // with a real shape.
    for (int id : {1, 2}) {
        EXPECT_TRUE(s->animations.get(id)->simpleShapes.empty()) << id;
        const auto* def = core::ConvOf<physics::P2FixtureDef*>::from(s->animations.get(id)->physicsShapes->table.get(1));
        EXPECT_TRUE(def && def->shape) << id;
    }
    auto sensorBox = s->animations.get(3)->simpleShapes.get(1);
    // Hit boxes are in whole pixels, so the corner at 2.7 is cut to 2 and not rounded to 3.
    EXPECT_EQ(sensorBox->_x, 2);
    // solid is the opposite of the sensor attribute.
    EXPECT_FALSE(sensorBox->solid);
}

// An element of an unknown kind, here a star, still gets a fixture definition under its id, but
// one without a shape. Code that walks physicsShapes therefore has to check the shape before using
// it.
TEST_F(SpriteReaderTest, FixtureDefinitionsCarryTheShapeAndMaterial) {
    auto s = sprite(anim(
        "0",
        R"(<poly id="1" gid="-1000" sensor="true" data="4,0,0,16,0,16,16,0,16" density="2" fric="0.5" rest="0.25"/>
                                 <star id="2" gid="3" sensor="false" data="1" density="1" fric="1" rest="1"/>)"));
    auto a = s->animations.get(0);
    // The map's value is kept in a local because the test looks at one definition in two ways:
    // through the typed pointer, and by property name on the object behind the value.
    const core::Value held = a->physicsShapes->table.get(1);
    const auto* def = core::ConvOf<physics::P2FixtureDef*>::from(held);
    ASSERT_TRUE(def);
    // The definition holds its shape, which reads back by name as that shape.
    ASSERT_TRUE(def->shape);
    EXPECT_EQ(core::ConvOf<const physics::P2Shape*>::from(core::Registry::get(*held.object(), "shape")), def->shape);
    EXPECT_EQ(def->density, 2);
    EXPECT_EQ(def->friction, 0.5);
    EXPECT_EQ(def->restitution, 0.25);
    EXPECT_TRUE(def->isSensor);
    EXPECT_EQ(def->groupID, -1000);
    const auto* none = core::ConvOf<physics::P2FixtureDef*>::from(a->physicsShapes->table.get(2));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->shape);
}

// Calls createShape directly, with the arguments after the texts being an x and y offset and then
// the frame's width and height. Ten pixels make one physics unit. Circles and plain polygons are
// placed around the centre of the frame, so in a 16 by 16 frame pixel 0 becomes (0 - 8) / 10 =
// -0.8.
TEST_F(SpriteReaderTest, ShapeTexts) {
    auto circle = SpriteReader::createShape("circle", data("4,0,0"), 0, 0, 16, 16);
    auto* c = dynamic_cast<physics::P2CircleShape*>(circle.shape.get());
    ASSERT_TRUE(c);
    // Radius 4 pixels gives 0.4. The centre at -0.4 fits 0 + 4 - 8 = -4 pixels: the text's 0,0
    // acts as the corner of the circle's bounding square, with the radius added to reach the
    // middle.
    EXPECT_DOUBLE_EQ(c->m_radius, 0.4);
    EXPECT_DOUBLE_EQ(c->m_p.x, -0.4);
    EXPECT_DOUBLE_EQ(c->m_p.y, -0.4);

    using V = std::vector<std::pair<double, double>>;
    EXPECT_EQ(
        verts(SpriteReader::createShape("poly", data("4,0,0,16,0,16,16,0,16"), 0, 0, 16, 16).shape.get()),
        (V{{-0.8, -0.8}, {0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}}));
    // The same square listed the other way round comes out reversed, starting from its last
    // corner: (16,0) is first and becomes (0.8, -0.8). The solid shape thus gets one winding
    // whichever way the text runs.
    EXPECT_EQ(
        verts(SpriteReader::createShape("poly", data("4,0,0,0,16,16,16,16,0"), 0, 0, 16, 16).shape.get()),
        (V{{0.8, -0.8}, {0.8, 0.8}, {-0.8, 0.8}, {-0.8, -0.8}}));
    // An 8 by 8 square in a 16 by 16 frame runs from -0.8 to 0, which shows that a plain polygon
    // is centred on the frame and not on its own bounds.
    EXPECT_EQ(verts(SpriteReader::createShape("poly", data("4,0,0,8,0,8,8,0,8"), 0, 0, 16, 16).shape.get()),
              (V{{-0.8, -0.8}, {0, -0.8}, {0, 0}, {-0.8, 0}}));
    // A region polygon is centred on its own box, less the offset (physics units).
    EXPECT_EQ(
        verts(SpriteReader::createShape("polyregion", data("4,10,10,30,10,30,20,10,20"), 1, 1).shape.get()),
        (V{{-1, -0.5}, {1, -0.5}, {1, 0.5}, {-1, 0.5}}));

    // A wireframe yields a closed loop of edges instead of a single shape. The points (0,0), (1,0)
    // and (0,1) give three edges, the last one running from (0,1) back to (0,0). Each edge also
    // knows its neighbours' points: the vertex before edge 0 is the last point of the list, so its
    // y is 1.
    auto wire = SpriteReader::createShape("wireframe", data("3,0,0,10,0,0,10"));
    ASSERT_EQ(wire.edges.size(), 3u);
    EXPECT_TRUE(wire.isWireframe);
    EXPECT_FALSE(wire.shape);
    EXPECT_DOUBLE_EQ(wire.edges[2]->m_v1->y, 1.0);
    EXPECT_DOUBLE_EQ(wire.edges[2]->m_v2->x, 0.0);
    EXPECT_DOUBLE_EQ(wire.edges[0]->m_v0->y, 1.0);
    EXPECT_TRUE(wire.edges[0]->m_hasVertex0 && wire.edges[0]->m_hasVertex3);
    EXPECT_DOUBLE_EQ(wire.width, 1.0);
    // With no vertices the size is -10000000 and not 0, so width and height mean something only
    // when there are edges.
    auto empty = SpriteReader::createShape("wireframe", data("0"));
    EXPECT_TRUE(empty.edges.empty());
    EXPECT_EQ(empty.width, -10000000);
    EXPECT_EQ(empty.height, -10000000);
    EXPECT_FALSE(SpriteReader::createShape("hexagon", data("1,2")).shape);
}

// CheckVertexDirection returns true when the order needs no change, and that includes lists with
// no direction at all, such as points on one line or fewer than three points.
TEST_F(SpriteReaderTest, VertexDirection) {
    std::vector<P2Vec2> collinear{P2Vec2(0, 0), P2Vec2(1, 1), P2Vec2(2, 2)};
    EXPECT_TRUE(SpriteReader::CheckVertexDirection(collinear));
    std::vector<P2Vec2> clockwise{P2Vec2(0, 0), P2Vec2(0, 1), P2Vec2(1, 1), P2Vec2(1, 0)};
    // False here tells that the list was in the wrong order on entry, not that the call failed.
    // The vector is reversed in place, so its first corner is now (1,0) and its last (0,0), and
    // the check that follows passes.
    EXPECT_FALSE(SpriteReader::EnsureCorrectVertexDirection(clockwise));
    EXPECT_EQ(clockwise[0].x, 1);
    EXPECT_EQ(clockwise[3].x, 0);
    EXPECT_TRUE(SpriteReader::CheckVertexDirection(clockwise));
    std::vector<P2Vec2> two{P2Vec2(0, 0), P2Vec2(5, 0)};
    EXPECT_TRUE(SpriteReader::CheckVertexDirection(two));
}

// The readers' members by name: elements and vertex lists are handles, and the vertex functions
// change the script's own vectors.
TEST_F(SpriteReaderTest, ReadersByName) {
    using core::Registry;
    using core::Value;
    load();
    // Parses a text and wraps its first element as a script value, the form in which the by-name
    // reader methods take elements.
    auto element = [](const std::string& text) {
        return core::Conv<platform::XmlElement>::to(platform::XmlDocument::parse(text, "r.xml").firstElement());
    };
    Value reader(Registry::create("com.plindex.io.SpriteReader"));
    const Value spriteXml = element(R"(<sprite width="16" height="16">)" +
                                    anim("0", R"(<poly id="1" gid="2" sensor="false" data="4,0,0,16,0,16,16,0,16" density="2" fric="0.5" rest="0"/>)") +
                                    "</sprite>");
    EXPECT_EQ(Registry::get(*spriteXml.object(), "name"), Value("sprite"));
    const Value read[] = {Value(2), Value(-1), Value("sprite"), Value("S"), spriteXml};
    auto sprite = Registry::call(*reader.object(), "read", read).as<Sprite>();
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->animations.get(0));

    const Value animXml = element(anim("4", R"(<poly id="1" gid="2" sensor="false" data="4,0,0,16,0,16,16,0,16" density="2" fric="0.5" rest="0"/>)"));
    // The owning sprite is passed along with the element, unlike in the call to read, where the
    // sprite is the result.
    const Value readAnim[] = {animXml, Value(sprite)};
    auto animation = Registry::call(*reader.object(), "readAnimation", readAnim).as<Animation>();
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->animID, 4);
    // The two numbers are the size of one frame, 32 / 2 by 16 / 1, not that of the whole sheet.
    const Value shapesArgs[] = {animXml, Value(16), Value(16)};
    EXPECT_EQ(Registry::call(*reader.object(), "readSimpleShapes", shapesArgs).as<core::IntMap>()->table.size(), 1u);
    Value def = Registry::call(*reader.object(), "readShapes", shapesArgs).as<core::IntMap>()->table.get(1);
    EXPECT_EQ(Registry::get(*def.object(), "density"), Value(2.0));
    EXPECT_FALSE(Registry::get(*def.object(), "shape").isNull());

    const char* cls = "com.plindex.io.SpriteReader";
    auto texts = core::Array::make({Value("4"), Value("0"), Value("0"), Value("0"), Value("16"), Value("16"),
                                    Value("16"), Value("16"), Value("0")});
    const Value poly[] = {Value("poly"), Value(texts), Value(0), Value(0), Value(16), Value(16)};
    EXPECT_FALSE(Registry::callStatic(cls, "createShape", poly).isNull());
    texts = core::Array::make({Value("3"), Value("0"), Value("0"), Value("10"), Value("0"), Value("0"), Value("10")});
    // The offset and frame arguments are left out, so the by-name call has to fill in the same
    // defaults as the C++ one.
    const Value wire[] = {Value("wireframe"), Value(texts)};
    auto frame = Registry::callStatic(cls, "createShape", wire).as<core::IntMap>();
    ASSERT_TRUE(frame);
    // By name, a wireframe comes back as a map and not as a shape: key 0 holds the array of edges
    // and key 1 the width in physics units. An unknown kind gives null instead of a map.
    EXPECT_EQ(frame->table.get(0).array()->length(), 3);
    EXPECT_EQ(frame->table.get(1), Value(1.0));
    const Value unknown[] = {Value("hexagon"), Value(core::Array::make())};
    EXPECT_TRUE(Registry::callStatic(cls, "createShape", unknown).isNull());

    // Clockwise corners: reversed in place, the handles stay where they are.
    auto vec = [](double x, double y) { return core::Conv<P2Vec2>::to(P2Vec2(x, y)); };
    auto list = core::Array::make({vec(0, 0), vec(0, 1), vec(1, 1), vec(1, 0)});
    // Kept from before the call to show what the reversal moves. The list still has this same
    // handle at index 0 afterwards, but its x has gone from 0 to 1: the coordinates change places
    // between the vectors, so a script holding one of them sees the new values.
    const Value first = list->get(0);
    const Value vertices[] = {Value(list)};
    EXPECT_EQ(Registry::callStatic(cls, "EnsureCorrectVertexDirection", vertices), Value(false));
    EXPECT_EQ(list->get(0), first);
    EXPECT_EQ(Registry::get(*first.object(), "x"), Value(1.0));
    EXPECT_EQ(Registry::callStatic(cls, "CheckVertexDirection", vertices), Value(true));
    EXPECT_EQ(Registry::callStatic(cls, "getWidth", vertices), Value(1.0));
    EXPECT_EQ(Registry::callStatic(cls, "getHeight", vertices), Value(1.0));

    Value tiles(Registry::create("com.plindex.io.TilesetReader"));
    auto set = std::make_shared<Tileset>(1, -1, "T", 2, 1, 8, 8, std::vector<core::Ref<Tile>>{});
    // Tile durations follow the same rounding down to tens as animation durations: 35 becomes 30.
    const Value readTile[] = {element(R"(<tile id="3" collision="-1" data="" frames="1" durations="35,10"/>)"), Value(set)};
    auto tile = Registry::call(*tiles.object(), "readTile", readTile).as<Tile>();
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->durations, (std::vector<int>{30, 10}));
}

// Messages name the shape's kind and id and its animation. A polygon reports the count it
// declares, so "4,1,1" is said to have 4 vertices although only one pair follows. The 1e12
// wireframe has no vertices after its count, yet the count is what gets reported, so the limit of
// 1024 is applied before any vertex is looked for. Vertex numbers start at 0: "3,0,0,10,0" lacks
// the third pair, called vertex 2.
TEST_F(SpriteReaderTest, BadShapesAreReportedWithTheirElement) {
    for (const auto& [badShape, text] : std::vector<std::pair<std::string, std::string>>{
             {R"(<poly id="7" gid="0" sensor="false" data="2,1,1,1,1" density="1" fric="0" rest="0"/>)",
              "poly 7 of animation 0: is not a polygon (2 vertices)"},
             {R"(<poly id="7" gid="0" sensor="false" data="4,1,1" density="1" fric="0" rest="0"/>)",
              "poly 7 of animation 0: is not a polygon (4 vertices)"},
             {R"(<wireframe id="7" gid="0" sensor="false" data="1e12" density="1" fric="0" rest="0"/>)",
              "wireframe 7 of animation 0: declares 1e12 vertices, more than 1024"},
             {R"(<wireframe id="7" gid="0" sensor="false" data="3,0,0,10,0" density="1" fric="0" rest="0"/>)",
              "wireframe 7 of animation 0: vertex 2 is not a pair of numbers"},
             {R"(<circle id="7" gid="0" sensor="false" data="4" density="1" fric="0" rest="0"/>)",
              "circle 7 of animation 0: is not a circle (radius and centre must be numbers, in a frame of "
              "some "
              "size)"},
             {R"(<circle id="7" gid="0" sensor="false" data="x,0,0" density="1" fric="0" rest="0"/>)",
              "circle 7 of animation 0: is not a circle (radius and centre must be numbers, in a frame of "
              "some "
              "size)"},
         }) {
        Data::reset();
        // A plain name for the lambda: clang 14 does not capture structured bindings.
        const std::string& shape = badShape;
        EXPECT_EQ(failure([&] { sprite(anim("0", shape)); }), text);
    }
}

// A hit box whose width or height no int holds is an error of the file, at the box's element;
// one at the very end of the range is read.
TEST_F(SpriteReaderTest, HitBoxesOfNoIntSizeAreReportedWithTheirFile) {
    // The spans do not fit the type of the corners: 2147483647 - (-2147483648) is 4294967295, and
    // from -1 it is 2147483648, just one too many. The difference therefore has to be taken in a
    // wider type before it is compared with the limit. The last case starts at 0 and spans exactly
    // 2147483647, so it must load.
    const std::pair<const char*, std::string> cases[] = {
        {"4,-2147483648,0,2147483647,0,2147483647,8,-2147483648,8",
         "poly 7 of animation 0: is 4294967295 pixels wide, more than 2147483647"},
        {"4,0,-2147483648,8,-2147483648,8,2147483647,0,2147483647",
         "poly 7 of animation 0: is 4294967295 pixels high, more than 2147483647"},
        {"4,-1,0,2147483647,0,2147483647,8,-1,8",
         "poly 7 of animation 0: is 2147483648 pixels wide, more than 2147483647"},
        // Texts past 32 bits keep their low bits: 2147483648 reads as -2147483648.
        {"4,2147483648,0,2147483647,0,2147483647,8,2147483648,8",
         "poly 7 of animation 0: is 4294967295 pixels wide, more than 2147483647"},
        {"4,0,0,2147483647,0,2147483647,2147483647,0,2147483647", ""},
    };
    for (const auto& [boxData, text] : cases) {
        Data::reset();
        const std::string box = std::string(R"(<poly id="7" gid="0" sensor="false" data=")") + boxData +
                                R"(" density="1" fric="0" rest="0"/>)";
        // Stays empty unless loading throws, so one comparison after the try covers both the
        // failing cases and the one that must load.
        std::string where;
        try {
            auto s = sprite(anim("0", box));
            const auto h = s->animations.get(0)->simpleShapes.get(7);
            ASSERT_TRUE(h) << boxData;
            EXPECT_EQ(std::make_pair(h->_width, h->_height), std::make_pair(2147483647, 2147483647));
        } catch (const platform::XmlError& e) {
            where = e.describe();
        }
        EXPECT_EQ(where, text.empty() ? "" : "assets/data/resources.xml:1: " + text) << boxData;
    }
}

// An animation gives at most 65535 frames, counted or listed (the engine makes a tile for each
// counted frame when it makes an actor, and steps through the listed ones): more is an error of
// the file at the element, as for a background's list. At the cap, and below 0, it is read as
// before; the durations need not match the count.
TEST_F(SpriteReaderTest, FrameCountsPastTheCapAreReportedWithTheirFile) {
    // Builds a durations text of n entries, with n at least 1 because the first is written before
    // the loop.
    auto listOf = [](int n) {
        std::string out = "10";
        for (int i = 1; i < n; ++i) out += ",10";
        return out;
    };
    auto animation = [](const std::string& numframes, const std::string& durations) {
        return R"(<sprite id="2" name="S" width="16" height="16"><animation id="0" name="A" width="32" )"
               R"(height="16" originx="8" originy="8" numframes=")" +
               numframes + R"(" across="2" down="1" loop="true" sync="false" durations=")" + durations +
               R"("/></sprite>)";
    };
    // For a case that expects no error, frames and listed are the values to find in the animation.
    // They are separate because numframes and the durations list are read independently: the last
    // case keeps a count of -1 beside two durations.
    struct Case {
        std::string element, error;
        int frames = 0;
        size_t listed = 0;  ///< what a sprite read holds
    };
    // The limit is tried on both sides, 65536 refused and 65535 accepted, and separately for the
    // declared count and for the listed durations. In the third case the count is a harmless 2, so
    // only the length of the list can cause the error.
    const Case cases[] = {
        {animation("2000000000", "100"),
         "animation 0 of sprite 2: declares 2000000000 frames, more than 65535"},
        {animation("65536", "100"), "animation 0 of sprite 2: declares 65536 frames, more than 65535"},
        {animation("2", listOf(65536)), "animation 0 of sprite 2: lists 65536 frames, more than 65535"},
        {R"(<background id="5" name="B" dx="0" dy="0" xpf="0" ypf="0" numframes="2" durations=")" +
             listOf(65536) + R"(" repeats="false"/>)",
         "background 5: lists 65536 frames, more than 65535"},
        {animation("65535", listOf(65535)), "", 65535, 65535},
        {animation("-1", "100,100"), "", -1, 2},
    };
    for (const Case& c : cases) {
        Data::reset();
        // The loop variable is a reference into the array, so subtracting the array's start gives
        // the index of the case for failure messages.
        const std::string head = "case " + std::to_string(&c - cases);
        setFiles(datatest::kGame, "<resources>" + c.element + "</resources>");
        std::string where;
        try {
            auto d = load();
            if (auto s = d->resource<Sprite>(2)) {
                const auto a = s->animations.get(0);
                ASSERT_TRUE(a) << head;
                EXPECT_EQ(std::make_pair(a->frameCount, a->durations.size()),
                          std::make_pair(c.frames, c.listed))
                    << head;
            }
        } catch (const platform::XmlError& e) {
            where = e.describe();
        }
        EXPECT_EQ(where, c.error.empty() ? "" : "assets/data/resources.xml:1: " + c.error) << head;
    }
}

// Looping animations advance on a shared clock driven by updateAll, so users of one animation see
// the same frame. The list behind it is static, so the exact count also needs nothing left there
// by earlier tests.
TEST_F(SpriteReaderTest, SharedClockOfLoopingAnimations) {
    auto s = sprite(
        anim("0", "", "", "100,50") + anim("1", "", R"(loop2="x")", "100") +
        R"(<animation id="2" name="B" width="48" height="16" originx="0" originy="0" numframes="3" across="3" down="1" loop="false" sync="true" durations="20,20,20"/>)");
    EXPECT_EQ(Animation::allAnimations.size(), 2u);  // animations 0 and 1 (two frames, looping)
    auto a = s->animations.get(0);
    int changedAt = 0;
    for (int step = 1; step <= 11; ++step) {
        Animation::updateAll(10);
        if (a->sharedFrameIndex == 1 && !changedAt) changedAt = step;
    }
    // A frame gives way only once the timer is greater than its duration. After ten steps the
    // timer is 100, equal to frame 0's duration, and nothing changes; the eleventh makes it 110,
    // and the 10 left over carries into frame 1.
    EXPECT_EQ(changedAt, 11);
    EXPECT_DOUBLE_EQ(a->sharedTimer, 10);
    // Frame 1 lasts 50. Starting from the 10 left over, four steps reach 50 and the fifth 60,
    // which passes the duration and wraps the index to 0.
    for (int step = 0; step < 5; ++step) Animation::updateAll(10);
    EXPECT_EQ(a->sharedFrameIndex, 0);

    auto once = s->animations.get(2);
    // Animation 2 is not in the shared list, so it is updated directly. The 600 passed in is far
    // more than its three frames of 20, and without looping it stops on the last frame, index 2.
    for (int i = 0; i < 20; ++i) once->update(30);
    EXPECT_EQ(once->sharedFrameIndex, 2);
}

// The scene file: root facts, placed actors, behaviour values, atlases, regions, terrain regions,
// joints and outlines.
#include <algorithm>
#include <cmath>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/scene/SceneFixture.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XmlError.h"

using namespace plindex;
using scenetest::SceneXml;

namespace {
// Adds nothing to the shared fixture. Tests fill in parts of a SceneXml, parse it with read() and
// inspect the Scene; those that load into an existing scene call loadFrom() themselves.
class SceneFileTest : public scenetest::SceneFixture {};

// Builds a placed actor of type 3. The given attributes are appended to the fixed ones, so they
// must not repeat x, y, z, a, group or id: XML forbids an attribute twice. Group 9 differs from
// the type's group 4, which shows whose group is used.
std::string actor(const std::string& attrs) {
    return R"(<a x="10" y="20" z="0" a="90" group="9" id="3" )" + attrs + "/>";
}

/// Bounding half-sizes of a polygon shape, physics units.
std::pair<double, double> halfSize(const physics::P2Shape& s) {
    // The cast is unchecked, so callers must pass a polygon.
    auto& p = static_cast<const physics::P2PolygonShape&>(s);
    // The limits start inverted so that the first vertex replaces all four.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (int i = 0; i < p.m_vertexCount; ++i) {
        x0 = std::min(x0, p.m_vertices[size_t(i)].x), x1 = std::max(x1, p.m_vertices[size_t(i)].x);
        y0 = std::min(y0, p.m_vertices[size_t(i)].y), y1 = std::max(y1, p.m_vertices[size_t(i)].y);
    }
    // Taking the difference removes the shape's offset, so the result is the same wherever the
    // vertices lie. A box of 40 by 20 pixels gives (2, 1).
    return {(x1 - x0) / 2, (y1 - y0) / 2};
}
}  // namespace

TEST_F(SceneFileTest, RootFactsAndTheEventSheet) {
    SceneXml xml;
    // Event sheet 12 has no snippet element of its own, and gravy is deliberately not a number.
    xml.root = R"(width="500" height="330" tilew="32" tileh="32" gravx="0.5" gravy="x" eventsnippetid="12")";
    xml.snippets = R"(<snippet id="8" enabled="true"/>)";
    auto s = read(xml);
    EXPECT_EQ(s->sceneWidth, 500);
    EXPECT_EQ(s->sceneHeight, 330);
    // Only whole tiles count: 500 / 32 = 15.6 gives 15 columns and 330 / 32 = 10.3 gives 10 rows.
    EXPECT_EQ(s->numCols(), 15);
    EXPECT_EQ(s->numRows(), 10);
    EXPECT_DOUBLE_EQ(s->gravityX, 0.5);
    EXPECT_TRUE(std::isnan(s->gravityY)) << "a float without a number reads as NaN";
    EXPECT_EQ(s->eventID, 12);
    ASSERT_TRUE(s->behaviorValues->get("8").as<BehaviorInstance>());
    // The event sheet gets an instance under its own ID, next to snippet 8 from the file.
    auto ev = s->behaviorValues->get("12").as<BehaviorInstance>();
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->behaviorID, 12);

    xml.root = R"(width="96" height="64" tilew="32" tileh="32" gravx="0" gravy="0" eventsnippetid="-1")";
    // Loading into the same scene object is what shows which values a second load replaces and
    // which it leaves.
    s->loadFrom(xml.text(), "f.xml", nullptr);
    EXPECT_EQ(s->eventID, -1);
    EXPECT_FALSE(s->behaviorValues->exists("-1"));
    xml.root = R"(width="96" height="64" tilew="32" tileh="32" gravx="0" gravy="0")";
    s->loadFrom(xml.text(), "f.xml", nullptr);
    EXPECT_EQ(s->eventID, -1) << "a file without the attribute keeps the earlier value";
    // Snippet 8 alone: the entry for sheet 12 from the first load is gone, since the table is
    // rebuilt and not added to.
    EXPECT_EQ(s->behaviorValues->size(), 1u);
}

TEST_F(SceneFileTest, MissingPartsAreTheReadersErrors) {
    SceneXml xml;
    xml.root = R"(width="96" height="64" tilew="32" gravx="0" gravy="0")";
    // Caught by hand instead of with EXPECT_THROW because both the message and the file name are
    // checked.
    try {
        read(xml);
        FAIL() << "no error";
    } catch (const platform::XmlError& e) {
        EXPECT_STREQ(e.what(), "scene is missing attribute tileh");
        EXPECT_EQ(e.file(), "assets/data/scene-1.xml");
    }
    // Text that is not well-formed XML ends in the same error type as a missing attribute.
    EXPECT_THROW(std::make_shared<Scene>(1, "S")->loadFrom("<scene", "f.xml", nullptr), platform::XmlError);

    // A background layer naming a resource of another kind (the tile set) is the file's error.
    xml = SceneXml();
    xml.layers = R"(<background id="7" name="Back" order="0" scrollFactorX="0" scrollFactorY="0" opacity="100" )"
                 R"(blendMode="normal" rid="4" customScrollFactor="false"/>)";
    try {
        read(xml);
        FAIL() << "no error";
    } catch (const platform::XmlError& e) {
        EXPECT_STREQ(e.what(), "resource 4 is not an image background");
        EXPECT_EQ(e.file(), "assets/data/scene-1.xml");
    }
}

TEST_F(SceneFileTest, Atlases) {
    // The rows cover, in order: no element, which retains; "true", where the member list is
    // ignored; "false", where blank entries and 0 are dropped, so "3,,5,0" gives 3 and 5; an empty
    // list; and "True", which does not count as true because case matters, with the repeated 5
    // kept.
    struct Case {
        std::string element;
        bool retains;
        std::vector<int> atlases;
    } cases[] = {
        {"", true, {}},
        {R"(<atlases retainAtlases="true" members="3"/>)", true, {}},
        {R"(<atlases retainAtlases="false" members="3,,5,0"/>)", false, {3, 5}},
        {R"(<atlases retainAtlases="false" members=""/>)", false, {}},
        {R"(<atlases retainAtlases="True" members="5,5"/>)", false, {5, 5}},
    };
    for (auto& c : cases) {
        SceneXml xml;
        xml.atlases = c.element;
        auto s = read(xml);
        EXPECT_EQ(s->retainsAtlases, c.retains) << c.element;
        EXPECT_EQ(s->atlases, c.atlases) << c.element;
    }
}

TEST_F(SceneFileTest, PlacedActors) {
    SceneXml xml;
    // IDs 1, 2, 4, 1, 5 and 6 here, and 7 below. Number 5 names a resource that is no actor type,
    // 7 names an unknown one, and the second 1 takes the place of the first, which leaves 1, 2, 4
    // and 6.
    xml.actors = actor(R"(aid="1" c="false" sx="0" sy="2")") + actor(R"(aid="2" c="false" sx="3")") +
                 actor(R"(aid="4" c="false")") + actor(R"(aid="1" c="false" sx="2" sy="0.5")") + R"(<a aid="5" x="0" y="0" z="0" a="0" group="0" id="6" c="false"/>)" +
                 R"(<a aid="6" x="0" y="0" z="2" a="0" group="0" id="3" c="true"><snippets><snippet id="8" enabled="true"/></snippets></a>)";
    xml.actors += R"(<a aid="7" x="0" y="0" z="0" a="0" group="0" id="777" c="false"/>)";
    // Cleared so that the check below sees messages from this read alone.
    log.clear();
    auto s = read(xml);
    EXPECT_EQ(s->actors->size(), 4u) << "the resource that is no actor type is left out, as is the unknown type";
    EXPECT_TRUE(log.texts().empty()) << "both are left out without a message";
    auto later = s->actors->get(1);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->scaleX, 2) << "a later element with the same ID replaces the earlier";
    EXPECT_EQ(later->groupID, 4) << "the type's group, not the element's";
    EXPECT_EQ(later->angle, 90);
    EXPECT_EQ(later->actorType->ID, 3);
    EXPECT_FALSE(later->isCustomized);
    EXPECT_FALSE(later->behaviorValues);
    EXPECT_EQ(s->actors->get(2)->scaleX, 3) << "sy missing: sx kept";
    EXPECT_EQ(s->actors->get(2)->scaleY, 1);
    EXPECT_EQ(s->actors->get(4)->scaleX, 1);
    // The one element with c="true": its snippets become behaviour values of its own, while the
    // uncustomised actor 1 has none.
    auto custom = s->actors->get(6);
    ASSERT_TRUE(custom && custom->behaviorValues);
    EXPECT_TRUE(custom->behaviorValues->exists("8"));

    // Read on its own, because in the file above this element was replaced by the later one with
    // ID 1. Here sy is 2 in the file and still comes out as 1.
    xml.actors = actor(R"(aid="1" c="false" sx="0" sy="2")");
    s = read(xml);
    EXPECT_EQ(s->actors->get(1)->scaleX, 1) << "a scale of 0 on either axis makes both 1";
    EXPECT_EQ(s->actors->get(1)->scaleY, 1);
    // Claiming customisation makes the snippets element required, so its absence is an error and
    // not an empty set.
    xml.actors = actor(R"(aid="1" c="true")");
    EXPECT_THROW(read(xml), platform::XmlError) << "customised without snippets";
}

// By name, as the reader does it: the decomposer hands each convex piece to the scene's callback,
// which appends one polygon per piece to the scene's working shapes.
TEST_F(SceneFileTest, ByNameTheDecomposersPiecesBecomePolygonShapes) {
    auto s = read(SceneXml());
    using Args = std::vector<core::Value>;
    // Points are made through the registry as well, so that no step of the route relies on the C++
    // types.
    auto point = [](double x, double y) { return core::Value(core::Registry::create("platform.geom.Point", Args{x, y})); };
    // 32 pixels are 3.2 physics units, hence the half-size of 1.6 expected below.
    const core::Value square = core::Value(
        core::Array::make({point(0, 0), point(32, 0), point(32, 32), point(0, 32)}));
    // The corner at (32, 32) turns inward, so no single convex polygon can cover this outline.
    const core::Value lShape = core::Value(core::Array::make(
        {point(0, 0), point(64, 0), point(64, 32), point(32, 32), point(32, 64), point(0, 64)}));
    for (const char* callback : {"addPolygonRegion", "addPolygonTerrain"}) {
        SCOPED_TRACE(callback);
        // Both callbacks append to the same list; without clearing it, the second round would
        // start with the shapes of the first.
        s->shapeList.clear();
        // The decomposer object is itself the piece passed to the callback. The square is convex
        // already, so it can be handed over without decomposing.
        const core::Value piece(core::Registry::create("com.plindex.utils.PolyDecompBayazit", Args{square}));
        core::Registry::call(*s, callback, Args{piece});
        ASSERT_EQ(s->shapeList.size(), 1u);
        ASSERT_TRUE(std::dynamic_pointer_cast<physics::P2PolygonShape>(s->shapeList[0]));
        EXPECT_EQ(halfSize(*s->shapeList[0]), std::make_pair(1.6, 1.6));

        const core::Value whole(core::Registry::create("com.plindex.utils.PolyDecompBayazit", Args{lShape}));
        // Reading the callback by name yields a function value, which decompose() calls for each
        // piece it finds.
        core::Registry::call(*whole.object(), "decompose", Args{core::Registry::get(*s, callback)});
        // The square's polygon is still in the list, so at least two more from the L make three.
        EXPECT_GE(s->shapeList.size(), 3u) << "one polygon per convex piece of the L";
        EXPECT_THROW(core::Registry::call(*s, callback, Args{core::Value()}), core::ScriptError);
    }
}

// With physics a region carries shapes in physics units; without it there are no shapes, just
// bounds in pixels.
TEST_F(SceneFileTest, RegionsWithAndWithoutPhysics) {
    SceneXml xml;
    xml.regions = R"(<r type="box" id="1" name="Box" x="100" y="50" w="40" h="20"/>
        <r type="circle" id="2" name="C" x="0" y="0" rad="16"/>
        <r type="poly" id="3" name="L" x="0" y="0" w="64" h="64" pts="6,0,0,64,0,64,32,32,32,32,64,0,64"/>
        <r type="poly" id="4" name="NoPoints" x="0" y="0" w="40" h="20"/>
        <r type="box" id="2" name="Again" x="0" y="0" w="10" h="10"/>)";
    auto s = read(xml);
    // Five elements but four entries: the last box reuses ID 2 and replaces the circle.
    ASSERT_EQ(s->regions->size(), 4u);
    auto box = s->regions->get(1);
    // The record keeps the corner, 100 / 10 = 10. The box's centre would be at 12.
    EXPECT_DOUBLE_EQ(box->x, 10);
    EXPECT_DOUBLE_EQ(box->y, 5);
    ASSERT_EQ(box->shapeList().size(), 1u);
    EXPECT_EQ(box->shape, box->shapeList()[0]);
    EXPECT_EQ(halfSize(*box->shape), std::make_pair(2.0, 1.0));
    EXPECT_EQ(s->regions->get(2)->name, "Again");
    // The points form an L, which one convex polygon cannot represent, so the region holds several
    // shapes.
    auto concave = s->regions->get(3);
    EXPECT_GE(concave->shapeList().size(), 2u) << "one polygon per convex piece";
    for (auto& piece : concave->shapeList()) EXPECT_TRUE(std::dynamic_pointer_cast<physics::P2PolygonShape>(piece));
    // A polygon without points falls back to a box built from w and h.
    auto noPoints = s->regions->get(4);
    ASSERT_EQ(noPoints->shapeList().size(), 1u);
    EXPECT_EQ(halfSize(*noPoints->shape), std::make_pair(2.0, 1.0)) << "half-sizes in physics units, not pixels";

    // The circle is read alone because in the file above its ID was taken over by a box.
    xml.regions = R"(<r type="circle" id="2" name="C" x="0" y="0" rad="16"/>)";
    auto circle = read(xml)->regions->get(2);
    auto c = std::dynamic_pointer_cast<physics::P2CircleShape>(circle->shape);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->m_radius, 1.6);

    // Set before reading, since it is the reader that decides between shapes and plain bounds.
    Engine::NO_PHYSICS = true;
    xml.regions = R"(<r type="box" id="1" name="Box" x="100" y="50" w="40" h="20"/>
        <r type="round" id="2" name="C" x="0" y="0" rad="16"/>)";
    xml.terrain = R"(<w x="0" y="0" pts="3,0,0,10,0,0,10"/>)";
    s = read(xml);
    box = s->regions->get(1);
    EXPECT_TRUE(box->shapeList().empty());
    EXPECT_FALSE(box->shape);
    // The position is still converted to physics units even without physics, while the bounds
    // below stay in pixels.
    EXPECT_DOUBLE_EQ(box->x, 10);
    ASSERT_TRUE(box->simpleBounds);
    EXPECT_EQ(box->simpleBounds->width, 40);
    EXPECT_EQ(box->simpleBounds->height, 20);
    // "round" is neither of the type names used above, yet the bounds come from rad: 2 * 16 = 32.
    EXPECT_EQ(s->regions->get(2)->simpleBounds->width, 32);
    // The file does contain an outline of three points; without physics it is not kept.
    EXPECT_TRUE(s->wireframes.empty());
}

TEST_F(SceneFileTest, TerrainRegionsJointsAndOutlines) {
    SceneXml xml;
    xml.terrainRegions = R"(<t type="box" id="1" name="T" group="3" x="0" y="0" w="40" h="20" r="255" g="128" b="0"/>
        <t type="circle" id="2" name="C" group="0" x="0" y="0" rad="16" r="0" g="0" b="0"/>)";
    // The element's name selects the joint type. The rope is not supported: it is logged and
    // skipped, and the joints after it are still read, which leaves three of the four.
    xml.joints = R"(<HINGE_JOINT id="1" a1="2" a2="-1" collide="false" limit="true" motor="false" lower="-1" upper="1" torque="5" speed="2"/>
        <ROPE_JOINT id="2" a1="2" a2="3" collide="true"/>
        <SLIDING_JOINT id="3" a1="2" a2="3" collide="true" limit="false" motor="true" lower="0" upper="4" force="7" speed="1" x="0" y="1"/>
        <STICK_JOINT id="4" a1="2" a2="3" collide="false" damping="0.5" freq="4"/>)";
    xml.terrain = R"(<w x="10" y="20" pts="4,0,0,30,0,30,10,0,10"/>)";
    auto s = read(xml);
    auto t = s->terrainRegions->get(1);
    // The components are packed as red, green, blue: 255, 128, 0 gives FF, 80, 00.
    EXPECT_EQ(t->fillColor, 0xFF8000);
    // Terrain regions take the group written in the file, unlike placed actors, which take their
    // type's.
    EXPECT_EQ(t->groupID, 3);
    EXPECT_EQ(halfSize(*t->shape), std::make_pair(2.0, 1.0));
    EXPECT_TRUE(std::dynamic_pointer_cast<physics::P2CircleShape>(s->terrainRegions->get(2)->shape));

    auto lines = log.texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Scene:558: Error: unsuppported joint type: ROPE_JOINT"), 1);
    ASSERT_EQ(s->joints->size(), 3u);
    // Each is the definition of its type, carrying the file's values as written.
    auto hinge = std::dynamic_pointer_cast<physics::P2RevoluteJointDef>(s->joints->get(1));
    ASSERT_TRUE(hinge);
    EXPECT_EQ(hinge->type, physics::P2Joint::e_revoluteJoint);
    EXPECT_TRUE(hinge->enableLimit);
    EXPECT_FALSE(hinge->enableMotor);
    EXPECT_EQ(hinge->actor1, 2);
    EXPECT_EQ(hinge->actor2, -1);
    // Limits and torque are copied without conversion; the pixel scale is not applied to them.
    EXPECT_EQ(hinge->lowerAngle, -1);
    EXPECT_EQ(hinge->maxMotorTorque, 5);
    // The file has no such attribute, so this is what the definition starts with.
    EXPECT_EQ(hinge->referenceAngle, 0);
    auto slide = std::dynamic_pointer_cast<physics::P2LineJointDef>(s->joints->get(3));
    ASSERT_TRUE(slide);
    EXPECT_TRUE(slide->collideConnected);
    EXPECT_EQ(slide->upperTranslation, 4);
    EXPECT_EQ(slide->maxMotorForce, 7);
    EXPECT_EQ(slide->localAxisA.x, 0);
    EXPECT_EQ(slide->localAxisA.y, 1);
    auto stick = std::dynamic_pointer_cast<physics::P2DistanceJointDef>(s->joints->get(4));
    ASSERT_TRUE(stick);
    EXPECT_EQ(stick->frequencyHz, 4);
    EXPECT_EQ(stick->dampingRatio, 0.5);
    EXPECT_EQ(stick->length, 1) << "the definition's own default";
    // By name they are the physics definitions, bodies and anchors null.
    for (int id : {1, 3, 4}) {
        // Boxing turns the shared definition into a script value, so its fields can be read by
        // name as a script would.
        core::Value def = core::box(s->joints->get(id));
        EXPECT_EQ(core::Registry::get(*def.object(), "ID").toInt(), id);
        EXPECT_TRUE(core::Registry::get(*def.object(), "localAnchorA").isNull()) << id;
        EXPECT_TRUE(core::Registry::get(*def.object(), "localAnchorB").isNull()) << id;
        EXPECT_TRUE(core::Registry::get(*def.object(), "bodyA").isNull()) << id;
    }
    EXPECT_EQ(core::box(s->joints->get(1)).object()->classInfo()->name, "physics.dynamics.joints.P2RevoluteJointDef");
    // No joint is made by name from a definition whose anchors are null; writing one sets it.
    core::Value hingeDef = core::box(s->joints->get(1));
    // Creation has to fail with a script error naming the cause; the message is searched for a
    // phrase so that its other wording may change.
    try {
        core::Registry::callStatic("physics.dynamics.joints.P2Joint", "create", std::vector<core::Value>{hingeDef});
        ADD_FAILURE() << "a joint made without anchors";
    } catch (const core::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("anchors are null"), std::string::npos) << e.what();
    }
    core::Registry::set(*hingeDef.object(), "localAnchorA", core::box(std::make_shared<physics::P2Vec2>(1, 2)));
    // Read back through the registry in two steps, definition then anchor, which shows that the
    // written vector is stored. The other anchor stays null, as setting one does not fill in both.
    EXPECT_EQ(core::Registry::get(*core::Registry::get(*hingeDef.object(), "localAnchorA").object(), "y").toFloat(), 2);
    EXPECT_TRUE(core::Registry::get(*hingeDef.object(), "localAnchorB").isNull());

    ASSERT_EQ(s->wireframes.size(), 1u);
    EXPECT_DOUBLE_EQ(s->wireframes[0]->x, 1);
    EXPECT_DOUBLE_EQ(s->wireframes[0]->y, 2);
    // Four points give four edges because the last point is joined back to the first.
    EXPECT_EQ(s->wireframes[0]->shape.size(), 4u) << "a closed chain of four edges";
    // The widest extent of the points, 30 pixels, in physics units.
    EXPECT_DOUBLE_EQ(s->wireframes[0]->width, 3);
}

TEST_F(SceneFileTest, BadPointListsNameTheElement) {
    // Three ways to break a list: a count of 3 followed by only three numbers instead of six, a
    // count far beyond the numbers present, and the right amount of entries with one that is not a
    // number. Unlike a bad gravity value, which reads as NaN, the last is an error.
    for (const char* pts : {"3,0,0,10", "5000,0,0", "3,0,0,x,1,2,2"}) {
        SceneXml xml;
        xml.terrainRegions = std::string(R"(<t type="poly" id="1" name="T" group="3" x="0" y="0" w="40" h="20" r="0" g="0" b="0" pts=")") +
                             pts + R"("/>)";
        try {
            read(xml);
            ADD_FAILURE() << pts << ": no error";
        } catch (const platform::XmlError& e) {
            EXPECT_EQ(e.file(), "assets/data/scene-1.xml") << pts;
            EXPECT_NE(std::string(e.what()).find("t "), std::string::npos) << e.what();
        }
    }
}

TEST_F(SceneFileTest, UnloadThenLoadGivesTheSameTables) {
    SceneXml xml;
    xml.actors = actor(R"(aid="1" c="false")");
    xml.regions = R"(<r type="box" id="1" name="Box" x="100" y="50" w="40" h="20"/>)";
    xml.layers = R"(<layer id="0" name="L" order="0" scrollFactorX="1" scrollFactorY="1" opacity="100" blendMode="normal"/>)";
    auto s = read(xml);
    // Unloading sets the tables to null instead of emptying them, so code that runs afterwards
    // must not use them until the next load.
    s->unload();
    EXPECT_FALSE(s->layers || s->actors || s->regions || s->behaviorValues || s->animatedTiles);
    // 96 is the width in the fixture's default root, which this test leaves unchanged.
    EXPECT_EQ(s->sceneWidth, 96) << "sizes survive unload";
    // The same object is filled again from the same text. One entry per table shows that the
    // reload starts fresh and that unloading left nothing behind that blocks it.
    s->loadFrom(xml.text(), "f.xml", nullptr);
    EXPECT_EQ(s->actors->size(), 1u);
    EXPECT_EQ(s->regions->size(), 1u);
    EXPECT_EQ(s->layers->size(), 1u);
}

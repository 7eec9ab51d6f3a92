// The scene's regions, terrain regions, joints and terrain outlines.
#include <cmath>
#include <stdexcept>

#include "core/Log.h"
#include "engine/core/Engine.h"
#include "engine/io/DataParse.h"
#include "engine/io/SpriteReader.h"
#include "engine/models/Scene.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

namespace {

// Takes half extents, as setAsBox does, and centres the box on the origin: a shape 4 wide and 2
// high is box(2, 1).
std::shared_ptr<physics::P2Shape> box(double hx, double hy) {
    auto shape = std::make_shared<physics::P2PolygonShape>();
    shape->setAsBox(hx, hy);
    return shape;
}

/// The points of a point list ("n, x0, y0, ..."): n read as a number, points taken while their
/// index is below it. A count past the shape builder's limit or a point that is not a pair of
/// numbers is reported against the element.
std::vector<core::Ref<platform::Point>> readPoints(const platform::XmlElement& e, const std::string& text) {
    const std::vector<std::string> pieces = DataParse::split(text, ",");
    // split returns at least one piece, so the first is there even for an empty text. Its count is
    // then NaN, which fails both comparisons below and gives an empty list, not an error.
    const double n = DataParse::toFloat(pieces[0]);
    if (n > SpriteReader::MAX_SHAPE_VERTICES)
        dataError(e, e.name() + " declares " + pieces[0] + " points, more than " +
                         std::to_string(SpriteReader::MAX_SHAPE_VERTICES));
    std::vector<core::Ref<platform::Point>> out;
    // The index is compared with the unrounded count, so a count of 2.5 takes points 0, 1 and 2.
    for (size_t i = 0; double(i) < n; ++i) {
        // The count fills piece 0, so in "2,10,20,30,40" point 1 is at pieces 3 and 4. A piece
        // past the end becomes NAN and is reported by the same test as a text that is no number.
        const size_t xi = 2 * i + 1, yi = 2 * i + 2;
        const double x = xi < pieces.size() ? DataParse::toFloat(pieces[xi]) : NAN;
        const double y = yi < pieces.size() ? DataParse::toFloat(pieces[yi]) : NAN;
        if (!std::isfinite(x) || !std::isfinite(y))
            dataError(e, e.name() + " point " + std::to_string(i) + " is not a pair of numbers");
        out.push_back(std::make_shared<platform::Point>(x, y));
    }
    return out;
}

}  // namespace

IntTableRef<RegionDef> Scene::readRegions(const platform::XmlElement& list) {
    auto out = std::make_shared<ObjectTable<RegionDef>>();
    for (auto& e : list.children()) {
        core::Ref<RegionDef> r = readRegion(e);
        // A later region with the same ID replaces the earlier one.
        replaceIn(*out, r->ID, r);
    }
    return out;
}

core::Ref<RegionDef> Scene::readRegion(const platform::XmlElement& e) {
    const std::string type = e.att("type");
    const int id = DataParse::toInt(e.att("id"));
    const std::string regionName = e.att("name");
    const double x = Engine::toPhysicalUnits(DataParse::toFloat(e.att("x")));
    const double y = Engine::toPhysicalUnits(DataParse::toFloat(e.att("y")));
    // shapeList is a scene member that serves as scratch space for one region at a time, filled
    // here or by addPolygonRegion. Clearing it first drops shapes left behind by a read that ended
    // in an exception.
    shapeList.clear();
    core::Ref<platform::Rectangle> bounds;
    if (type == "box" || type == "poly") {
        const double w = DataParse::toFloat(e.att("w")), h = DataParse::toFloat(e.att("h"));
        if (Engine::NO_PHYSICS) {
            // Without physics the region gets a rectangle in the file's own units and its shape
            // list stays empty; with physics bounds stays null.
            bounds = std::make_shared<platform::Rectangle>(0, 0, w, h);
        } else if (type == "poly" && e.has("pts")) {
            // These members carry the placement to addPolygonRegion, which the decomposition
            // callback calls with the piece alone, so they must be set before decomposePolygon.
            // The position is already in physics units, while the size is still as the file gives
            // it.
            currX = x, currY = y, currW = w, currH = h;
            decomposePolygon(e, e.att("pts"), false);
        } else {
            // Also a polygon without points: a box of its size, in physics units like every box.
            shapeList.push_back(box(Engine::toPhysicalUnits(w) / 2, Engine::toPhysicalUnits(h) / 2));
        }
    } else {
        // Every type other than "box" and "poly" is read as a circle. Without physics its bounds
        // are the enclosing square, so a radius of 8 gives 16 by 16.
        const double rad = DataParse::toFloat(e.att("rad"));
        if (Engine::NO_PHYSICS)
            bounds = std::make_shared<platform::Rectangle>(0, 0, 2 * rad, 2 * rad);
        else
            shapeList.push_back(std::make_shared<physics::P2CircleShape>(Engine::toPhysicalUnits(rad)));
    }
    ShapeList shapes;
    // The swap hands the shapes to this region and leaves the scratch list empty for the next one.
    shapes.swap(shapeList);
    return std::make_shared<RegionDef>(std::move(shapes), id, regionName, x, y, 0, bounds);
}

IntTableRef<TerrainDef> Scene::readTerrainRegions(const platform::XmlElement& list) {
    auto out = std::make_shared<ObjectTable<TerrainDef>>();
    for (auto& e : list.children()) {
        core::Ref<TerrainDef> t = readTerrainRegion(e);
        replaceIn(*out, t->ID, t);
    }
    return out;
}

core::Ref<TerrainDef> Scene::readTerrainRegion(const platform::XmlElement& e) {
    const std::string type = e.att("type");
    const int id = DataParse::toInt(e.att("id"));
    const std::string regionName = e.att("name");
    const int group = DataParse::toInt(e.att("group"));
    const double x = Engine::toPhysicalUnits(DataParse::toFloat(e.att("x")));
    const double y = Engine::toPhysicalUnits(DataParse::toFloat(e.att("y")));
    // Packs the colour as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. The parts are not masked, so the
    // packing holds for values from 0 to 255. Shifting as unsigned keeps a large red value from
    // overflowing a signed int.
    const int fill = int(uint32_t(DataParse::toInt(e.att("r"))) << 16 | uint32_t(DataParse::toInt(e.att("g"))) << 8 |
                         uint32_t(DataParse::toInt(e.att("b"))));
    // Uses the same scratch list as readRegion, under the same rule: clear, fill, then swap out.
    // Unlike there, shapes are built whatever Engine::NO_PHYSICS says, and a TerrainDef gets no
    // bounds rectangle.
    shapeList.clear();
    if (type == "box") {
        const double w = DataParse::toFloat(e.att("w")), h = DataParse::toFloat(e.att("h"));
        shapeList.push_back(box(Engine::toPhysicalUnits(w) / 2, Engine::toPhysicalUnits(h) / 2));
    } else if (type == "poly") {
        // Must be set before decomposePolygon, as for a region: addPolygonRegion takes the
        // placement of each piece from these members.
        currX = x, currY = y;
        currW = DataParse::toFloat(e.att("w"));
        currH = DataParse::toFloat(e.att("h"));
        decomposePolygon(e, e.att("pts"), true);
    } else {
        shapeList.push_back(std::make_shared<physics::P2CircleShape>(
            Engine::toPhysicalUnits(DataParse::toFloat(e.att("rad")))));
    }
    ShapeList shapes;
    shapes.swap(shapeList);
    return std::make_shared<TerrainDef>(std::move(shapes), id, regionName, x, y, group, fill);
}

void Scene::decomposePolygon(const platform::XmlElement& e, const std::string& points, bool terrain) {
    auto poly = std::make_shared<PolyDecompBayazit>(readPoints(e, points));
    // The decomposition cuts a concave outline into convex pieces and calls back for each, so one
    // polygon can add several shapes to shapeList. The outline's points are read and checked
    // before this starts.
    poly->decompose([&](const core::Ref<PolyDecompBayazit>& piece) {
        try {
            terrain ? addPolygonTerrain(piece) : addPolygonRegion(piece);
        } catch (const core::CastError& err) {
            // The shape builder knows nothing of the data file, so its message is thrown again
            // with the element's name, file and line.
            dataError(e, e.name() + " " + err.what());
        } catch (const core::ScriptError& err) {
            dataError(e, e.name() + " " + err.what());
        }
    });
}

void Scene::addPolygonRegion(const core::Ref<PolyDecompBayazit>& piece) {
    // Reports a null piece before its points are read below.
    if (!piece) throw std::invalid_argument("takes a piece of a polygon, not null");
    // The shape builder reads the piece as a point list: its point count, then x and y of each.
    std::vector<std::string> list{""};
    for (const core::Ref<platform::Point>& p : piece->points.toVector()) {
        if (!p) continue;  // what a script put in the outline that is no point
        list.push_back(core::Value(p->x).toText());
        list.push_back(core::Value(p->y).toText());
    }
    // Slot 0 was held free because skipped entries make the count unknown until the loop ends.
    // With n points the list has 2n + 1 texts, and integer division drops the odd one: four points
    // give 9 / 2 = 4.
    list[0] = std::to_string(list.size() / 2);
    ShapeResult r = SpriteReader::createShape("polyregion", list, currX, currY, currW, currH);
    // The cast also fails for a null shape, so only polygon shapes reach shapeList.
    // decomposePolygon catches this error and adds the element's place to it.
    if (!std::dynamic_pointer_cast<physics::P2PolygonShape>(r.shape))
        throw core::CastError("Cannot cast the piece's shape to physics.collision.shapes.P2PolygonShape");
    shapeList.push_back(r.shape);
}

void Scene::addPolygonTerrain(const core::Ref<PolyDecompBayazit>& piece) {
    // Terrain pieces go through the region path unchanged; both kinds collect in shapeList, and
    // the caller decides which definition receives them.
    addPolygonRegion(piece);
}

IntTableRef<physics::P2JointDef> Scene::readJoints(const platform::XmlElement& list) {
    auto out = std::make_shared<ObjectTable<physics::P2JointDef>>();
    for (auto& e : list.children())
        if (std::shared_ptr<physics::P2JointDef> j = readJoint(e)) replaceIn(*out, j->ID, j);
    return out;
}

std::shared_ptr<physics::P2JointDef> Scene::readJoint(const platform::XmlElement& e) {
    // The element's name, not an attribute, selects the kind of joint. The fields that all kinds
    // share are read first, and each branch then adds its own.
    const std::string type = e.name();
    const int ID = DataParse::toInt(e.att("id"));
    const int actor1 = DataParse::toInt(e.att("a1"));
    const int actor2 = DataParse::toInt(e.att("a2"));
    const bool collide = DataParse::toBoolean(e.att("collide"));
    auto num = [&](const char* k) { return DataParse::toFloat(e.att(k)); };
    auto flag = [&](const char* k) { return DataParse::toBoolean(e.att(k)); };
    // The anchors are left unset: the engine takes them from the actors when it makes the joint.
    auto common = [&](auto def) {
        // Works for each definition type and returns the same pointer type, so the branches can go
        // on to set fields the base definition lacks.
        def->ID = ID;
        def->actor1 = actor1;
        def->actor2 = actor2;
        def->anchorsUnset = physics::P2JointDef::kBothAnchorsUnset;
        def->collideConnected = collide;
        return def;
    };
    if (type == "STICK_JOINT") {
        auto def = common(std::make_shared<physics::P2DistanceJointDef>());
        def->dampingRatio = num("damping");
        def->frequencyHz = num("freq");
        return def;
    }
    // Hinges and slides read their limit and motor alike, in this order.
    auto limitAndMotor = [&](auto& def, double& lower, double& upper, double& maxMotor, const char* maxName) {
        def.enableLimit = flag("limit");
        def.enableMotor = flag("motor");
        lower = num("lower");
        upper = num("upper");
        maxMotor = num(maxName);
        def.motorSpeed = num("speed");
    };
    if (type == "HINGE_JOINT") {
        auto def = common(std::make_shared<physics::P2RevoluteJointDef>());
        // The limits and the motor's maximum are passed by reference because hinges and slides
        // keep them under different names: angles and torque here, translations and force for a
        // slide.
        limitAndMotor(*def, def->lowerAngle, def->upperAngle, def->maxMotorTorque, "torque");
        return def;
    }
    if (type == "SLIDING_JOINT") {
        auto def = common(std::make_shared<physics::P2LineJointDef>());
        limitAndMotor(*def, def->lowerTranslation, def->upperTranslation, def->maxMotorForce, "force");
        // For a slide, x and y give the direction of its axis, not a position, so they are not
        // converted to physics units.
        def->localAxisA.x = num("x");
        def->localAxisA.y = num("y");
        return def;
    }
    // An unknown joint is logged and skipped instead of thrown, so the other joints of the scene
    // still load.
    core::log("Scene", 558, "Error: unsuppported joint type: " + type);
    return nullptr;
}

std::vector<core::Ref<Wireframe>> Scene::readWireframes(const platform::XmlElement& list) {
    std::vector<core::Ref<Wireframe>> out;
    for (auto& e : list.children()) {
        const double x = DataParse::toFloat(e.att("x")), y = DataParse::toFloat(e.att("y"));
        const std::vector<std::string> pieces = DataParse::split(e.att("pts"), ",");
        // Without physics no outline is built and the result stays empty.
        if (Engine::NO_PHYSICS) continue;
        ShapeResult r;
        try {
            // createShape takes the position in the file's units here, unlike addPolygonRegion,
            // which passes it already converted.
            r = SpriteReader::createShape("wireframe", pieces, x, y);
        } catch (const core::ScriptError& err) {
            dataError(e, e.name() + " " + err.what());
        }
        ShapeList edges(r.edges.begin(), r.edges.end());
        // The position is converted only now, for the wireframe itself; width and height are
        // passed on just as createShape returned them.
        out.push_back(std::make_shared<Wireframe>(Engine::toPhysicalUnits(x), Engine::toPhysicalUnits(y), r.width,
                                                  r.height, std::move(edges)));
    }
    return out;
}

}  // namespace plindex

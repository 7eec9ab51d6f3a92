/*
 * Builds the scene records for regions, terrain and wireframes, and registers them for scripts.
 * C++ callers pass a `ShapeList`, which is turned into a script array and forwarded to the array
 * constructor, so both routes end in the same code. The array is the live data: `shapeList`
 * converts it again on each call and so sees entries changed later. The single `shape` of a region
 * or terrain is instead picked once, during construction.
 */
#include "engine/models/scene/SceneRecords.h"

#include "core/Registry.h"
#include "core/Shared.h"
#include "engine/models/scene/ShapeListConv.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2Shape.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
using ShapeRef = std::shared_ptr<physics::P2Shape>;

// The result is a new array, so later changes to the caller's vector do not reach the record.
core::Ref<core::Array> arrayOf(const ShapeList& shapes) {
    auto list = core::Array::make();
    for (const ShapeRef& s : shapes) list->push(core::ConvOf<ShapeRef>::to(s));
    return list;
}
// Replaces a null array by an empty one, so that a record starts out with an array to push to.
core::Ref<core::Array> held(core::Ref<core::Array> shapes) {
    return shapes ? std::move(shapes) : core::Array::make();
}
/// The first entry of the array as a shape, or null when it is empty.
ShapeRef first(const core::Ref<core::Array>& shapes) {
    // Converts the front entry alone, so a wrong entry further back is not noticed here but when
    // the whole list is converted.
    return shapes && !shapes->items.empty() ? core::ConvOf<ShapeRef>::fromParam(shapes->items.front()) : nullptr;
}
// Goes through the `ShapeList` conversion, which drops null entries: an array of null and one
// shape gives a list of one.
ShapeList listOf(const core::Ref<core::Array>& shapes) {
    return shapes ? core::ConvOf<ShapeList>::fromParam(core::Value(shapes)) : ShapeList{};
}
}  // namespace

RegionDef::RegionDef(const ShapeList& shapes, int ID, std::string name, double x, double y, int shapeID,
                     core::Ref<platform::Rectangle> simpleBounds)
    : RegionDef(arrayOf(shapes), ID, std::move(name), x, y, shapeID, std::move(simpleBounds)) {}

// Ownership of the array is shared with the caller, so entries added from either side show up in
// `shapeList`.
RegionDef::RegionDef(core::Ref<core::Array> shapes, int ID, std::string name, double x, double y, int shapeID,
                     core::Ref<platform::Rectangle> simpleBounds)
    : x(x),
      y(y),
      shapes(held(std::move(shapes))),
      ID(ID),
      name(std::move(name)),
      shapeID(shapeID),
      simpleBounds(std::move(simpleBounds)) {
    // Needs `this->`, because the parameter of the same name has been moved from. It is set in the
    // body because `shape` is declared before `shapes` and would be initialised before the array
    // is there.
    shape = first(this->shapes);
}

ShapeList RegionDef::shapeList() const { return listOf(shapes); }

TerrainDef::TerrainDef(const ShapeList& shapes, int ID, std::string name, double x, double y, int groupID,
                       int fillColor)
    : TerrainDef(arrayOf(shapes), ID, std::move(name), x, y, groupID, fillColor) {}

TerrainDef::TerrainDef(core::Ref<core::Array> shapes, int ID, std::string name, double x, double y, int groupID,
                       int fillColor)
    : x(x),
      y(y),
      shapes(held(std::move(shapes))),
      ID(ID),
      name(std::move(name)),
      groupID(groupID),
      fillColor(fillColor) {
    // Read from the member, as the parameter was emptied by the move; later edits of the array do
    // not change it.
    shape = first(this->shapes);
}

ShapeList TerrainDef::shapeList() const { return listOf(shapes); }

Wireframe::Wireframe(double x, double y, double width, double height, const ShapeList& shape,
                     std::shared_ptr<physics::P2Shape> shape2)
    : Wireframe(x, y, width, height, arrayOf(shape), std::move(shape2)) {}

// Here `shape` is the whole array of edges, not its first entry, and `shape2` is stored apart and
// never merged into it.
Wireframe::Wireframe(double x, double y, double width, double height, core::Ref<core::Array> shape,
                     std::shared_ptr<physics::P2Shape> shape2)
    : x(x), y(y), shape(held(std::move(shape))), shape2(std::move(shape2)), width(width), height(height) {}

ShapeList Wireframe::shapeList() const { return listOf(shape); }

// Scripts get the array constructor; the `ShapeList` one serves C++ callers.
VOSTRIK_REGISTER(RegionDef, "com.plindex.models.scene.RegionDef", "") {
    c.constructor<core::Ref<core::Array>, int, std::string, double, double, int, core::Ref<platform::Rectangle>>()
        .field("x", &RegionDef::x)
        .field("y", &RegionDef::y)
        .field("ID", &RegionDef::ID)
        .field("name", &RegionDef::name)
        .field("shape", &RegionDef::shape)
        .field("shapes", &RegionDef::shapes)
        .field("shapeID", &RegionDef::shapeID)
        .field("simpleBounds", &RegionDef::simpleBounds);
}

VOSTRIK_REGISTER(TerrainDef, "com.plindex.models.scene.TerrainDef", "") {
    c.constructor<core::Ref<core::Array>, int, std::string, double, double, int, int>()
        .field("x", &TerrainDef::x)
        .field("y", &TerrainDef::y)
        .field("ID", &TerrainDef::ID)
        .field("name", &TerrainDef::name)
        .field("shape", &TerrainDef::shape)
        .field("shapes", &TerrainDef::shapes)
        .field("groupID", &TerrainDef::groupID)
        .field("fillColor", &TerrainDef::fillColor);
}

VOSTRIK_REGISTER(Wireframe, "com.plindex.models.scene.Wireframe", "") {
    c.constructor<double, double, double, double, core::Ref<core::Array>, std::shared_ptr<physics::P2Shape>>()
        .field("x", &Wireframe::x)
        .field("y", &Wireframe::y)
        .field("width", &Wireframe::width)
        .field("height", &Wireframe::height)
        .field("shape", &Wireframe::shape)
        .field("shape2", &Wireframe::shape2);
}

}  // namespace plindex

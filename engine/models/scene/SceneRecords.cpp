#include "engine/models/scene/SceneRecords.h"

#include "core/Registry.h"
#include "core/Shared.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2Shape.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
std::shared_ptr<physics::P2Shape> first(const ShapeList& shapes) {
    return shapes.empty() ? nullptr : shapes.front();
}
}  // namespace

RegionDef::RegionDef(ShapeList shapes, int ID, std::string name, double x, double y, int shapeID,
                     core::Ref<platform::Rectangle> simpleBounds)
    : x(x),
      y(y),
      shape(first(shapes)),
      shapes(std::move(shapes)),
      ID(ID),
      name(std::move(name)),
      shapeID(shapeID),
      simpleBounds(std::move(simpleBounds)) {}

TerrainDef::TerrainDef(ShapeList shapes, int ID, std::string name, double x, double y, int groupID,
                       int fillColor)
    : x(x),
      y(y),
      shape(first(shapes)),
      shapes(std::move(shapes)),
      ID(ID),
      name(std::move(name)),
      groupID(groupID),
      fillColor(fillColor) {}

Wireframe::Wireframe(double x, double y, double width, double height, ShapeList shape,
                     std::shared_ptr<physics::P2Shape> shape2)
    : x(x), y(y), shape(std::move(shape)), shape2(std::move(shape2)), width(width), height(height) {}

VOSTRIK_REGISTER(RegionDef, "com.plindex.models.scene.RegionDef", "") {
    c.field("x", &RegionDef::x)
        .field("y", &RegionDef::y)
        .field("ID", &RegionDef::ID)
        .field("name", &RegionDef::name)
        .field("shape", &RegionDef::shape)
        .field("shapes", &RegionDef::shapes)
        .field("shapeID", &RegionDef::shapeID)
        .field("simpleBounds", &RegionDef::simpleBounds);
}

VOSTRIK_REGISTER(TerrainDef, "com.plindex.models.scene.TerrainDef", "") {
    c.field("x", &TerrainDef::x)
        .field("y", &TerrainDef::y)
        .field("ID", &TerrainDef::ID)
        .field("name", &TerrainDef::name)
        .field("shape", &TerrainDef::shape)
        .field("shapes", &TerrainDef::shapes)
        .field("groupID", &TerrainDef::groupID)
        .field("fillColor", &TerrainDef::fillColor);
}

VOSTRIK_REGISTER(Wireframe, "com.plindex.models.scene.Wireframe", "") {
    c.field("x", &Wireframe::x)
        .field("y", &Wireframe::y)
        .field("width", &Wireframe::width)
        .field("height", &Wireframe::height)
        .field("shape", &Wireframe::shape)
        .field("shape2", &Wireframe::shape2);
}

VOSTRIK_REGISTER(SceneJoint, "com.plindex.models.scene.SceneJoint", "") {
    c.constructor<>()
        .field("type", &SceneJoint::type)
        .field("ID", &SceneJoint::ID)
        .field("actor1", &SceneJoint::actor1)
        .field("actor2", &SceneJoint::actor2)
        .field("collideConnected", &SceneJoint::collideConnected);
}

}  // namespace plindex

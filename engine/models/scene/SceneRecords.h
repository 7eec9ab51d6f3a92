#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Class.h"

namespace physics {
class P2Shape;
}
namespace platform {
class Rectangle;
}

namespace plindex {

/// Physics shapes of a region or terrain region, in physics units.
using ShapeList = std::vector<std::shared_ptr<physics::P2Shape>>;

/// One region of a scene file; the engine builds a `Region` actor from it.
class RegionDef : public core::Object {
    VOSTRIK_CLASS(RegionDef)
    RegionDef(const ShapeList& shapes, int ID, std::string name, double x, double y, int shapeID = 0,
              core::Ref<platform::Rectangle> simpleBounds = nullptr);
    /// Holds the given array itself (none: a new empty one); an entry that is no shape is a
    /// cast error.
    RegionDef(core::Ref<core::Array> shapes, int ID, std::string name, double x, double y, int shapeID = 0,
              core::Ref<platform::Rectangle> simpleBounds = nullptr);

    double x, y;  ///< top-left corner, physics units
    std::shared_ptr<physics::P2Shape> shape;  ///< the first of `shapes`, or null
    /// The shapes as scripts see them; empty without the physics world.
    core::Ref<core::Array> shapes;
    int ID;
    std::string name;
    int shapeID;
    /// Size in pixels at (0, 0), set only without the physics world.
    core::Ref<platform::Rectangle> simpleBounds;

    /// The shapes `shapes` holds now (an entry that is no shape is a cast error).
    ShapeList shapeList() const;
};

/// One terrain region of a scene file; the engine builds a `Terrain` actor from it.
class TerrainDef : public core::Object {
    VOSTRIK_CLASS(TerrainDef)
    TerrainDef(const ShapeList& shapes, int ID, std::string name, double x, double y, int groupID = 0,
               int fillColor = 0);
    /// Holds the given array itself, as `RegionDef` does.
    TerrainDef(core::Ref<core::Array> shapes, int ID, std::string name, double x, double y, int groupID = 0,
               int fillColor = 0);

    double x, y;  ///< top-left corner, physics units
    std::shared_ptr<physics::P2Shape> shape;
    core::Ref<core::Array> shapes;
    int ID;
    std::string name;
    int groupID;
    int fillColor;  ///< 0xRRGGBB

    /// The shapes `shapes` holds now.
    ShapeList shapeList() const;
};

/// One collision outline of a scene's terrain: a closed chain of edges.
class Wireframe : public core::Object {
    VOSTRIK_CLASS(Wireframe)
    /// Note the order: size before the shapes.
    Wireframe(double x, double y, double width, double height, ShapeList shape,
              std::shared_ptr<physics::P2Shape> shape2 = nullptr);

    double x, y;  ///< physics units
    ShapeList shape;  ///< the edges
    std::shared_ptr<physics::P2Shape> shape2;
    double width, height;  ///< physics units
};

/// One joint between two placed actors as a scene file gives it, kept as plain data: the joint
/// code turns it into a joint definition once the actors exist. Anchors are not given; they come
/// from the actors.
class SceneJoint : public core::Object {
    VOSTRIK_CLASS(SceneJoint)
    SceneJoint() = default;

    /// "STICK_JOINT" (distance), "HINGE_JOINT" (revolute) or "SLIDING_JOINT" (line).
    std::string type;
    int ID = 0;
    int actor1 = 0;  ///< element ID of the first placed actor
    int actor2 = 0;  ///< element ID of the second placed actor; -1: none
    bool collideConnected = false;
    // Stick: spring.
    double dampingRatio = 0, frequencyHz = 0;
    // Hinge and sliding: limit and motor (angles in radians, translations in physics units).
    bool enableLimit = false, enableMotor = false;
    double lower = 0, upper = 0;
    double maxMotor = 0;  ///< torque (hinge) or force (sliding)
    double motorSpeed = 0;
    // Sliding: the axis in the first body's frame.
    double axisX = 0, axisY = 0;
};

}  // namespace plindex

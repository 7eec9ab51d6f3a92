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
    Wireframe(double x, double y, double width, double height, const ShapeList& shape,
              std::shared_ptr<physics::P2Shape> shape2 = nullptr);
    /// Holds the given array of edges itself (none: a new empty one).
    Wireframe(double x, double y, double width, double height, core::Ref<core::Array> shape,
              std::shared_ptr<physics::P2Shape> shape2 = nullptr);

    double x, y;  ///< physics units
    core::Ref<core::Array> shape;  ///< the edges
    std::shared_ptr<physics::P2Shape> shape2;
    double width, height;  ///< physics units

    /// The edges `shape` holds now (an entry that is no shape is a cast error).
    ShapeList shapeList() const;
};

}  // namespace plindex

#pragma once
#include <memory>

#include "engine/models/actor/Actor.h"
#include "engine/models/scene/SceneRecords.h"

namespace physics {
class P2Shape;
}

namespace plindex {

/// A solid, stationary terrain region: a static body of its shapes with a fill colour. Without
/// the physics world it has no body and only keeps its size.
class Terrain : public Actor {
    VOSTRIK_CLASS(Terrain)
    /// x, y: physics units; the shapes are polygons, or one circle.
    Terrain(double x, double y, ShapeList shapes, int groupID, int fillColor = 0);

    static constexpr int UNSET_ID = -1;

    bool isCircle = false;
    int fillColor = 0;  ///< 0xRRGGBB
    std::shared_ptr<physics::P2Shape> copy;
    double originalWidth = 0, originalHeight = 0;  ///< pixels
    double regionWidth = 0, regionHeight = 0;

    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    Kind contactKind() const override { return Kind::Terrain; }
    int getFillColor() const { return fillColor; }
    /// Top-left corner, pixels.
    void setLocation(double x, double y) override;
    /// Centre, pixels.
    void placeAt(double x, double y);
    void follow(core::Ref<Actor> a) override;
    virtual void resetSize();
    virtual void setRegionDiameter(double d);
    /// Pixels; replaces the fixtures by one solid box (or circle) and keeps the top-left corner.
    virtual void setRegionSize(double width, double height);
};

}  // namespace plindex

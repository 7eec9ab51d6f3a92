#pragma once
#include <memory>

#include "engine/models/actor/Actor.h"
#include "engine/models/scene/SceneRecords.h"

namespace physics {
class P2Shape;
}
namespace platform {
class Rectangle;
}

namespace plindex {

/// An invisible area of the scene that reports actors entering and leaving it, once per game
/// step: enter events before exit events, the most recent first. With physics on its sensor
/// fixtures feed it; without, actors add themselves and it drops those no longer overlapping.
class Region : public Actor {
    VOSTRIK_CLASS(Region)
    /// x, y: physics units; `simpleBounds` sizes the region (pixels) when physics is off.
    Region(double x, double y, ShapeList shapes, core::Ref<platform::Rectangle> simpleBounds);

    static constexpr int UNSET_ID = -1;

    bool isCircle = false;
    core::Ref<core::IntMap> containedActors = core::IntMap::make();  ///< actor ID -> actor ID
    std::shared_ptr<physics::P2Shape> copy;
    core::Ref<platform::Rectangle> simpleBounds;
    double regionWidth = 0, regionHeight = 0;  ///< pixels
    double originalWidth = 0, originalHeight = 0;
    core::Ref<core::Array> whenActorEntersListeners = core::Array::make();
    core::Ref<core::Array> whenActorExitsListeners = core::Array::make();
    core::Ref<core::Array> justAdded = core::Array::make();
    core::Ref<core::Array> justRemoved = core::Array::make();

    bool containsActor(const core::Ref<Actor>& a) const;
    core::Ref<core::IntMap> getContainedActors() { return containedActors; }
    /// Notes an actor inside; actors with ID -1 and actors already inside are ignored.
    virtual void addActor(const core::Ref<Actor>& a);
    /// Notes an actor gone; actors not inside are ignored.
    virtual void removeActor(const core::Ref<Actor>& a);
    /// The contact listener's side: the same for the actor that owns the touching fixture.
    void addActor(physics::P2ContactActor* a) override;
    void removeActor(physics::P2ContactActor* a) override;
    Kind contactKind() const override { return Kind::Region; }
    virtual void resetSize();
    virtual void setRegionDiameter(double d);
    /// Pixels; the top-left corner stays. Only a region with a body changes size.
    virtual void setRegionSize(double width, double height);
    /// Fires the step's enter and exit events (and, without physics, drops actors that left),
    /// then the mouse-over listeners.
    void innerUpdate(double elapsedTime, bool hudCheck) override;
    /// Ends the actor part and lets go of the actors and listeners the region lists.
    void destroy() override;
    /// Whether the mouse is over the region's box in the scene: the rounded top-left corner
    /// included, the right and bottom edges not.
    bool isMouseOver() override;
    /// Centres the region on the actor.
    void follow(core::Ref<Actor> a) override;
    double getWidth() override { return regionWidth; }
    double getHeight() override { return regionHeight; }
    /// Top-left corner, pixels.
    void setLocation(double x, double y) override;
    /// Centre, pixels.
    void placeAt(double x, double y);
    /// Without physics: a hit box of the region's size as its mask, which walking actors test.
    void makeHitbox();
};

}  // namespace plindex

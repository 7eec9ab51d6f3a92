#pragma once
// What regions and terrain regions share: a static body of their shapes in the engine's world,
// the size of those shapes, placement by centre or top-left corner, and resizing to one box or
// circle. Used by `Region` and `Terrain` only.
#include <exception>
#include <memory>

#include "engine/models/scene/SceneRecords.h"

namespace physics {
class P2Shape;
}

namespace plindex {

class Actor;

namespace shaped {

/// Fixture settings of a region's or terrain's shapes.
struct FixtureSettings {
    bool sensor;
    double friction, restitution, density;
    int groupID;
};

/// A static body for the actor at (x, y) physics units in the running engine's world, allowed to
/// sleep, asleep and ignoring gravity; none (null) while physics is off or no world exists.
void makeBody(Actor& owner, double x, double y);
/// Adds a fixture of the shape to the actor's body (nothing without a body).
void addFixture(Actor& owner, const physics::P2Shape& shape, const FixtureSettings& settings);
/// The pixel size of the shapes' common bounding box, each side rounded (floor of v + 0.5); false
/// when the first shape is not a polygon. Behind a polygon, a shape of another kind is a cast
/// error (`core::CastError`).
bool polygonSize(const ShapeList& shapes, double& width, double& height);
/// Puts the actor's centre at (x, y) pixels, its body with it; while the world steps, a script
/// error (`core::ScriptError`) before anything changes.
void placeCentre(Actor& owner, double x, double y, double width, double height);
/// Replaces every fixture of the actor's body by one of `shape` (false without a body or without
/// fixtures); while the world steps, a script error (`core::ScriptError`) before anything changes.
/// A contact listener's failure as the old fixtures go is kept in `failure` (the first one), and
/// the replacement is made all the same: the caller finishes its change, then passes it on.
bool replaceFixtures(Actor& owner, const physics::P2Shape& shape, const FixtureSettings& settings,
                     std::exception_ptr& failure);

}  // namespace shaped
}  // namespace plindex

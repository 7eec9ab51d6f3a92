#pragma once
#include <memory>
#include <vector>

#include "core/Object.h"

namespace physics {
class P2AABB;
class P2Body;
class P2World;
}  // namespace physics

namespace platform {
class Sprite;
}  // namespace platform

namespace plindex {

class Actor;

/// The engine's side of a scene's physics: the world, its screen-bounds box that follows the
/// camera, and the debug drawing into the debug layer.
class PhysicsBridge {
public:
    PhysicsBridge();
    ~PhysicsBridge();
    PhysicsBridge(const PhysicsBridge&) = delete;
    PhysicsBridge& operator=(const PhysicsBridge&) = delete;

    /// The scene's world; null while no scene is loaded or physics is off.
    core::Ref<physics::P2World> world;

    /// Makes the scene's world with that gravity (physics units / s^2) and sleeping off, its
    /// screen bounds over the stage, and `Engine::debugDrawer` drawing into `debugLayer`.
    void createWorld(double gravityX, double gravityY, const core::Ref<platform::Sprite>& debugLayer);
    /// Moves the screen-bounds box to the camera's view widened by the engine's paddings.
    void followCamera();
    /// One 10 ms world step, then the forces are cleared and the debug drawing made if enabled.
    void step();
    /// Destroys every joint, then every body (each successor read first); each owning actor
    /// forgets its body, so that nothing is destroyed twice. The world itself stays.
    void destroyContents();
    /// Takes the actor's body out of the world for good and unlinks the two. While the world
    /// steps the body stays, unlinked from the actor, until the step is over.
    void releaseBody(Actor& a);
    /// Keeps the actor's body for reuse, inactive and asleep: it leaves the simulation and its
    /// contacts end, but stays in the world, which destroys it with the scene. A world that is
    /// stepping parks nothing (a script error); a contact listener's failure is passed on once
    /// the body is parked.
    void parkBody(Actor& a);
    /// Lets the world's bodies sleep, or keeps them all awake (a new world starts with sleep off).
    void setSleepingAllowed(bool allowed);
    /// Puts a parked actor's body back into the simulation, active and awake; a world that is
    /// stepping refuses (a script error).
    void unparkBody(Actor& a);
    /// Erases the last debug drawing.
    void clearDebugDrawing();
    /// Drops the world (scene clean-up, after `destroyContents`).
    void dropWorld();

private:
    /// Destroys the bodies released during the last step.
    void destroyReleased();
    /// The world holds its screen bounds by pointer.
    std::shared_ptr<physics::P2AABB> screenBounds_;
    /// Bodies released while the world stepped, destroyed after the step. The world owns them
    /// (a destroyed body stays readable), so the list is dropped with the world's contents.
    std::vector<physics::P2Body*> released_;
};

}  // namespace plindex

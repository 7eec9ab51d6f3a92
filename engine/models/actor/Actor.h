#pragma once
#include <string>

#include "core/Array.h"
#include "core/Registry.h"
#include "physics/common/P2UserData.h"
#include "platform/geom/Point.h"

namespace physics {
class P2Body;
}  // namespace physics

namespace plindex {

/// A game object of the scene: position, motion, animation, physics body or simple collision,
/// behaviours and its own listener lists.
class Actor : public core::Object, public physics::P2UserData {
    VOSTRIK_CLASS(Actor)
    Actor();

    int ID = -1;
    int typeID = 0;
    int groupID = 0;
    int layerID = 0;
    std::string name;
    /// 0 physics body, 1 simple collision masks, 2 neither.
    int physicsMode = 0;
    physics::P2Body* body = nullptr;  ///< owned by the physics world

    // Position and size, scene pixels.
    double realX = 0, realY = 0;  ///< logical position
    double drawX = 0, drawY = 0;  ///< smoothed drawing position
    double colX = 0, colY = 0;    ///< left and top edge
    double cacheWidth = 0, cacheHeight = 0;
    core::Ref<platform::Point> currOffset = std::make_shared<platform::Point>();

    // Life cycle and simulation flags.
    bool dead = false;
    bool dying = false;
    bool recycled = false;
    bool destroyed = false;
    bool paused = false;
    bool pausable = true;
    bool isCamera = false;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool killLeaveScreen = false;
    bool isOnScreenCache = false;
    bool handlesCollisions = true;
    bool updateMatrix = false;
    bool resetOrigin = false;
    bool smoothMove = false;

    core::Ref<core::Array> whenDrawingListeners = core::Array::make();

    /// The actor's own per-step work; `elapsedTime` in ms.
    virtual void innerUpdate(double elapsedTime, bool hudCheck);
    /// Recomputes the drawing position and transform.
    virtual void updateDrawingMatrix();
    /// Places the actor at (x, y) scene pixels.
    virtual void setLocation(double x, double y);
    virtual void pause();
    virtual void unpause();
    /// Not dead, dying or recycled.
    bool isAlive() const { return !dead && !dying && !recycled; }
    bool isPaused() const { return paused; }
    /// Detaches the actor from the scene; a second call does nothing.
    virtual void destroy();
};

}  // namespace plindex

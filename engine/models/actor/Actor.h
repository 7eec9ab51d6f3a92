#pragma once
#include <string>

#include "core/Array.h"
#include "core/IntMap.h"
#include "physics/common/P2UserData.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"

namespace physics {
class P2Body;
}  // namespace physics

namespace plindex {

/// A game object of the scene, drawn as a display sprite: position, motion, animation, physics
/// body or simple collision, behaviours and its own listener lists. Its end of life (removal,
/// recycling, scene end) is the engine's actor tables' (`ActorTables::retire`).
class Actor : public platform::Sprite, public physics::P2UserData {
    VOSTRIK_CLASS(Actor)
    Actor();
    ~Actor() override;

    int ID = -1;
    int typeID = 0;
    int groupID = 0;
    int layerID = 0;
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
    /// Closures that scripts of this actor placed in listener lists, filed by the index of their
    /// list in `allListenerReferences` (see `registerListener`).
    core::Ref<core::IntMap> allListeners = core::IntMap::make();
    core::Ref<core::Array> allListenerReferences = core::Array::make();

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
    /// Detaches the actor from the scene: its display children and its body go, its listener
    /// lists are emptied; a second call does nothing.
    virtual void destroy();
    /// Files a closure that a script of this actor added to `list`, so that it can be taken out
    /// again when the actor goes.
    virtual void registerListener(core::Ref<core::Array> list, const core::Value& closure);
    /// Takes every filed closure out of the list it was added to.
    virtual void removeAllListeners();
    /// Forgets the filed closures and empties the actor's own listener lists.
    virtual void resetListeners();
};

}  // namespace plindex

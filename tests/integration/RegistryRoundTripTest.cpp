// Every registered class, walked through the registry: created where it has a factory, each
// field read, written back and read again; the two reads must agree. A table of each class's
// members as listed for it is checked against the registry, and the listed operations are
// called by name with arguments of the kinds they take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "platform/TempFolder.h"
#include "platform/display/BitmapData.h"
#include "platform/store/SharedObject.h"

using core::Value;

namespace {

/// Classes whose factory needs arguments other than nulls to build a usable object.
const std::map<std::string, std::vector<Value>>& factoryArguments() {
    static const Value v0 = core::Value(core::Registry::create("physics.common.math.P2Vec2"));
    static const Value v1 = core::Value(core::Registry::create("physics.common.math.P2Vec2", std::vector<Value>{1, 0}));
    // A background layer takes its picture from an image background of the game data.
    static const std::map<std::string, std::vector<Value>> args = {
        {"com.plindex.models.scene.layers.BackgroundLayer",
         {Value(0), Value(std::string("Back")), Value(0), Value(1.0), Value(1.0), Value(1.0),
          Value(std::string("normal")), Value(31), Value(false)}},
        {"com.plindex.models.collision.Grid", {Value(64), Value(64), Value(16), Value(16)}},
        {"com.plindex.models.collision.Pixelmask", {Value(std::make_shared<platform::BitmapData>(4, 4, true, 0u))}},
        {"physics.dynamics.P2World", {v0, true}},
        {"physics.collision.shapes.P2EdgeShape", {v0, v1}},
    };
    return args;
}

/// Two reads agree when they are the same value. With `copies`, a new array, map or record each
/// read agrees with another entry by entry (or by its text, for a record).
bool agree(const Value& a, const Value& b, bool copies = false) {
    if (a.kind() == core::Kind::Float && b.kind() == core::Kind::Float && std::isnan(a.rawFloat()) &&
        std::isnan(b.rawFloat()))
        return true;
    if (a == b) return true;
    if (!copies) return false;
    if (a.isArray() && b.isArray()) {
        const auto &x = a.array()->items, &y = b.array()->items;
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!agree(x[i], y[i], true)) return false;
        return true;
    }
    if (a.kind() == core::Kind::Object && b.kind() == core::Kind::Object) {
        // A new record each read (a point, a rectangle): the same class and the same text.
        const std::string text = a.toText();
        return a.object()->classInfo() == b.object()->classInfo() && text.rfind("[object", 0) != 0 &&
               text == b.toText();
    }
    if (a.isMap() && b.isMap()) {
        const auto& x = static_cast<const core::StrMap&>(*a.object());
        const auto& y = static_cast<const core::StrMap&>(*b.object());
        bool same = x.size() == y.size();
        for (const std::string& key : x.map.keys())
            same = same && y.exists(key) && agree(x.get(key), y.get(key), true);
        return same;
    }
    if (a.kind() == core::Kind::IntMap && b.kind() == core::Kind::IntMap) {
        const auto& x = static_cast<const core::IntMap&>(*a.object()).table;
        const auto& y = static_cast<const core::IntMap&>(*b.object()).table;
        bool same = x.size() == y.size();
        x.forEach(
            [&](int key, const Value& v) { same = same && y.exists(key) && agree(v, y.get(key), true); });
        return same;
    }
    return false;
}

/// Fields of the class and of its bases (the most derived one answers a name).
std::vector<const core::Member*> fieldsOf(const core::ClassInfo* cls) {
    std::vector<const core::Member*> out;
    std::set<std::string> seen;
    for (const core::ClassInfo* c = cls; c; c = c->base)
        for (const core::Member& m : c->members)
            if (m.type == core::Member::Type::Field && seen.insert(m.name).second) out.push_back(&m);
    return out;
}

/// Members the engine keeps in lists, tables or values of its own (not in a shared array or map):
/// each read gives a new array, map or record, so a change made in place through one is not seen.
const std::set<std::string>& readAsCopies() {
    static const std::set<std::string> members = {
        "com.plindex.graphics.BitmapAnimation.durations",
        "com.plindex.graphics.BitmapFont.grabData",
        "com.plindex.graphics.G.data",
        "com.plindex.graphics.shaders.PostProcess.vertices",
        "physics.dynamics.P2World.s_stack",
        "physics.dynamics.P2World.s_queue",
        "com.plindex.graphics.G.drawData",
        "com.plindex.graphics.fonts.BitmapFont._point",
        "com.plindex.graphics.fonts.BitmapFont._storedFonts",
        "com.plindex.graphics.fonts.Label._drawData",
        "com.plindex.graphics.shaders.PostProcess.uniforms",
        "com.plindex.graphics.transitions.BubblesTransition.bubblePositions",
        "com.plindex.models.Scene.atlases",
        "com.plindex.models.Scene.shapeList",
        "com.plindex.models.Scene.wireframes",
        "com.plindex.models.actor.Animation.allAnimations",
        "com.plindex.models.actor.Collision.recycledCollisions",
        "com.plindex.models.collision.CollisionInfo.infoArray",
        "com.plindex.models.collision.Grid.data",
        "com.plindex.models.collision.Masklist._masks",
        "com.plindex.models.collision.Masklist._temp",
        "com.plindex.models.scene.TileLayer.cacheSource",
    };
    return members;
}

/// Reads the member, writes the value back and reads it again; the two reads must agree.
void roundTrip(const std::string& cls, const core::Member& m, core::Object* obj, int& fields) {
    const std::string key = cls + "." + m.name;
    ++fields;
    Value first = m.get(obj);
    if (m.set) m.set(obj, first);
    Value second = m.get(obj);
    EXPECT_TRUE(agree(first, second, readAsCopies().count(key) > 0))
        << key << ": " << first.toText() << " then " << second.toText();
}

}  // namespace

TEST(RegistryRoundTrip, EveryFieldOfEveryClassReadsBackWhatWasWritten) {
    int objects = 0, fields = 0;
    std::vector<std::string> notCreated;
    for (const core::ClassInfo* cls : core::Registry::all()) {
        for (const core::Member& m : cls->statics)
            if (m.type == core::Member::Type::Field && m.get) roundTrip(cls->name, m, nullptr, fields);
        if (!cls->factory) continue;
        auto it = factoryArguments().find(cls->name);
        std::vector<Value> args = it != factoryArguments().end() ? it->second : std::vector<Value>{};
        core::Ref<core::Object> obj;
        try {
            obj = cls->factory(args);
        } catch (const std::exception& e) {
            notCreated.push_back(cls->name + ": " + e.what());
            continue;
        }
        ASSERT_TRUE(obj) << cls->name;
        ++objects;
        for (const core::Member* m : fieldsOf(cls)) roundTrip(cls->name, *m, obj.get(), fields);
    }
    EXPECT_TRUE(notCreated.empty()) << ::testing::PrintToString(notCreated);
    EXPECT_GT(objects, 50);
    RecordProperty("objects", objects);
    RecordProperty("fields", fields);
}

// The physics classes by name on a world of their own: handles keep what owns them alive, a
// member read is the member itself, and the joint classes and their constants are there.
TEST(RegistryRoundTrip, PhysicsByName) {
    Value world(core::Registry::create("physics.dynamics.P2World",
                                       std::vector<Value>{Value(core::Registry::create("physics.common.math.P2Vec2",
                                                                                       std::vector<Value>{0, 10})),
                                                          true}));
    Value def(core::Registry::create("physics.dynamics.P2BodyDef"));
    core::Registry::set(*def.object(), "type", Value(core::Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody")));
    Value body = core::Registry::call(*world.object(), "createBody", std::vector<Value>{def});
    ASSERT_FALSE(body.isNull());
    EXPECT_EQ(core::Registry::get(*body.object(), "m_world"), world);
    EXPECT_EQ(core::Registry::get(*world.object(), "m_bodyList"), body);

    // A vector read from the body is the body's own: a change through it moves the body.
    Value xf = core::Registry::get(*body.object(), "m_xf");
    Value position = core::Registry::get(*xf.object(), "position");
    core::Registry::set(*position.object(), "x", Value(3.5));
    Value read = core::Registry::call(*body.object(), "getPosition", {});
    EXPECT_EQ(core::Registry::get(*read.object(), "x").toFloat(), 3.5);

    // The world's own handle is the only reference to it now: the body's handle keeps it.
    world = Value();
    xf = position = Value();
    Value again = core::Registry::get(*body.object(), "m_world");
    EXPECT_EQ(core::Registry::get(*again.object(), "m_bodyCount").toInt(), 2);  // with the ground body

    for (const char* joint : {"Distance", "Revolute", "Prismatic", "Line", "Weld", "Friction", "Pulley", "Gear", "Mouse"}) {
        const std::string pkg = "physics.dynamics.joints.P2";
        EXPECT_NE(core::Registry::find(pkg + joint + "Joint"), nullptr) << joint;
        EXPECT_TRUE(core::Registry::create(pkg + joint + "JointDef")) << joint;
    }
    EXPECT_EQ(core::Registry::getStatic("physics.dynamics.joints.P2JointDef", "CENTER").toText(), "center");
    EXPECT_THROW(core::Registry::setStatic("physics.dynamics.joints.P2JointDef", "CENTER", Value("x")), core::ScriptError);
    core::Registry::setStatic("physics.dynamics.joints.P2PulleyJoint", "p2_minPulleyLength", Value(3.0));
    EXPECT_EQ(core::Registry::getStatic("physics.dynamics.joints.P2PulleyJoint", "p2_minPulleyLength").toFloat(), 3.0);
}

namespace {
// By-name access for the physics tables below.
Value rtMake(const char* cls, std::vector<Value> args = {}) {
    return Value(core::Registry::create(cls, args));
}
Value rtCall(const Value& o, const char* name, std::vector<Value> args = {}) {
    return core::Registry::call(*o.object(), name, args);
}
Value rtGet(const Value& o, const char* name) {
    return core::Registry::get(*o.object(), name);
}
Value rtVec(double x, double y) {
    return rtMake("physics.common.math.P2Vec2", {x, y});
}
}  // namespace

// The world's queries call a script's closure; a controller is made by name and the world keeps
// it, and the listeners it is given, alive while it holds them; a world that goes first lets its
// controllers go.
TEST(RegistryRoundTrip, PhysicsQueriesControllersAndListenersByName) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtMake("physics.common.math.P2Vec2", {0, 10}), true});
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = rtCall(world, "createBody", {def});
    Value box = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(box, "setAsBox", {1.0, 1.0});
    Value fixture = rtCall(body, "createFixture2", {box, 1.0});

    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& f) {
        found.push_back(f);
        return true;
    }));
    rtCall(world, "queryPoint", {visit, rtMake("physics.common.math.P2Vec2", {0.5, 0.5})});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], fixture);
    found.clear();
    rtCall(world, "queryPoint", {visit, rtMake("physics.common.math.P2Vec2", {5.0, 5.0})});
    EXPECT_TRUE(found.empty());

    Value actor = rtMake("com.plindex.models.Actor");
    rtCall(body, "setUserData", {actor});
    EXPECT_EQ(rtCall(body, "getUserData"), actor);

    Value controller = rtMake("physics.dynamics.controllers.P2Controller");
    EXPECT_EQ(rtCall(world, "createController", {controller}), controller);
    rtCall(controller, "addBody", {body});
    EXPECT_EQ(rtGet(rtCall(body, "getControllerList"), "controller"), controller);
    controller = Value();
    Value held = rtGet(world, "m_controllerList");
    ASSERT_FALSE(held.isNull()) << "the world keeps the controller it holds";
    EXPECT_EQ(rtGet(held, "m_bodyCount").toInt(), 1);
    rtCall(world, "destroyController", {held});
    EXPECT_EQ(rtGet(body, "m_controllerCount").toInt(), 0);

    Value listener = rtMake("physics.dynamics.P2ContactListener");
    rtCall(world, "setContactListener", {listener});
    rtCall(world, "setContactFilter", {rtMake("physics.dynamics.P2ContactFilter")});
    listener = Value();
    rtCall(world, "step", {1.0 / 60, 3, 3});  // calls the listener it was handed

    Value kept = rtMake("physics.dynamics.controllers.P2Controller");
    rtCall(world, "addController", {kept});
    rtCall(kept, "addBody", {body});
    world = def = body = box = fixture = held = actor = Value();
    EXPECT_TRUE(rtGet(kept, "m_world").isNull()) << "the world is gone and left its controller";
    EXPECT_EQ(rtGet(kept, "m_bodyCount").toInt(), 0);
}

namespace {
/// Each class's members as the engine's documented interface lists them (fields, properties, statics and
/// operations), in the lists' order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& listedMembers() {
    // clang-format off
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
    {"com.plindex.Engine",
     {"world", "gravityX", "gravityY", "physicalWidth", "physicalHeight", "leave", "enter", "sceneToEnter",
      "shakeTimer", "shakeIntensity", "isShaking", "scene", "camera", "channels", "tasks", "regions",
      "terrainRegions", "joints", "defaultGroup", "root", "colorLayer", "master", "hudLayer",
      "transitionBitmapLayer", "transitionLayer", "debugLayer", "g", "groups", "reverseGroups", "allActors",
      "nextID", "actorsPerLayer", "hudActors", "actorsOfType", "recycledActorsOfType",
      "actorsToCreateInNextScene", "layers", "layersByName", "interactiveLayers", "backgroundLayers",
      "dynamicTiles", "animatedTiles", "topLayer", "bottomLayer", "middleLayer", "layersToDraw",
      "tileUpdated", "loadedAtlases", "atlasesToLoad", "atlasesToUnload", "actorsToCreate", "gameAttributes",
      "behaviors", "lastTime", "acc", "mx", "my", "collisionPairs", "disableCollisionList",
      "keyPollOccurred", "whenKeyPressedListeners", "hasKeyPressedListeners", "whenAnyKeyPressedListeners",
      "whenAnyKeyReleasedListeners", "whenAnyGamepadPressedListeners", "whenAnyGamepadReleasedListeners",
      "whenTypeGroupCreatedListeners", "whenTypeGroupDiesListeners", "typeGroupPositionListeners",
      "collisionListeners", "soundListeners", "whenUpdatedListeners", "whenDrawingListeners",
      "whenMousePressedListeners", "whenMouseReleasedListeners", "whenMouseMovedListeners",
      "whenMouseDraggedListeners", "whenPausedListeners", "whenSwipedListeners", "whenMTStartListeners",
      "whenMTDragListeners", "whenMTEndListeners", "whenFocusChangedListeners", "nativeListeners",
      "shaderLayer", "shaders", "isFullScreen", "stats", "INTERNAL_SHIFT", "INTERNAL_CTRL", "NO_PHYSICS",
      "DEBUG_DRAW", "IMG_BASE", "SCALE", "isStandardIOS", "isExtendedIOS", "isIPhone6", "isIPhone6Plus",
      "isTabletIOS", "engine", "landscape", "cameraX", "cameraY", "screenScaleX", "screenScaleY",
      "screenOffsetX", "screenOffsetY", "screenWidth", "screenHeight", "sceneWidth", "sceneHeight",
      "screenWidthHalf", "screenHeightHalf", "paused", "started", "events", "ITERATIONS", "physicsScale",
      "paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "stage", "STEP_SIZE", "MS_PER_SEC",
      "elapsedTime", "timeScale", "debugDrawer", "initBehaviors", "toPhysicalUnits", "toPixelUnits",
      "vToPhysicalUnits", "vToPixelUnits", "invokeListeners", "invokeListeners2", "invokeListeners3",
      "invokeListeners4", "invokeListeners5", "invokeListeners6", "onKeyDown", "isInFullScreen",
      "toggleFullscreen", "addShader", "clearShaders", "toggleShadersForHUD", "resetShaders", "begin",
      "loadScene", "initPhysics", "loadActors", "loadDeferredActors", "initActorScripts", "loadCamera",
      "loadRegions", "loadTerrainRegions", "loadJoints", "loadTerrain", "initLayers", "setColorBackground",
      "optimizePool", "cleanup", "switchScene", "enterScene", "isTransitioning", "isTransitioningOut",
      "createActorInNextScene", "createActor", "removeActor", "removeActorFromLayer", "moveActorToLayer",
      "recycleActor", "getRecycledActorOfType", "getRecycledActorOfTypeOnLayer", "createActorOfType",
      "getTopLayer", "getBottomLayer", "getMiddleLayer", "update", "onUpdate", "postUpdate", "onFocus",
      "onFocusLost", "focusChanged", "handleCollision", "soundFinished", "addTask", "removeTask",
      "shakeScreen", "stopShakingScreen", "cameraFollow", "moveCamera", "pause", "unpause", "isPaused",
      "draw", "getValue", "setValue", "say", "shout", "getActor", "getActorsOfType",
      "getRecycledActorsOfType", "addHUDActor", "removeHUDActor", "getLayer", "moveToLayer", "sendToBack",
      "sendBackward", "bringToFront", "bringForward", "getNumberOfActorsWithinLayer", "getNumberOfLayers",
      "getOrderOfLayer", "moveLayerToOrder", "getNextLayerID", "insertLayer", "removeLayer", "refreshLayers",
      "getPhysicalWidth", "getPhysicalHeight", "enableGlobalSleeping", "disableGlobalSleeping", "getGroup",
      "getGroupByName", "nextJointID", "addJoint", "getJoint", "destroyJoint", "createStickJoint",
      "createCustomStickJoint", "createHingeJoint", "createSlidingJoint", "createRegion", "createBoxRegion",
      "createCircularRegion", "addRegion", "removeRegion", "getRegion", "getRegions", "nextRegionID",
      "isInRegion", "createTerrainRegion", "createBoxTerrainRegion", "createCircularTerrainRegion",
      "addTerrainRegion", "removeTerrainRegion", "getTerrainRegion", "getTerrainRegions",
      "nextTerrainRegionID", "setGameAttribute", "getGameAttribute", "setOffscreenTolerance",
      "setScrollFactor"}},
    {"com.plindex.models.Actor",
     {"engine", "ID", "groupID", "layerID", "typeID", "type", "groupsToCollideWith", "createTime",
      "recycled", "paused", "isRegion", "isTerrainRegion", "isTerrain", "destroyed", "drawActor", "isHUD",
      "alwaysSimulate", "isCamera", "killLeaveScreen", "autoScale", "dead", "dying", "fixedRotation",
      "ignoreGravity", "defaultGravity", "collidable", "solid", "resetOrigin", "continuousCollision",
      "animsBackedUp", "tint", "updateMatrix", "smoothMove", "firstMove", "snapOnSet", "lastScreenState",
      "lastSceneState", "isOnScreenCache", "handlesCollisions", "physicsMode", "activeAngleTweens",
      "activePositionTweens", "positionListenerCount", "collisionListenerCount", "mouseState",
      "contactCount", "collisionsCount", "listChecked", "originX", "originY", "realX", "realY", "realAngle",
      "realScaleX", "realScaleY", "lastX", "lastY", "lastAngle", "colX", "colY", "xSpeed", "ySpeed",
      "rSpeed", "cacheWidth", "cacheHeight", "drawX", "drawY", "moveMultiplier", "moveXDistance",
      "moveYDistance", "minMove", "maxMove", "_x", "_y", "_moveX", "_moveY", "lastScale", "tweenLoc",
      "currOrigin", "currOffset", "transformPoint", "bodyScale", "_point", "tweenAngle", "currAnimation",
      "currAnimationName", "defaultAnim", "animationMap", "backupAnimationMap", "shapeMap", "originMap",
      "sprite", "transformObj", "transformMatrix", "drawMatrix", "label", "attachedImages", "collidedList",
      "behaviors", "registry", "allListeners", "allListenerReferences", "whenCreatedListeners",
      "whenUpdatedListeners", "whenDrawingListeners", "whenKilledListeners", "mouseOverListeners",
      "positionListeners", "collisionListeners", "body", "bodyDef", "md", "dummy", "zero", "contacts",
      "regionContacts", "collisions", "simpleCollisions", "HITBOX", "_mask", "colMask", "shape", "destroy",
      "resetListeners", "addAnim", "initScripts", "initFromBody", "initBody", "addAnimation", "getAnimation",
      "setAnimation", "switchToDefaultAnimation", "isAnimationPlaying", "getCurrentFrame", "setCurrentFrame",
      "getNumFrames", "switchAnimation", "removeAttachedImages", "update", "innerUpdate", "internalUpdate",
      "updateDrawingMatrix", "updateTweenProperties", "scaleBody", "checkScreenState", "handleCollisions",
      "addContact", "removeContact", "addRegionContact", "removeRegionContact", "getID", "getName",
      "getGroupID", "getLayerID", "getLayerName", "getLayerOrder", "getType", "isPausable", "isPaused",
      "pause", "unpause", "getGroup", "getIsRegion", "getIsTerrainRegion", "moveToLayer", "bringToFront",
      "bringForward", "sendToBack", "sendBackward", "moveToBottom", "moveToTop", "moveDown", "moveUp",
      "getZIndex", "setZIndex", "enableSmoothMotion", "getX", "getY", "getXCenter", "getYCenter",
      "getScreenX", "getScreenY", "setX", "setY", "follow", "followWithOffset", "setOriginPoint",
      "getXVelocity", "getYVelocity", "setXVelocity", "setYVelocity", "setVelocity", "accelerateX",
      "accelerateY", "accelerate", "getAngle", "getAngleInDegrees", "setAngle", "rotate",
      "getAngularVelocity", "setAngularVelocity", "changeAngularVelocity", "push", "pushInDirection",
      "applyImpulse", "applyImpulseInDirection", "applyTorque", "getWidth", "getHeight", "getPhysicsWidth",
      "getPhysicsHeight", "getBody", "enableRotation", "disableRotation", "setIgnoreGravity",
      "ignoresGravity", "getFriction", "getBounciness", "getMass", "getAngularMass", "getLinearDamping",
      "getAngularDamping", "setFriction", "setBounciness", "setMass", "setAngularMass", "setLinearDamping",
      "setAngularDamping", "isMouseOver", "isMouseHover", "isMouseDown", "isMousePressed", "isMouseReleased",
      "cancelTweens", "fadeTo", "growTo", "spinTo", "moveTo", "spinBy", "moveBy", "onTweenAngleComplete",
      "onTweenPositionComplete", "drawImage", "getCurrentImage", "enableActorDrawing", "disableActorDrawing",
      "drawsImage", "setFilter", "clearFilters", "setBlendMode", "resetBlendMode", "addBehavior",
      "hasBehavior", "enableBehavior", "disableBehavior", "isBehaviorEnabled", "enableAllBehaviors",
      "getValue", "setValue", "shout", "say", "setActorValue", "getActorValue", "hasActorValue",
      "registerListener", "removeAllListeners", "anchorToScreen", "unanchorFromScreen", "isAnchoredToScreen",
      "makeAlwaysSimulate", "makeSometimesSimulate", "alwaysSimulates", "die", "isDying", "isAlive",
      "isOnScreen", "isInScene", "getLastCollidedActor", "killSelfAfterLeavingScreen", "toString",
      "addRectangularShape", "addCircularShape", "addVertex", "addPolygonalShape", "getLastCreatedFixture",
      "setLocation", "get_shape", "set_shape", "collide", "collideTypes", "collideWith", "collideInto",
      "clearCollisionInfoList", "clearCollidedList", "addCollision", "alreadyCollided", "resetReal",
      "adjustByWidth", "adjustByHeight", "getAllCollisionInfo", "moveActorBy", "moveActorTo",
      "moveActorTowards", "moveCollideX", "moveCollideY", "fillCollisionInfo", "handleCollisionsSimple",
      "GROUP_OFFSET", "manifold", "lastCollided", "createBox", "scaleShape", "unloadTweensForTarget",
      "stage", "width", "height", "scaleX", "scaleY", "parent", "name", "graphics", "alpha", "blendMode"}},
    {"com.plindex.Data",
     {"loader", "preloader", "readers", "gameXML", "resourceListXML", "sceneListXML", "behaviorListXML",
      "scenesXML", "resources", "resourceMap", "resourceAssets", "behaviors", "instance", "theLoader", "get",
      "updatePreloader", "loadAll", "loadReaders", "loadBehaviors", "loadResources", "readResourceXML",
      "readResource", "getResourcesOfType", "getAllActorTypes", "getGraphicAsset", "loadAtlas",
      "unloadAtlas"}},
    {"com.plindex.models.collision.Grid",
     {"setTile", "clearTile", "checkTile", "getTile", "setRect", "clearRect", "get_tileWidth",
      "get_tileHeight", "collidePixelmask", "squareProjection", "parent", "groupID", "list", "lastBounds",
      "lastCheckedMask", "lastColID", "solid", "collideTypes", "_class", "collide", "collideMask",
      "collideMasklist", "assignTo", "debugDraw", "update", "projectMask", "width", "height", "clone",
      "collideHitbox", "get_x", "set_x", "get_y", "set_y", "get_width", "set_width", "get_height",
      "set_height", "usePositions", "tileWidth", "tileHeight", "columns", "rows", "data", "_tile", "_rect",
      "_point", "_point2"}},
    {"scripts.MyAssets",
     {"landscape", "autorotate", "stretchToFit", "scaleToFit1", "scaleToFit2", "scaleToFit3", "stageWidth",
      "stageHeight", "initSceneID", "physicsMode", "gameScale", "gameImageBase", "antialias", "pixelsnap",
      "startInFullScreen", "scaleMode", "adPositionBottom", "testAds", "releaseMode", "showConsole",
      "debugDraw", "always1x", "maxScale", "disableBackButton", "whirlID", "whirlID1", "ioswhirlID",
      "ioswhirlID1", "cpmstarID", "newgroundsID", "newgroundsKey"}},
    {"physics.common.P2Settings",
     {"VERSION", "p2_pi", "p2_maxManifoldPoints", "p2_aabbExtension", "p2_aabbMultiplier", "p2_linearSlop",
      "p2_polygonRadius", "p2_angularSlop", "p2_toiSlop", "p2_maxTOIContactsPerIsland",
      "p2_maxTOIJointsPerIsland", "p2_velocityThreshold", "p2_maxLinearCorrection",
      "p2_maxAngularCorrection", "p2_maxTranslation", "p2_maxTranslationSquared", "p2_maxRotation",
      "p2_maxRotationSquared", "p2_contactBaumgarte", "p2_timeToSleep", "p2_linearSleepTolerance",
      "p2_angularSleepTolerance", "p2MixFriction", "p2MixRestitution", "p2Assert"}},
    {"physics.common.P2Color",
     {"r", "g", "b", "color", "_r", "_g", "_b", "set", "set_r", "set_g", "set_b", "get_color"}},
    {"physics.collision.P2OBB",
     {"R", "center", "extents"}},
    {"physics.collision.P2DynamicTreeNode",
     {"id", "userData", "aabb", "parent", "child1", "child2", "currentID", "isLeaf"}},
    {"physics.collision.P2DynamicTree",
     {"m_root", "m_freeList", "m_path", "m_insertionCount", "createProxy", "destroyProxy", "getUserData",
      "moveProxy", "rebalance", "getFatAABB", "query", "rayCast", "allocateNode", "freeNode", "insertLeaf",
      "removeLeaf"}},
    {"physics.collision.IBroadPhase",
     {"createProxy", "destroyProxy", "moveProxy", "testOverlap", "getUserData", "getFatAABB",
      "getProxyCount", "updatePairs", "query", "rayCast", "validate", "rebalance"}},
    {"physics.collision.P2DynamicTreePair",
     {"proxyA", "proxyB"}},
    {"physics.collision.P2DynamicTreeBroadPhase",
     {"m_tree", "m_proxyCount", "m_moveBuffer", "m_pairBuffer", "m_pairCount", "createProxy", "destroyProxy",
      "moveProxy", "testOverlap", "getUserData", "getFatAABB", "getProxyCount", "updatePairs", "query",
      "rayCast", "validate", "rebalance", "bufferMove", "unBufferMove", "comparePairs"}},
    {"physics.collision.P2DistanceProxy",
     {"m_vertices", "m_count", "m_radius", "set", "getSupport", "getSupportVertex", "getVertexCount",
      "getVertex"}},
    {"physics.collision.P2DistanceInput",
     {"proxyA", "proxyB", "transformA", "transformB", "useRadii"}},
    {"physics.collision.P2DistanceOutput",
     {"pointA", "pointB", "distance", "iterations"}},
    {"physics.collision.P2SimplexCache",
     {"metric", "count", "indexA", "indexB"}},
    {"physics.collision.P2SimplexVertex",
     {"wA", "wB", "w", "a", "indexA", "indexB", "set"}},
    {"physics.collision.P2Simplex",
     {"m_v1", "m_v2", "m_v3", "m_vertices", "m_count", "readCache", "writeCache", "getSearchDirection",
      "getClosestPoint", "getWitnessPoints", "getMetric", "solve2", "solve3"}},
    {"physics.collision.P2Distance",
     {"p2_gjkCalls", "p2_gjkIters", "p2_gjkMaxIters", "distance", "s_simplex", "s_saveA", "s_saveB"}},
    {"physics.collision.P2ManifoldPoint",
     {"m_localPoint", "m_normalImpulse", "m_tangentImpulse", "m_id", "reset", "set"}},
    {"physics.collision.P2Manifold",
     {"m_points", "m_localPlaneNormal", "m_localPoint", "m_type", "m_pointCount", "e_circles", "e_faceA",
      "e_faceB", "reset", "set", "copy"}},
    {"physics.collision.P2WorldManifold",
     {"m_normal", "m_points", "reset", "initialize", "getPoint"}},
    {"physics.collision.P2ContactID",
     {"features", "_key", "indexA", "indexB", "typeA", "typeB", "VERTEX", "FACE", "set", "copy", "get_key",
      "set_key"}},
    {"physics.collision.Features",
     {"_referenceEdge", "_incidentEdge", "_incidentVertex", "_flip", "_m_id", "get_referenceEdge",
      "set_referenceEdge", "get_incidentEdge", "set_incidentEdge", "get_incidentVertex",
      "set_incidentVertex", "get_flip", "set_flip"}},
    {"physics.collision.ClipVertex",
     {"v", "id", "set"}},
    {"physics.collision.P2Collision",
     {"clipSegmentToLine", "edgeSeparation", "findMaxSeparation", "findIncidentEdge", "collidePolygons",
      "collideCircles", "collidePolygonAndCircle", "testOverlap", "makeClipPointVector", "s_incidentEdge",
      "s_clipPoints1", "s_clipPoints2", "s_edgeAO", "s_edgeBO", "s_localTangent", "s_localNormal",
      "s_planePoint", "s_normal", "s_tangent", "s_tangent2", "s_v11", "s_v12"}},
    {"physics.collision.P2TOIInput",
     {"proxyA", "proxyB", "sweepA", "sweepB", "tolerance"}},
    {"physics.collision.P2SeparationFunction",
     {"m_proxyA", "m_proxyB", "m_type", "m_localPoint", "m_axis", "e_points", "e_faceA", "e_faceB",
      "initialize", "evaluate"}},
    {"physics.collision.P2TimeOfImpact",
     {"p2_toiCalls", "p2_toiIters", "p2_toiMaxIters", "p2_toiRootIters", "p2_toiMaxRootIters",
      "timeOfImpact", "s_cache", "s_distanceInput", "s_xfA", "s_xfB", "s_fcn", "s_distanceOutput"}},
    {"physics.dynamics.P2Island",
     {"m_allocator", "m_listener", "m_contactSolver", "m_bodies", "m_contacts", "m_joints", "m_bodyCount",
      "m_jointCount", "m_contactCount", "m_bodyCapacity", "m_contactCapacity", "m_jointCapacity",
      "initialize", "clear", "solve", "solveTOI", "report", "addBody", "addContact", "addJoint"}},
    {"physics.dynamics.P2TimeStep",
     {"dt", "inv_dt", "dtRatio", "velocityIterations", "positionIterations", "warmStarting", "set"}},
    {"physics.dynamics.P2ContactManager",
     {"m_world", "m_broadPhase", "m_contactFilter", "m_contactListener", "m_contactFactory", "m_allocator",
      "addPair", "findNewContacts", "destroy", "collide"}},
    {"physics.dynamics.contacts.P2Contact",
     {"m_flags", "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB", "m_manifold",
      "m_oldManifold", "m_toi", "key", "e_sensorFlag", "e_continuousFlag", "e_islandFlag", "e_toiFlag",
      "e_touchingFlag", "e_enabledFlag", "e_filterFlag", "getManifold", "getWorldManifold", "isTouching",
      "isContinuous", "setSensor", "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA",
      "getFixtureB", "flagForFiltering", "reset", "update", "evaluate", "computeTOI"}},
    {"physics.dynamics.contacts.P2ContactEdge",
     {"other", "contact", "prev", "next"}},
    {"physics.dynamics.contacts.P2ContactRegister",
     {"primary", "pool", "poolCount", "createFcn", "destroyFcn"}},
    {"physics.dynamics.contacts.P2ContactFactory",
     {"initializeRegisters", "create", "destroy", "m_registers", "addType"}},
    {"physics.dynamics.P2ContactFilter",
     {"shouldCollide", "rayCollide", "p2_defaultFilter"}},
    {"physics.dynamics.P2ContactListener",
     {"KEY_LOCK", "p2_defaultListener", "beginContact", "endContact", "preSolve", "postSolve"}},
    {"physics.dynamics.controllers.P2Controller",
     {"m_next", "m_prev", "m_bodyList", "m_bodyCount", "m_world", "step", "draw", "addBody", "removeBody",
      "clear", "getNext", "getWorld", "getBodyList"}},
    {"physics.dynamics.controllers.P2ControllerEdge",
     {"controller", "body", "prevBody", "nextBody", "prevController", "nextController"}},
    {"physics.dynamics.contacts.P2PolyAndEdgeContact",
     {"m_v0", "m_v1", "m_v2", "m_v3", "m_front", "m_radius", "p2CollidePolyAndEdge", "computeEdgeSeparation",
      "computePolygonSeparation", "multiplyTransformsInverse", "multiplyRotationsInverse",
      "multiplyRotationVector", "multiplyRotationVectorInverse", "multiplyTransformVector", "m_xf",
      "m_centroidB", "m_normal0", "m_normal1", "m_normal2", "m_normal", "m_lowerLimit", "m_upperLimit",
      "clipSegmentToLine", "m_flags", "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB",
      "m_manifold", "m_oldManifold", "m_toi", "key", "getManifold", "getWorldManifold", "isTouching",
      "isContinuous", "setSensor", "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA",
      "getFixtureB", "flagForFiltering", "reset", "update", "evaluate", "computeTOI", "edge0", "edge1",
      "edge2", "m_polygonB", "edgeAxis", "polygonAxis", "rf", "ie", "clipPoints1", "clipPoints2", "n",
      "perp", "temp", "mat", "temp2", "create", "destroy"}},
    {"physics.dynamics.contacts.EPAxis",
     {"type", "index", "separation"}},
    {"physics.dynamics.contacts.TempPolygon",
     {"vertices", "normals", "count"}},
    {"physics.dynamics.contacts.ReferenceFace",
     {"i1", "i2", "v1", "v2", "normal", "sideNormal1", "sideNormal2", "sideOffset1", "sideOffset2"}},
    {"physics.dynamics.contacts.ClipVertex",
     {"v", "id", "set"}},
    {"physics.dynamics.contacts.P2ContactSolver",
     {"m_step", "m_allocator", "m_constraints", "m_constraintCount", "initialize",
      "solvePositionConstraints", "initVelocityConstraints", "solveVelocityConstraints",
      "finalizeVelocityConstraints", "s_worldManifold", "s_psm"}},
    {"physics.dynamics.contacts.P2ContactConstraint",
     {"points", "localPlaneNormal", "localPoint", "normal", "normalMass", "K", "bodyA", "bodyB", "type",
      "radius", "friction", "restitution", "pointCount", "manifold"}},
    {"physics.dynamics.contacts.P2ContactConstraintPoint",
     {"localPoint", "rA", "rB", "normalImpulse", "tangentImpulse", "normalMass", "tangentMass",
      "equalizedMass", "velocityBias"}},
    {"physics.dynamics.contacts.P2PositionSolverManifold",
     {"m_normal", "m_points", "m_separations", "initialize"}},
    {"physics.dynamics.contacts.P2EdgeAndCircleContact",
     {"p2CollideEdgeAndCircle", "multiplyTransformsInverse", "multiplyRotationsInverse",
      "multiplyRotationVector", "multiplyRotationVectorInverse", "multiplyTransformVector", "m_flags",
      "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB", "m_manifold", "m_oldManifold",
      "m_toi", "key", "getManifold", "getWorldManifold", "isTouching", "isContinuous", "setSensor",
      "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA", "getFixtureB", "flagForFiltering",
      "reset", "update", "evaluate", "computeTOI", "temp1", "temp2", "mat", "create", "destroy"}},
    {"physics.dynamics.P2World",
     {"m_aabb", "m_flags", "m_contactManager", "m_contactSolver", "m_island", "m_bodyList", "m_jointList",
      "m_contactList", "m_bodyCount", "m_contactCount", "m_jointCount", "m_controllerList",
      "m_controllerCount", "m_gravity", "m_allowSleep", "m_groundBody", "m_destructionListener",
      "m_debugDraw", "m_inv_dt0", "m_warmStarting", "m_continuousPhysics", "e_newFixture", "e_locked",
      "s_jointColor", "setDestructionListener", "setContactFilter", "setContactListener", "setDebugDraw",
      "validate", "getProxyCount", "createBody", "destroyBody", "createJoint", "destroyJoint",
      "addController", "removeController", "createController", "destroyController", "setWarmStarting",
      "setContinuousPhysics", "getBodyCount", "getJointCount", "getContactCount", "setGravity", "getGravity",
      "getGroundBody", "step", "clearForces", "drawDebugData", "queryAABB", "queryShape", "queryPoint",
      "rayCast", "rayCastOne", "rayCastAll", "getBodyList", "getJointList", "getContactList", "isLocked",
      "solve", "solveTOI", "drawJoint", "drawShape", "setScreenBounds", "getScreenBounds", "s_stack",
      "s_timestep2", "s_timestep", "s_queue", "setBroadPhase", "s_xf", "s_backupA", "s_backupB"}},
    {"physics.dynamics.P2Body",
     {"e_islandFlag", "e_awakeFlag", "e_allowSleepFlag", "e_bulletFlag", "e_fixedRotationFlag",
      "e_activeFlag", "e_ignoreGravityFlag", "e_alwaysActiveFlag", "e_pausedFlag", "p2_staticBody",
      "p2_kinematicBody", "p2_dynamicBody", "m_flags", "m_type", "m_islandIndex", "m_xf", "m_sweep",
      "m_linearVelocity", "m_angularVelocity", "m_force", "m_torque", "m_world", "m_prev", "m_next",
      "m_fixtureList", "m_fixtureCount", "m_controllerList", "m_controllerCount", "m_jointList",
      "m_contactList", "m_mass", "m_invMass", "m_I", "m_invI", "m_inertiaScale", "m_linearDamping",
      "m_angularDamping", "m_sleepTime", "m_userData", "groupID", "origin", "size", "connectEdges",
      "createFixture", "createFixture2", "DestroyFixture", "setPositionAndAngle", "setPositionFast",
      "setTransform", "getTransform", "getPosition", "setPosition", "getAngle", "setAngle", "getWorldCenter",
      "getLocalCenter", "setLinearVelocity", "getLinearVelocity", "setAngularVelocity", "getAngularVelocity",
      "getDefinition", "applyForce", "applyTorque", "applyImpulse", "split", "merge", "getMass",
      "getInertia", "getMassData", "setMassData", "resetMassData", "getWorldPoint", "getWorldVector",
      "getLocalPoint", "getLocalVector", "getLinearVelocityFromWorldPoint",
      "getLinearVelocityFromLocalPoint", "getLinearDamping", "setLinearDamping", "getAngularDamping",
      "setAngularDamping", "setType", "getType", "setBullet", "isBullet", "setSleepingAllowed", "setAwake",
      "isAwake", "setFixedRotation", "isFixedRotation", "setActive", "isActive", "isSleepingAllowed",
      "getFixtureList", "getJointList", "getControllerList", "getContactList", "getNext", "getUserData",
      "setUserData", "getWorld", "setFriction", "setBounciness", "setPaused", "isPaused", "setIgnoreGravity",
      "isIgnoringGravity", "setAlwaysActive", "isAlwaysActive", "synchronizeFixtures",
      "synchronizeTransform", "shouldCollide", "advance", "s_xf1"}},
    {"physics.common.math.P2Math",
     {"isValid", "dot", "crossVV", "crossVF", "crossFV", "mulMV", "mulTMV", "mulX", "mulXT", "addVV",
      "subtractVV", "subtractVVPooled", "distance", "distanceSquared", "mulFV", "addMM", "mulMM", "mulTMM",
      "abs", "absV", "absM", "min", "minV", "max", "maxV", "clamp", "clampV", "swap", "random",
      "randomRange", "nextPowerOfTwo", "isPowerOfTwo", "p2Vec2_zero", "p2Mat22_identity",
      "p2Transform_identity", "MIN_VALUE", "MAX_VALUE"}},
    {"physics.collision.shapes.P2Shape",
     {"m_type", "m_radius", "e_unknownShape", "e_circleShape", "e_polygonShape", "e_edgeShape",
      "e_shapeTypeCount", "copy", "set", "getType", "testPoint", "rayCast", "computeAABB", "computeMass",
      "computeSubmergedArea", "testOverlap"}},
    {"physics.collision.shapes.P2MassData",
     {"mass", "center", "I"}},
    {"physics.collision.shapes.P2CircleShape",
     {"m_p", "copy", "set", "testPoint", "rayCast", "computeAABB", "computeMass", "computeSubmergedArea",
      "getType", "getLocalPosition", "setLocalPosition", "getRadius", "setRadius", "m_type", "m_radius"}},
    {"physics.collision.shapes.P2PolygonShape",
     {"m_centroid", "m_vertices", "m_normals", "m_vertexCount", "copy", "set", "testPoint", "rayCast",
      "computeAABB", "computeMass", "computeSubmergedArea", "getType", "setAsArray", "setAsVector",
      "setAsBox", "setAsOrientedBox", "setAsEdge", "getVertexCount", "getVertices", "getNormals",
      "getSupport", "getSupportVertex", "validate", "reserve", "asArray", "asVector", "asBox",
      "asOrientedBox", "asEdge", "computeCentroid", "computeOBB", "m_type", "m_radius"}},
    {"physics.collision.shapes.P2EdgeShape",
     {"s_supportVec", "m_v1", "m_v2", "m_v0", "m_v3", "m_hasVertex0", "m_hasVertex3", "m_coreV1", "m_coreV2",
      "m_length", "m_normal", "m_direction", "m_cornerDir1", "m_cornerDir2", "m_cornerConvex1",
      "m_cornerConvex2", "m_nextEdge", "m_prevEdge", "copy", "rayCast", "computeAABB", "computeMass",
      "computeSubmergedArea", "set", "getType", "testPoint", "getLength", "getVertex1", "getVertex2",
      "getCoreVertex1", "getCoreVertex2", "getNormalVector", "getDirectionVector", "getCorner1Vector",
      "getCorner2Vector", "corner1IsConvex", "corner2IsConvex", "getFirstVertex", "getNextEdge",
      "getPrevEdge", "support", "setPrevEdge", "setNextEdge", "m_type", "m_radius"}},
    {"physics.dynamics.P2FixtureDef",
     {"shape", "userData", "friction", "restitution", "density", "isSensor", "filter", "groupID"}},
    {"physics.dynamics.P2FilterData",
     {"categoryBits", "maskBits", "groupIndex", "copy"}},
    {"physics.dynamics.P2Fixture",
     {"tempAABB1", "tempAABB2", "m_aabb", "m_density", "m_next", "m_body", "m_shape", "m_friction",
      "m_restitution", "m_proxy", "m_filter", "m_isSensor", "m_userData", "groupID", "getType", "getShape",
      "setSensor", "isSensor", "setFilterData", "getFilterData", "getBody", "getNext", "getUserData",
      "SetUserData", "testPoint", "rayCast", "getMassData", "setDensity", "getDensity", "getFriction",
      "setFriction", "getRestitution", "setRestitution", "getAABB", "create", "destroy", "createProxy",
      "destroyProxy", "synchronize"}},
    {"physics.dynamics.P2DestructionListener",
     {"sayGoodbyeJoint", "sayGoodbyeFixture"}},
    {"physics.dynamics.P2ContactImpulse",
     {"normalImpulses", "tangentImpulses"}},
    {"physics.dynamics.P2DebugDraw",
     {"m_drawFlags", "m_sprite", "m_drawScale", "m_lineThickness", "m_alpha", "m_fillAlpha", "m_xformScale",
      "e_shapeBit", "e_jointBit", "e_aabbBit", "e_pairBit", "e_centerOfMassBit", "e_controllerBit",
      "setFlags", "getFlags", "appendFlags", "clearFlags", "setSprite", "getSprite", "setDrawScale",
      "getDrawScale", "setLineThickness", "getLineThickness", "setAlpha", "getAlpha", "setFillAlpha",
      "getFillAlpha", "setXFormScale", "getXFormScale", "drawPolygon", "drawSolidPolygon", "drawCircle",
      "drawSolidCircle", "drawSegment", "drawTransform"}},
    {"physics.dynamics.joints.P2JointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "CENTER", "ID", "actor1", "actor2"}},
    {"physics.dynamics.joints.P2Joint",
     {"m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getBodyA", "getBodyB", "getAnchorA", "getAnchorB",
      "getReactionForce", "getReactionTorque", "getNext", "getUserData", "setUserData", "isActive",
      "destroy", "e_distanceJoint", "e_mouseJoint", "e_pulleyJoint", "e_unknownJoint", "e_revoluteJoint",
      "e_prismaticJoint", "e_gearJoint", "e_lineJoint", "e_weldJoint", "e_frictionJoint", "e_inactiveLimit",
      "e_atLowerLimit", "e_atUpperLimit", "e_equalLimits", "ID", "initVelocityConstraints",
      "solveVelocityConstraints", "finalizeVelocityConstraints", "solvePositionConstraints",
      "getGroundAnchorA", "m_localCenterA", "m_localCenterB", "m_invMassA", "m_invMassB", "m_invIA",
      "m_invIB", "create"}},
    {"ApplicationMain",
     {"main"}},
    {"Universal",
     {"main", "onAdded", "init", "onKeyDown", "initServices", "initScreen", "stage"}},
    {"com.plindex.models.Scene",
     {"gravityX", "gravityY", "regions", "terrainRegions", "joints", "layers", "animatedTiles", "sceneWidth",
      "sceneHeight", "load", "wireframes", "actors", "name", "atlases", "readAtlases", "ID", "tileWidth",
      "tileHeight", "eventID", "colorBackground", "behaviorValues", "retainsAtlases", "shapeList", "currX",
      "currY", "currW", "currH", "MAX_VERTICES", "unload", "readRegions", "readRegion", "addPolygonRegion",
      "addPolygonTerrain", "readTerrainRegions", "readTerrainRegion", "readJoints", "readJoint",
      "readAllLayers", "readRawLayers", "readWireframes", "readActors", "readActorInstance", "getID",
      "readRawLayer"}},
    {"com.plindex.models.Region",
     {"behaviors", "collisionListeners", "whenUpdatedListeners", "whenDrawingListeners", "engine", "paused",
      "stage", "removeActor", "update", "pause", "unpause", "isPaused", "getValue", "setValue", "say",
      "shout", "moveToLayer", "sendToBack", "sendBackward", "bringToFront", "bringForward", "getGroup",
      "innerUpdate", "physicsMode", "colX", "colY", "containsActor", "shape", "ID", "name", "simpleBounds",
      "groupID", "width", "height", "isCircle", "containedActors", "copy", "regionWidth", "regionHeight",
      "originalWidth", "originalHeight", "whenActorEntersListeners", "whenActorExitsListeners", "justAdded",
      "justRemoved", "UNSET_ID", "addActor", "getContainedActors", "resetSize", "setRegionDiameter",
      "setRegionSize", "follow", "setLocation", "getWidth", "isMouseOver", "createTime", "layerID", "typeID",
      "type", "groupsToCollideWith", "recycled", "isRegion", "isTerrainRegion", "isTerrain", "destroyed",
      "drawActor", "isHUD", "alwaysSimulate", "isCamera", "killLeaveScreen", "autoScale", "dead", "dying",
      "fixedRotation", "ignoreGravity", "defaultGravity", "collidable", "solid", "resetOrigin", "originX",
      "originY", "realX", "realY", "realAngle", "realScaleX", "realScaleY", "lastX", "lastY", "lastAngle",
      "lastScale", "xSpeed", "ySpeed", "rSpeed", "continuousCollision", "tweenLoc", "tweenAngle",
      "activeAngleTweens", "activePositionTweens", "cacheWidth", "cacheHeight", "currAnimation",
      "currAnimationName", "animationMap", "backupAnimationMap", "animsBackedUp", "tint", "sprite",
      "shapeMap", "originMap", "defaultAnim", "currOrigin", "currOffset", "transformObj", "transformPoint",
      "transformMatrix", "updateMatrix", "drawMatrix", "label", "attachedImages", "smoothMove", "firstMove",
      "snapOnSet", "drawX", "drawY", "moveMultiplier", "moveXDistance", "moveYDistance", "minMove",
      "maxMove", "registry", "allListeners", "allListenerReferences", "whenCreatedListeners",
      "whenKilledListeners", "mouseOverListeners", "positionListeners", "positionListenerCount",
      "collisionListenerCount", "mouseState", "lastScreenState", "lastSceneState", "isOnScreenCache", "body",
      "bodyDef", "md", "bodyScale", "handlesCollisions", "contacts", "regionContacts", "collisions", "dummy",
      "zero", "contactCount", "collisionsCount", "HITBOX", "_mask", "colMask", "_x", "_y", "_moveX",
      "_moveY", "_point", "simpleCollisions", "collidedList", "listChecked", "destroy", "resetListeners",
      "addAnim", "initScripts", "initFromBody", "initBody", "addAnimation", "getAnimation", "setAnimation",
      "switchToDefaultAnimation", "isAnimationPlaying", "getCurrentFrame", "setCurrentFrame", "getNumFrames",
      "switchAnimation", "removeAttachedImages", "internalUpdate", "updateDrawingMatrix",
      "updateTweenProperties", "scaleBody", "checkScreenState", "handleCollisions", "addContact",
      "removeContact", "addRegionContact", "removeRegionContact", "getID", "getName", "getGroupID",
      "getLayerID", "getLayerName", "getLayerOrder", "getType", "isPausable", "getIsRegion",
      "getIsTerrainRegion", "moveToBottom", "moveToTop", "moveDown", "moveUp", "getZIndex", "setZIndex",
      "enableSmoothMotion", "getX", "getY", "getXCenter", "getYCenter", "getScreenX", "getScreenY", "setX",
      "setY", "followWithOffset", "setOriginPoint", "getXVelocity", "getYVelocity", "setXVelocity",
      "setYVelocity", "setVelocity", "accelerateX", "accelerateY", "accelerate", "getAngle",
      "getAngleInDegrees", "setAngle", "rotate", "getAngularVelocity", "setAngularVelocity",
      "changeAngularVelocity", "push", "pushInDirection", "applyImpulse", "applyImpulseInDirection",
      "applyTorque", "getHeight", "getPhysicsWidth", "getPhysicsHeight", "getBody", "enableRotation",
      "disableRotation", "setIgnoreGravity", "ignoresGravity", "getFriction", "getBounciness", "getMass",
      "getAngularMass", "getLinearDamping", "getAngularDamping", "setFriction", "setBounciness", "setMass",
      "setAngularMass", "setLinearDamping", "setAngularDamping", "isMouseHover", "isMouseDown",
      "isMousePressed", "isMouseReleased", "cancelTweens", "fadeTo", "growTo", "spinTo", "moveTo", "spinBy",
      "moveBy", "onTweenAngleComplete", "onTweenPositionComplete", "drawImage", "getCurrentImage",
      "enableActorDrawing", "disableActorDrawing", "drawsImage", "setFilter", "clearFilters", "setBlendMode",
      "resetBlendMode", "addBehavior", "hasBehavior", "enableBehavior", "disableBehavior",
      "isBehaviorEnabled", "enableAllBehaviors", "setActorValue", "getActorValue", "hasActorValue",
      "registerListener", "removeAllListeners", "anchorToScreen", "unanchorFromScreen", "isAnchoredToScreen",
      "makeAlwaysSimulate", "makeSometimesSimulate", "alwaysSimulates", "die", "isDying", "isAlive",
      "isOnScreen", "isInScene", "getLastCollidedActor", "killSelfAfterLeavingScreen", "addRectangularShape",
      "addCircularShape", "addVertex", "addPolygonalShape", "getLastCreatedFixture", "get_shape",
      "set_shape", "collide", "collideTypes", "collideWith", "collideInto", "clearCollisionInfoList",
      "clearCollidedList", "addCollision", "alreadyCollided", "resetReal", "adjustByWidth", "adjustByHeight",
      "getAllCollisionInfo", "moveActorBy", "moveActorTo", "moveActorTowards", "moveCollideX",
      "moveCollideY", "fillCollisionInfo", "handleCollisionsSimple", "toString"}},
    {"com.plindex.models.Terrain",
     {"behaviors", "collisionListeners", "whenUpdatedListeners", "whenDrawingListeners", "engine", "paused",
      "stage", "update", "pause", "unpause", "isPaused", "getValue", "setValue", "say", "shout",
      "moveToLayer", "sendToBack", "sendBackward", "bringToFront", "bringForward", "getGroup", "shape", "ID",
      "name", "groupID", "fillColor", "width", "height", "isCircle", "originalWidth", "originalHeight",
      "regionWidth", "regionHeight", "UNSET_ID", "alwaysSimulate", "isRegion", "isTerrainRegion", "body",
      "follow", "getWidth", "getHeight", "setLocation", "getFillColor", "setRegionSize", "setRegionDiameter",
      "resetSize", "createTime", "layerID", "typeID", "type", "groupsToCollideWith", "recycled", "isTerrain",
      "destroyed", "drawActor", "isHUD", "isCamera", "killLeaveScreen", "physicsMode", "autoScale", "dead",
      "dying", "fixedRotation", "ignoreGravity", "defaultGravity", "collidable", "solid", "resetOrigin",
      "originX", "originY", "realX", "realY", "realAngle", "realScaleX", "realScaleY", "lastX", "lastY",
      "lastAngle", "lastScale", "colX", "colY", "xSpeed", "ySpeed", "rSpeed", "continuousCollision",
      "tweenLoc", "tweenAngle", "activeAngleTweens", "activePositionTweens", "cacheWidth", "cacheHeight",
      "currAnimation", "currAnimationName", "animationMap", "backupAnimationMap", "animsBackedUp", "tint",
      "sprite", "shapeMap", "originMap", "defaultAnim", "currOrigin", "currOffset", "transformObj",
      "transformPoint", "transformMatrix", "updateMatrix", "drawMatrix", "label", "attachedImages",
      "smoothMove", "firstMove", "snapOnSet", "drawX", "drawY", "moveMultiplier", "moveXDistance",
      "moveYDistance", "minMove", "maxMove", "registry", "allListeners", "allListenerReferences",
      "whenCreatedListeners", "whenKilledListeners", "mouseOverListeners", "positionListeners",
      "positionListenerCount", "collisionListenerCount", "mouseState", "lastScreenState", "lastSceneState",
      "isOnScreenCache", "bodyDef", "md", "bodyScale", "handlesCollisions", "contacts", "regionContacts",
      "collisions", "dummy", "zero", "contactCount", "collisionsCount", "HITBOX", "_mask", "colMask", "_x",
      "_y", "_moveX", "_moveY", "_point", "simpleCollisions", "collidedList", "listChecked", "destroy",
      "resetListeners", "addAnim", "initScripts", "initFromBody", "initBody", "addAnimation", "getAnimation",
      "setAnimation", "switchToDefaultAnimation", "isAnimationPlaying", "getCurrentFrame", "setCurrentFrame",
      "getNumFrames", "switchAnimation", "removeAttachedImages", "innerUpdate", "internalUpdate",
      "updateDrawingMatrix", "updateTweenProperties", "scaleBody", "checkScreenState", "handleCollisions",
      "addContact", "removeContact", "addRegionContact", "removeRegionContact", "getID", "getName",
      "getGroupID", "getLayerID", "getLayerName", "getLayerOrder", "getType", "isPausable", "getIsRegion",
      "getIsTerrainRegion", "moveToBottom", "moveToTop", "moveDown", "moveUp", "getZIndex", "setZIndex",
      "enableSmoothMotion", "getX", "getY", "getXCenter", "getYCenter", "getScreenX", "getScreenY", "setX",
      "setY", "followWithOffset", "setOriginPoint", "getXVelocity", "getYVelocity", "setXVelocity",
      "setYVelocity", "setVelocity", "accelerateX", "accelerateY", "accelerate", "getAngle",
      "getAngleInDegrees", "setAngle", "rotate", "getAngularVelocity", "setAngularVelocity",
      "changeAngularVelocity", "push", "pushInDirection", "applyImpulse", "applyImpulseInDirection",
      "applyTorque", "getPhysicsWidth", "getPhysicsHeight", "getBody", "enableRotation", "disableRotation",
      "setIgnoreGravity", "ignoresGravity", "getFriction", "getBounciness", "getMass", "getAngularMass",
      "getLinearDamping", "getAngularDamping", "setFriction", "setBounciness", "setMass", "setAngularMass",
      "setLinearDamping", "setAngularDamping", "isMouseOver", "isMouseHover", "isMouseDown",
      "isMousePressed", "isMouseReleased", "cancelTweens", "fadeTo", "growTo", "spinTo", "moveTo", "spinBy",
      "moveBy", "onTweenAngleComplete", "onTweenPositionComplete", "drawImage", "getCurrentImage",
      "enableActorDrawing", "disableActorDrawing", "drawsImage", "setFilter", "clearFilters", "setBlendMode",
      "resetBlendMode", "addBehavior", "hasBehavior", "enableBehavior", "disableBehavior",
      "isBehaviorEnabled", "enableAllBehaviors", "setActorValue", "getActorValue", "hasActorValue",
      "registerListener", "removeAllListeners", "anchorToScreen", "unanchorFromScreen", "isAnchoredToScreen",
      "makeAlwaysSimulate", "makeSometimesSimulate", "alwaysSimulates", "die", "isDying", "isAlive",
      "isOnScreen", "isInScene", "getLastCollidedActor", "killSelfAfterLeavingScreen", "addRectangularShape",
      "addCircularShape", "addVertex", "addPolygonalShape", "getLastCreatedFixture", "get_shape",
      "set_shape", "collide", "collideTypes", "collideWith", "collideInto", "clearCollisionInfoList",
      "clearCollidedList", "addCollision", "alreadyCollided", "resetReal", "adjustByWidth", "adjustByHeight",
      "getAllCollisionInfo", "moveActorBy", "moveActorTo", "moveActorTowards", "moveCollideX",
      "moveCollideY", "fillCollisionInfo", "handleCollisionsSimple", "toString"}},
    {"com.plindex.behavior.BehaviorManager",
     {"behaviors", "destroy", "initScripts", "hasBehavior", "enableBehavior", "disableBehavior",
      "isBehaviorEnabled", "cache", "add", "getAttribute", "setAttribute", "call", "call2"}},
    {"com.plindex.models.SoundChannel",
     {"engine", "onUpdate", "playSound", "looping", "volume", "currentSource", "currentSound", "currentClip",
      "channelNum", "position", "transform", "masterVolume", "loopSound", "setPause", "looped", "stopped",
      "stopSound", "fadeInSound", "fadeOutSound", "setVolume", "muted"}},
    {"com.plindex.models.scene.Layer",
     {"stage", "updatePosition", "ID", "layerName", "order", "scrollFactorX", "scrollFactorY", "opacity",
      "tiles", "underActors", "overActors", "actorContainer", "overlay", "bitmapOverlay", "color", "drawnOn",
      "cameraMoved", "cameraOldX", "cameraOldY", "parent"}},
    {"com.plindex.models.scene.layers.BackgroundLayer",
     {"stage", "setScrollFactor", "model", "bitmap", "resourceID", "customScroll", "isAnimated",
      "frameCount", "currIndex", "currTime", "cacheIndex", "cacheWidth", "cacheHeight", "bgChild", "load",
      "loadFromImg", "setScrollSpeed", "reload", "setImage", "updateAnimation", "getBitmap",
      "updatePosition"}},
    {"com.plindex.graphics.shaders.PostProcess",
     {"stage", "timeScale", "capture", "to", "shader", "time", "vertexSlot", "texCoordSlot", "imageUniform",
      "resolutionUniform", "resolutionUsUniform", "timeUniform", "uniforms", "vertexShader", "vertices",
      "setUniform", "getUniform", "tweenUniform", "set_to", "enable", "rebuild", "createRenderbuffer",
      "createTexture", "framebuffer", "renderbuffer", "texture", "buffer", "renderTo", "defaultFramebuffer",
      "get_vertices"}},
    {"com.plindex.graphics.transitions.Transition",
     {"cleanup", "update", "draw", "isComplete", "deactivate", "isActive", "IN", "OUT", "duration",
      "direction", "active", "complete", "start", "reset", "stop", "getDuration"}},
    {"com.plindex.behavior.TimedTask",
     {"update", "toExecute", "interval", "repeats", "actor", "timer", "done", "actorCreateTime"}},
    {"com.plindex.Input",
     {"enable", "define", "update", "mouseX", "mouseY", "mouseDown", "mousePressed", "mouseReleased",
      "pressed", "released", "simulateKeyPress", "simulateKeyRelease", "keyString", "lastEvent", "lastKey",
      "mouseUp", "mouseWheel", "rightMouseDown", "rightMouseUp", "rightMousePressed", "rightMouseReleased",
      "middleMouseDown", "middleMouseUp", "middleMousePressed", "middleMouseReleased", "mouseWheelDelta",
      "accelX", "accelY", "accelZ", "joySensitivity", "multiTouchEnabled", "multiTouchPoints", "numTouches",
      "swipeDirection", "swipedUp", "swipedDown", "swipedLeft", "swipedRight", "joyData", "_joystickEnabled",
      "_enabled", "_key", "_keyNum", "_press", "_pressNum", "_release", "_releaseNum", "_joyControllerReady",
      "_joyHatState", "_joyAxisState", "_joyAxisPressure", "_joyButtonState", "_joyControlMap",
      "_controlButtonMap", "_control", "getControlMap", "check", "indexOf", "onKeyDown", "onKeyUp",
      "onMouseDown", "onMouseUp", "onRightMouseDown", "onRightMouseUp", "onMiddleMouseDown",
      "onMiddleMouseUp", "onMouseWheel", "onTouchBegin", "onTouchMove", "onTouchEnd", "onSwipe",
      "enableSwipeDetection", "disableSwipeDetection", "getButtonPressure", "enableJoystick",
      "initJoyController", "onJoyAxisMove", "onJoyHatMove", "onJoyButtonDown", "onJoyButtonUp",
      "onJoyBallMove", "joyPress", "joyRelease", "setJoySensitivity", "mapJoystickButton",
      "saveJoystickConfig", "loadJoystickConfig", "clearJoystickConfig", "kKeyStringMax"}},
    {"com.plindex.models.GameModel",
     {"get", "INHERIT_ID", "REGION_ID", "TERRAIN_ID", "ACTOR_ID", "readScenes", "loadScenes", "instance",
      "collisionMap", "name", "width", "height", "actualWidth", "actualHeight", "scale", "defaultSceneID",
      "groups", "groupsCollidesWith", "collisionGroups", "gameAttributes", "shapes", "atlases", "scenes",
      "autotileFormats", "PLAYER_ID", "DOODAD_ID", "readShapes", "readAtlases", "readAutotileFormats",
      "readPoint", "readGroups", "readCollisionGroups", "readGameAttributes"}},
    {"com.plindex.utils.Utils",
     {"removeAllChildren", "INTEGER_MAX", "NUMBER_MAX_VALUE", "camera", "_volume", "_pan", "_soundTransform",
      "DEG", "RAD", "point", "point2", "rect", "_time", "toBoolean", "sign", "clamp", "approach", "lerp",
      "scale", "scaleClamp", "angle", "distance", "distanceSquared", "distanceRects", "distanceRectPoint",
      "frames", "getColorRGB", "getRed", "getGreen", "getBlue", "colorLerp", "timeFlag", "time", "anchorTo",
      "angleXY", "rotateAround", "stepTowards", "clampInRect", "setCamera", "resetCamera", "demouse",
      "set_volume", "set_pan", "get_volume", "get_pan", "saveToSharedObject", "loadFromSharedObject",
      "flushSharedObject", "saveMap", "loadMap", "clear", "removeValueFromArray", "contains", "indexOf",
      "next", "prev", "swap", "mapContainsValue", "mapCount", "mapToList", "copyMap"}},
    {"com.plindex.graphics.SheetAnimation",
     {"needsBitmapUpdate", "updateBitmap", "getCurrentFrame", "getNumFrames", "tint", "getCurrentImage",
      "update", "setFrame", "isFinished", "reset", "draw", "getFrameDurations", "setFrameDurations",
      "setFrameDuration", "redValue", "greenValue", "blueValue", "blendName", "frameIndex", "looping",
      "timer", "finished", "needsUpdate", "framesAcross", "frameWidth", "frameHeight", "tilesheet",
      "durations", "individualDurations", "numFrames", "data", "model", "getBitmap"}},
    {"com.plindex.behavior.Script",
     {"addKeyStateListener", "mpx", "mpy", "mrx", "mry", "lastCreatedActor", "FRONT", "MIDDLE", "BACK",
      "loadAtlas", "unloadAtlas", "CHANNELS", "engine", "wrapper", "propertyChangeListeners",
      "equalityPairs", "checkProperties", "nameMap", "scriptInit", "toInternalName", "forwardMessage",
      "clearListeners", "internalGetGroup", "init", "addMobileKeyboardListener", "addMobileAdListener",
      "addGameCenterListener", "addWhenCreatedListener", "addWhenKilledListener", "addWhenUpdatedListener",
      "addWhenDrawingListener", "addActorEntersRegionListener", "addActorExitsRegionListener",
      "addActorPositionListener", "addActorTypeGroupPositionListener", "addSwipeListener",
      "addMultiTouchStartListener", "addMultiTouchMoveListener", "addMultiTouchEndListener",
      "addAnyKeyPressedListener", "addAnyKeyReleasedListener", "addAnyGamepadPressedListener",
      "addAnyGamepadReleasedListener", "addMousePressedListener", "addMouseReleasedListener",
      "addMouseMovedListener", "addMouseDraggedListener", "addMouseOverActorListener",
      "addPropertyChangeListener", "propertyChanged", "addCollisionListener", "addSceneCollisionListener",
      "addWhenTypeGroupCreatedListener", "addWhenTypeGroupKilledListener", "addSoundListener",
      "addFocusChangeListener", "addPauseListener", "disableThisBehavior", "tweenNumber", "lastCreatedJoint",
      "lastCreatedRegion", "lastCreatedTerrainRegion", "dummyVec", "drawData", "ma", "sameAs", "sameAsAny",
      "asBoolean", "strCompare", "strCompareBefore", "strCompareAfter", "asNumber", "hasValue",
      "isPrimitive", "getDefaultValue", "charFromCharCode", "randomFloat", "randomFloatBetween", "randomInt",
      "sceneHasBehavior", "enableBehaviorForScene", "disableBehaviorForScene", "isBehaviorEnabledForScene",
      "getValueForScene", "setValueForScene", "shoutToScene", "sayToScene", "setGameAttribute",
      "getGameAttribute", "runLater", "runPeriodically", "getStepSize", "getScene", "getCurrentScene",
      "getCurrentSceneName", "getIDForScene", "getSceneWidth", "getSceneHeight", "getTileWidth",
      "getTileHeight", "switchScene", "reloadCurrentScene", "createFadeOut", "createFadeIn",
      "createCrossfadeTransition", "createPixelizeOut", "createPixelizeIn", "createBubblesOut",
      "createBubblesIn", "createBlindsOut", "createBlindsIn", "createRectangleOut", "createRectangleIn",
      "createCircleOut", "createCircleIn", "createSlideTransition", "createSlideUpTransition",
      "createSlideDownTransition", "createSlideLeftTransition", "createSlideRightTransition", "pause",
      "unpause", "pauseAll", "unpauseAll", "toggleFullScreen", "getScreenWidth", "getScreenHeight",
      "getStageWidth", "getStageHeight", "setOffscreenTolerance", "isTransitioning", "setTimeScale",
      "getLayer", "showTileLayer", "hideTileLayer", "fadeTileLayerTo", "setBlendModeForLayer", "getTopLayer",
      "getBottomLayer", "getMiddleLayer", "setDrawingLayer", "transitionToLayer",
      "setDrawingLayerToActorLayer", "setDrawingLayerToSceneLayer", "getScreenX", "getScreenY",
      "getScreenXCenter", "getScreenYCenter", "getCamera", "startShakingScreen", "stopShakingScreen",
      "isKeyDown", "isKeyPressed", "isKeyReleased", "isShiftDown", "isCtrlDown", "simulateKeyPress",
      "simulateKeyRelease", "isMouseDown", "isMousePressed", "isMouseReleased", "getMouseX", "getMouseY",
      "getMouseWorldX", "getMouseWorldY", "getMousePressedX", "getMousePressedY", "getMouseReleasedX",
      "getMouseReleasedY", "showCursor", "hideCursor", "createActor", "createRecycledActor",
      "createRecycledActorOnLayer", "recycleActor", "createActorInNextScene", "getLastCreatedActor",
      "getActorTypeByName", "getActorType", "getAllActorTypes", "getActorsOfType", "getActor",
      "getActorGroup", "getGroupByName", "getRegion", "getAllRegions", "getLastCreatedRegion",
      "createBoxRegion", "createCircularRegion", "removeRegion", "isInRegion", "getActorsInRegion",
      "setGravity", "getGravity", "enableContinuousCollisions", "toPhysicalUnits", "toPixelUnits",
      "makeActorNotPassThroughTerrain", "saveGame", "loadGame", "saveData", "loadData", "checkData",
      "openURLInBrowser", "visitURL", "postToURL", "defaultURLHandler", "simpleTweet", "gameURL",
      "convertToPseudoUnicode", "newgroundsShowAd", "kongregateInitAPI", "initGooglePlayGames",
      "stopGooglePlayGames", "showGPGAchievements", "showGPGLeaderboards", "showGPGQuests",
      "gameCenterInitialize", "gameCenterShowAchievements", "gameCenterResetAchievements", "showKeyboard",
      "hideKeyboard", "newgroundsUnlockMedal", "newgroundsShowScore", "showGPGLeaderboard",
      "unlockGPGAchievement", "gameCenterShowLeaderboard", "setKeyboardText", "newgroundsSubmitScore",
      "kongregateSubmitStat", "gameCenterSubmitAchievement", "incrementGPGAchievement", "submitGPGScore",
      "updateGPGEvent", "gameCenterSubmitScore", "showAlert", "gameCenterShowBanner",
      "newgroundsSetMedalPosition", "newgroundsHelper", "vibrate", "setIconBadgeNumber", "abortTween",
      "kongregateIsGuest", "kongregateGetUsername", "kongregateGetUserID", "getGPGConnectionInfo",
      "getCompletedGPGQuests", "gameCenterIsAuthenticated", "gameCenterGetPlayerName",
      "gameCenterGetPlayerID", "atlasIsLoaded", "getFont", "enableDebugDrawing", "disableDebugDrawing",
      "exitGame", "mute", "unmute", "getSound", "getSoundByName", "playSound", "loopSound",
      "playSoundOnChannel", "loopSoundOnChannel", "stopSoundOnChannel", "pauseSoundOnChannel",
      "resumeSoundOnChannel", "setVolumeForChannel", "stopAllSounds", "setVolumeForAllSounds",
      "fadeInSoundOnChannel", "fadeOutSoundOnChannel", "fadeInForAllSounds", "fadeOutForAllSounds",
      "getPositionForChannel", "getSoundLengthForChannel", "getSoundLength", "setColorBackground",
      "setScrollSpeedForBackground", "setScrollFactorForLayer", "changeBackground", "changeBackgroundImage",
      "addBackground", "addBackgroundFromImage", "removeBackground", "captureScreenshot", "getImageForActor",
      "getExternalImage", "loadImageFromURL", "attachImageToActor", "attachImageToHUD", "attachImageToLayer",
      "removeImage", "setOrderForImage", "getOrderForImage", "bringImageBack", "bringImageForward",
      "bringImageToBack", "bringImagetoFront", "setXForImage", "setYForImage", "setOriginForImage",
      "fadeImageTo", "growImageTo", "spinImageTo", "spinImageBy", "moveImageTo", "moveImageBy",
      "setFilterForImage", "clearFiltersForImage", "dummyRect", "dummyPoint", "getSubImage", "resizeImage",
      "drawImageOnImage", "drawTextOnImage", "clearImagePartially", "clearImage", "clearImageUsingMask",
      "retainImageUsingMask", "fillImage", "filterImage", "imageSetPixel", "imageGetPixel", "imageSwapColor",
      "flipImageHorizontal", "flipImageVertical", "getTileLayerAt", "getTilesetIDByName", "getTilePosition",
      "getTileAt", "tileExistsAt", "tileCollisionAt", "getTileIDAt", "getTileColIDAt", "getTileDataAt",
      "getTilesetIDAt", "getTileForCollision", "getTileDataForCollision", "setTileAt", "removeTileAt",
      "createDynamicTile", "createGrayscaleFilter", "createSepiaFilter", "createNegativeFilter",
      "createTintFilter", "createHueFilter", "createSaturationFilter", "createBrightnessFilter", "toBase64",
      "fromBase64", "imageToText", "imageFromText", "BASE_64_ENCODINGS", "BASE_64_PADDING"}},
    {"com.plindex.models.actor.Animation",
     {"updateAll", "originX", "originY", "update", "loadGraphics", "unloadGraphics", "animID", "animName",
      "parentID", "simpleShapes", "physicsShapes", "looping", "sync", "durations", "imgData", "imgWidth",
      "imgHeight", "frameCount", "framesAcross", "framesDown", "sharedTimer", "sharedFrameIndex",
      "allAnimations"}},
    {"com.plindex.models.scene.Tile",
     {"update", "collisionID", "durations", "getSource", "loadGraphics", "unloadGraphics",
      "loadAnimationPixels", "createAutotileAnimations", "sourceRect", "pixels", "data", "tileID",
      "metadata", "frameIndex", "parent", "autotileFormat", "autotiles", "autotileMergeSet", "frames",
      "currFrame", "currTime", "updateSource", "rect"}},
    {"com.plindex.graphics.G",
     {"translateToActor", "resetGraphicsSettings", "translateToScreen", "drawActor", "drawImage", "graphics",
      "canvas", "toARGB", "data", "defaultFont", "scaleX", "scaleY", "alpha", "blendMode", "strokeSize",
      "fillColor", "strokeColor", "font", "fontData", "mtx", "rect", "rect2", "point", "point2", "drawPoly",
      "pointCounter", "firstX", "firstY", "actor", "drawData", "fontCache", "setFont", "startGraphics",
      "endGraphics", "translate", "moveTo", "drawString", "drawLine", "fillPixel", "drawRect", "fillRect",
      "drawRoundRect", "fillRoundRect", "drawCircle", "fillCircle", "beginFillPolygon", "endDrawingPolygon",
      "beginDrawPolygon", "addPointToPolygon", "resetFont"}},
    {"com.plindex.models.scene.TileLayer",
     {"draw", "autotileFlagPointMap", "updateAutotile", "updateAutotilesNear", "setTileAt", "name",
      "layerID", "zOrder", "rows", "autotileData", "grid", "scene", "numRows", "numCols", "blendName",
      "bitmapData", "pixels", "flashPoint", "noTiles", "TILESET_CACHE_MULTIPLIER", "cacheSource", "reset",
      "clearBitmap", "setPosition", "mountGrid", "getTileAt", "parent"}},
    {"com.plindex.models.actor.Group",
     {"addChild", "ID", "removeChild", "list", "name", "sID", "toString"}},
    {"com.plindex.models.actor.Sprite",
     {"width", "height", "ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics",
      "toString", "animations", "defaultAnimation"}},
    {"com.plindex.models.actor.ActorType",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString",
      "ignoreGravity", "groupID", "behaviorValues", "physicsMode", "autoScale", "spriteID", "pausable"}},
    {"com.plindex.models.actor.Collision",
     {"get", "switchData", "thisActor", "otherActor", "thisShape", "otherShape", "groupA", "groupB",
      "otherCollidedWithTerrain", "recycle", "addResponse", "thisFromTop", "thisFromLeft", "thisFromBottom",
      "thisFromRight", "thisCollidedWithActor", "thisCollidedWithTile", "thisCollidedWithSensor",
      "thisCollidedWithTerrain", "otherFromTop", "otherFromLeft", "otherFromBottom", "otherFromRight",
      "otherCollidedWithActor", "otherCollidedWithTile", "otherCollidedWithSensor", "points", "actorA",
      "actorB", "maskA", "maskB", "bounds", "useBounds", "remove", "solidCollision", "linkedCollision",
      "clear", "recycledCollisions", "collisionResponses"}},
    {"physics.common.math.P2Vec2",
     {"normalize", "pool", "pooli", "setZero", "set", "setV", "getNegative", "getNegativePooled",
      "negativeSelf", "copy", "add", "subtract", "multiply", "mulM", "mulTM", "crossVF", "crossFV", "minV",
      "maxV", "abs", "length", "lengthSquared", "perpDot", "winding", "isValid", "reset", "make",
      "getFromPool", "freePool"}},
    {"com.plindex.event.PlindexEvent",
     {"type", "data1", "AD_USER_OPEN", "AD_USER_CLOSE", "AD_LOADED", "AD_FAILED", "AD_CLICKED",
      "FULL_AD_USER_OPEN", "FULL_AD_USER_CLOSE", "FULL_AD_LOADED", "FULL_AD_FAILED", "FULL_AD_CLICKED",
      "GAME_CENTER_READY", "GAME_CENTER_SCORE", "GAME_CENTER_ACHIEVEMENT", "GAME_CENTER_ACHIEVEMENT_RESET",
      "GAME_CENTER_READY_FAIL", "GAME_CENTER_SCORE_FAIL", "GAME_CENTER_ACHIEVEMENT_FAIL",
      "GAME_CENTER_ACHIEVEMENT_RESET_FAIL", "KEYBOARD_EVENT", "KEYBOARD_DONE", "KEYBOARD_SHOW",
      "KEYBOARD_HIDE"}},
    {"com.plindex.event.NativeListener",
     {"type", "metaType", "fn", "checkEvents"}},
    {"com.plindex.event.EventMaster",
     {"eventTable", "TYPE_ADS", "TYPE_GAMECENTER", "TYPE_KEYBOARD", "addAdEvent", "addGameCenterEvent",
      "addKeyboardEvent", "clear"}},
    {"com.plindex.utils.Mathematics",
     {"round", "clamp", "fclamp"}},
    {"com.plindex.utils.ColorMatrix",
     {"m11", "m12", "m13", "m14", "m15", "m21", "m25", "m31", "m35", "m41", "m45", "matrix", "preHue",
      "postHue", "hueInitialized", "LUMA_R", "LUMA_G", "LUMA_B", "LUMA_R2", "LUMA_G2", "LUMA_B2", "INV3",
      "identity", "invert", "adjustSaturation", "adjustBrightness", "adjustBrightnessRGB", "adjustContrast",
      "adjustContrastRGB", "adjustHue", "luminance2Alpha", "adjustAlphaContrast", "colorize", "rotateHue",
      "setChannels", "average", "threshold", "desaturate", "setMultiplicators", "clearChannels",
      "thresholdAlpha", "averageRGB2Alpha", "invertAlpha", "rgb2Alpha", "setAlpha", "rotateRed",
      "rotateGreen", "rotateBlue", "shearRed", "shearGreen", "shearBlue", "applyColorDeficiency",
      "applyMatrix", "transformVector", "initHue", "toArray", "set", "mul", "mulMatrixMatrix"}},
    {"com.plindex.utils.ARGB",
     {"set", "BLACK", "WHITE", "RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "YELLOW", "lerp", "getR8", "getG8",
      "getB8", "get24", "set24", "copy", "getA8", "get32", "set32", "getR", "getG", "getB", "getA", "getRf",
      "getGf", "getBf", "getAf", "setR", "setG", "setB", "setA", "setRf", "setGf", "setBf", "setAf",
      "setARGBi", "setARGBf", "getRGB", "setRGB", "toARGB"}},
    {"com.plindex.utils.RGB",
     {"lerp", "BLACK", "WHITE", "RED", "GREEN", "BLUE", "CYAN", "MAGENTA", "YELLOW", "set", "getR8", "getG8",
      "getB8", "get24", "set24", "copy", "getR", "getG", "getB", "getRf", "getGf", "getBf", "setR", "setG",
      "setB", "setRf", "setGf", "setBf", "setRGBi", "setRGBf"}},
    {"com.plindex.utils.PolyDecompBayazit",
     {"points", "combineColinearPoints", "combineClosePoints", "at", "isReflex", "polyFromRange",
      "decompose", "makeCCW", "area", "right", "rightOn", "left", "leftOn", "sqdist", "getIntersection"}},
    {"com.plindex.Key",
     {"nameOfKey", "ANY", "LEFT", "UP", "RIGHT", "DOWN", "ENTER", "CONTROL", "SPACE", "SHIFT", "BACKSPACE",
      "CAPS_LOCK", "DELETE", "END", "ESCAPE", "HOME", "INSERT", "TAB", "PAGE_DOWN", "PAGE_UP",
      "LEFT_SQUARE_BRACKET", "RIGHT_SQUARE_BRACKET", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K",
      "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "F1", "F2", "F3", "F4",
      "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "F13", "F14", "F15", "DIGIT_0", "DIGIT_1",
      "DIGIT_2", "DIGIT_3", "DIGIT_4", "DIGIT_5", "DIGIT_6", "DIGIT_7", "DIGIT_8", "DIGIT_9", "NUMPAD_0",
      "NUMPAD_1", "NUMPAD_2", "NUMPAD_3", "NUMPAD_4", "NUMPAD_5", "NUMPAD_6", "NUMPAD_7", "NUMPAD_8",
      "NUMPAD_9", "NUMPAD_ADD", "NUMPAD_DECIMAL", "NUMPAD_DIVIDE", "NUMPAD_ENTER", "NUMPAD_MULTIPLY",
      "NUMPAD_SUBTRACT"}},
    {"com.plindex.JoystickButton",
     {"fromID", "id", "DEVICE", "TYPE", "UP", "DOWN", "LEFT", "RIGHT", "AXIS", "HAT", "BUTTON", "BALL",
      "equals"}},
    {"CustomControls",
     {"setControl", "setControlByName", "addKeyToControl", "addKeyToControlByName", "getControlConfig",
      "applyControlConfig"}},
    {"com.plindex.models.Joystick",
     {"center", "outerRadius", "innerRadius", "joystickBounds", "joystickTouchID", "id", "joystickDistance",
      "joystickDirection", "joystickDefaultDirection", "joystickType", "hideWhenReleased", "outerImage",
      "innerImage", "outerAlphaWhenReleased", "outerAlphaWhenPressed", "innerAlphaWhenReleased",
      "innerAlphaWhenPressed", "isPressed", "start", "stop", "onTouchBegin", "onTouchMove", "onTouchEnd",
      "onMouseDown", "onMouseMove", "onMouseUp", "onBegin", "onMove", "onEnd", "joystickMap", "fixedCenter",
      "showWherePressed", "viewOffsetX", "viewOffsetY", "initialized", "addJoystick", "removeJoystick",
      "getJoystickDisDir", "setJoystickCenter", "getJoystickCenter", "setJoystickRadius",
      "getJoystickRadius", "alwaysHideRJ", "setDefaultDirection", "isJoystickPressed", "setTouchRegionForRJ",
      "getTouchRegionPropertyForRJ", "setJoystickImage", "setJoystickAlpha"}},
    {"com.plindex.io.BehaviorReader",
     {"readBehavior", "readAttribute"}},
    {"com.plindex.io.BackgroundReader",
     {"accepts", "read"}},
    {"com.plindex.io.SoundReader",
     {"accepts", "read"}},
    {"com.plindex.io.TilesetReader",
     {"accepts", "read", "readTile"}},
    {"com.plindex.io.ActorTypeReader",
     {"accepts", "read", "readBehaviors", "readBehavior", "readList", "readMap"}},
    {"com.plindex.io.SpriteReader",
     {"accepts", "read", "EnsureCorrectVertexDirection", "readAnimation", "readSimpleShapes", "readShapes",
      "createShape", "CheckVertexDirection", "ReverseVertices", "getWidth"}},
    {"com.plindex.io.FontReader",
     {"accepts", "read"}},
    {"com.plindex.io.AbstractReader",
     {"read"}},
    {"com.plindex.models.GroupDef",
     {"name", "ID"}},
    {"com.plindex.models.Atlas",
     {"name", "ID", "allScenes", "active", "members"}},
    {"com.plindex.models.scene.AutotileFormat",
     {"name", "autotileArrayLength", "defaultAnimationIndex", "id", "tilesAcross", "tilesDown", "animIndex",
      "animCorners"}},
    {"com.plindex.models.CollisionGroupDef",
     {"group1", "group2"}},
    {"com.plindex.models.Resource",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString"}},
    {"com.plindex.models.scene.Tileset",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString", "tiles",
      "setupTilesheet", "getImageSourceForTile", "convertPixels", "framesAcross", "framesDown", "tileWidth",
      "tileHeight", "pixels", "tilesheet", "sheetMap", "temp"}},
    {"com.plindex.models.background.ColorBackground",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString",
      "update", "draw", "TRANSPARENT", "bgColor", "WHITE"}},
    {"com.plindex.models.background.GradientBackground",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString",
      "update", "draw", "topColor", "bottomColor"}},
    {"com.plindex.models.background.ImageBackground",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString",
      "update", "draw", "drawRepeated", "currFrame", "currTime", "img", "frames", "durations", "parallaxX",
      "parallaxY", "repeats", "repeated"}},
    {"com.plindex.models.background.ScrollingBackground",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString",
      "update", "draw", "currFrame", "currTime", "img", "frames", "durations", "parallaxX", "parallaxY",
      "repeats", "repeated", "xVelocity", "yVelocity", "drawRepeated"}},
    {"com.plindex.models.Font",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString", "font",
      "fontScale", "letterSpacing", "isDefault", "defaultFont", "getHeight", "setLetterSpacing"}},
    {"com.plindex.models.Sound",
     {"ID", "atlasID", "name", "sID", "isAtlasActive", "loadGraphics", "unloadGraphics", "toString", "play",
      "loop", "stopInstances", "streaming", "looping", "panning", "volume", "ext", "src"}},
    {"physics.dynamics.P2BodyDef",
     {"fixedRotation", "type", "linearDamping", "angularDamping", "friction", "bounciness", "mass", "aMass",
      "allowSleep", "awake", "bullet", "active", "ignoreGravity", "groupID", "position", "angle",
      "linearVelocity", "angularVelocity", "userData", "inertiaScale"}},
    {"com.plindex.models.scene.layers.RegularLayer",
     {"ID", "name", "layerName", "order", "scrollFactorX", "scrollFactorY", "opacity", "updatePosition"}},
    {"com.plindex.models.scene.RegionDef",
     {"ID", "name", "shape", "shapes", "shapeID", "simpleBounds"}},
    {"com.plindex.models.scene.TerrainDef",
     {"ID", "name", "shape", "shapes", "groupID", "fillColor"}},
    {"com.plindex.models.scene.ActorInstance",
     {"behaviorValues", "elementID", "scaleX", "scaleY", "layerID", "angle", "groupID", "actorID",
      "isCustomized", "actorType"}},
    {"com.plindex.graphics.BlendModes",
     {"get", "stringBlendMap"}},
    {"com.plindex.models.scene.DeferredActor",
     {"type", "layer"}},
    {"com.plindex.models.scene.Wireframe",
     {"shape", "shape2", "width", "height"}},
    {"com.plindex.models.scene.Autotile",
     {"NO_AUTOTILE_DATA", "CORNER_TL", "CORNER_TR", "CORNER_BR", "CORNER_BL", "SIDE_L", "SIDE_T", "SIDE_R",
      "SIDE_B"}},
    {"com.plindex.models.scene.Corners",
     {"tl", "tr", "bl", "br"}},
    {"com.plindex.models.scene.ScrollingBitmap",
     {"update", "cacheWidth", "cacheHeight", "image1", "image9", "speed", "curStep", "running", "parallax",
      "scrolling", "xP", "yP", "xPos", "yPos", "xVelocity", "yVelocity", "parallaxX", "parallaxY",
      "backgroundID", "repeats", "resetPositions", "start", "stop", "image4", "image5", "image6", "image2",
      "image3", "image7", "image8"}},
    {"com.plindex.models.collision.Mask",
     {"groupID", "solid", "update", "collide", "collideTypes", "parent", "list", "lastBounds",
      "lastCheckedMask", "lastColID", "_class", "collideMask", "collideMasklist", "assignTo", "debugDraw",
      "projectMask", "_check"}},
    {"com.plindex.models.collision.Hitbox",
     {"groupID", "solid", "_x", "_y", "update", "collide", "collideTypes", "parent", "list", "lastBounds",
      "lastCheckedMask", "lastColID", "_class", "collideMask", "collideMasklist", "assignTo", "debugDraw",
      "projectMask", "width", "height", "clone", "collideHitbox", "get_x", "set_x", "get_y", "set_y",
      "get_width", "set_width", "get_height", "set_height"}},
    {"com.plindex.graphics.AbstractAnimation",
     {"getCurrentFrame", "getNumFrames", "update", "setFrame", "isFinished", "reset", "needsBitmapUpdate",
      "updateBitmap", "draw", "getFrameDurations", "setFrameDurations", "setFrameDuration",
      "getCurrentImage"}},
    {"com.plindex.models.actor.CollisionPoint",
     {"normalX", "normalY"}},
    {"com.plindex.models.collision.Masklist",
     {"parent", "groupID", "list", "lastBounds", "lastCheckedMask", "lastColID", "solid", "collideTypes",
      "_class", "collide", "collideMask", "collideMasklist", "assignTo", "debugDraw", "update",
      "projectMask", "width", "height", "clone", "collideHitbox", "get_x", "set_x", "get_y", "set_y",
      "get_width", "set_width", "get_height", "set_height", "count", "_masks", "_temp", "_count", "add",
      "remove", "removeAt", "removeAll", "getMask", "get_count", "_x", "_y"}},
    {"com.plindex.models.collision.Pixelmask",
     {"parent", "groupID", "list", "lastBounds", "lastCheckedMask", "lastColID", "solid", "collideTypes",
      "_class", "collide", "collideMask", "collideMasklist", "assignTo", "debugDraw", "update",
      "projectMask", "width", "height", "clone", "collideHitbox", "get_x", "set_x", "get_y", "set_y",
      "get_width", "set_width", "get_height", "set_height", "threshold", "data", "collidePixelmask",
      "get_data", "set_data", "_data", "_rect", "_point", "_point2"}},
    {"com.plindex.models.collision.CollisionInfo",
     {"getCollisionInfo", "recycle", "reset", "infoArray"}},
    {"com.plindex.graphics.fonts.Label",
     {"destroy", "update", "_font", "_text", "_color", "_useColor", "_outline", "_outlineColor", "_shadow",
      "_shadowColor", "_background", "_backgroundColor", "_alignment", "_padding", "_lineSpacing",
      "_letterSpacing", "_fontScale", "_autoUpperCase", "_wordWrap", "_fixedWidth", "_pendingTextChange",
      "_fieldWidth", "_multiLine", "_alpha", "_drawData", "canvas", "text", "background", "backgroundColor",
      "shadow", "shadowColor", "padding", "color", "useColor", "alignment", "multiLine", "outline",
      "outlineColor", "font", "lineSpacing", "fontScale", "letterSpacing", "autoUpperCase", "wordWrap",
      "fixedWidth", "setWidth", "setAlpha", "getAlpha", "get_text", "set_text", "updateBitmapData",
      "get_background", "set_background", "get_backgroundColor", "set_backgroundColor", "get_shadow",
      "set_shadow", "get_shadowColor", "set_shadowColor", "get_padding", "set_padding", "get_color",
      "set_color", "get_useColor", "set_useColor", "get_alignment", "set_alignment", "get_multiLine",
      "set_multiLine", "get_outline", "set_outline", "get_outlineColor", "set_outlineColor", "get_font",
      "set_font", "get_lineSpacing", "set_lineSpacing", "get_fontScale", "set_fontScale",
      "get_letterSpacing", "set_letterSpacing", "get_autoUpperCase", "set_autoUpperCase", "get_wordWrap",
      "set_wordWrap", "get_fixedWidth", "set_fixedWidth", "updateGlyphs"}},
    {"com.plindex.behavior.Behavior",
     {"initScript", "enabled", "parent", "engine", "drawable", "isEvent", "ID", "name", "type", "classname",
      "cls", "script", "attributes", "initAttributes"}},
    {"com.plindex.behavior.Attribute",
     {"getRealValue", "parent", "ID", "type", "fieldName", "fullName", "defaultValue", "value", "realValue",
      "hidden"}},
    {"com.plindex.behavior.BehaviorInstance",
     {"behaviorID", "values", "enabled"}},
    {"com.plindex.behavior.ActorScript",
     {"getValue", "setValue", "shout", "wrapper", "propertyChangeListeners", "equalityPairs",
      "checkProperties", "nameMap", "scriptInit", "toInternalName", "forwardMessage", "clearListeners",
      "internalGetGroup", "init", "addMobileKeyboardListener", "addMobileAdListener",
      "addGameCenterListener", "addWhenCreatedListener", "addWhenKilledListener", "addWhenUpdatedListener",
      "addWhenDrawingListener", "addActorEntersRegionListener", "addActorExitsRegionListener",
      "addActorPositionListener", "addActorTypeGroupPositionListener", "addSwipeListener",
      "addMultiTouchStartListener", "addMultiTouchMoveListener", "addMultiTouchEndListener",
      "addKeyStateListener", "addAnyKeyPressedListener", "addAnyKeyReleasedListener",
      "addAnyGamepadPressedListener", "addAnyGamepadReleasedListener", "addMousePressedListener",
      "addMouseReleasedListener", "addMouseMovedListener", "addMouseDraggedListener",
      "addMouseOverActorListener", "addPropertyChangeListener", "propertyChanged", "addCollisionListener",
      "addSceneCollisionListener", "addWhenTypeGroupCreatedListener", "addWhenTypeGroupKilledListener",
      "addSoundListener", "addFocusChangeListener", "addPauseListener", "disableThisBehavior",
      "tweenNumber"}},
    {"com.plindex.behavior.SceneScript",
     {"wrapper", "propertyChangeListeners", "equalityPairs", "checkProperties", "nameMap", "scriptInit",
      "toInternalName", "forwardMessage", "clearListeners", "internalGetGroup", "init",
      "addMobileKeyboardListener", "addMobileAdListener", "addGameCenterListener", "addWhenCreatedListener",
      "addWhenKilledListener", "addWhenUpdatedListener", "addWhenDrawingListener",
      "addActorEntersRegionListener", "addActorExitsRegionListener", "addActorPositionListener",
      "addActorTypeGroupPositionListener", "addSwipeListener", "addMultiTouchStartListener",
      "addMultiTouchMoveListener", "addMultiTouchEndListener", "addKeyStateListener",
      "addAnyKeyPressedListener", "addAnyKeyReleasedListener", "addAnyGamepadPressedListener",
      "addAnyGamepadReleasedListener", "addMousePressedListener", "addMouseReleasedListener",
      "addMouseMovedListener", "addMouseDraggedListener", "addMouseOverActorListener",
      "addPropertyChangeListener", "propertyChanged", "addCollisionListener", "addSceneCollisionListener",
      "addWhenTypeGroupCreatedListener", "addWhenTypeGroupKilledListener", "addSoundListener",
      "addFocusChangeListener", "addPauseListener", "disableThisBehavior", "tweenNumber"}},
    {"com.plindex.graphics.fonts.BitmapFont",
     {"skipFlags", "_glyphs", "_num_letters", "_tileSheet", "_glyphString", "_maxHeight", "_point",
      "numLetters", "_storedFonts", "ZERO_POINT", "_flags", "loadPixelizer", "loadAngelCode", "reset",
      "prepareBitmapData", "dispose", "setGlyph", "render", "toARGB", "drawText", "getTextWidth",
      "getFontHeight", "get_numLetters", "containsCharacter", "store", "fetch"}},
    {"com.plindex.graphics.transitions.FadeInTransition",
     {"duration", "direction", "active", "complete", "start", "reset", "stop", "deactivate", "cleanup",
      "isActive", "isComplete", "update", "draw", "getDuration", "color", "rect"}},
    {"com.plindex.graphics.transitions.RectangleTransition",
     {"duration", "direction", "active", "complete", "start", "reset", "stop", "deactivate", "cleanup",
      "isActive", "isComplete", "update", "draw", "getDuration", "rectangleImg", "graphics", "rect", "color",
      "width", "height", "beginWidth", "endWidth", "beginHeight", "endHeight"}},
    {"com.plindex.graphics.transitions.BlindsTransition",
     {"duration", "direction", "active", "complete", "start", "reset", "stop", "deactivate", "cleanup",
      "isActive", "isComplete", "update", "draw", "getDuration", "color", "numBlinds", "blindWidth",
      "beginBlindWidth", "endBlindWidth", "blindRect", "rect", "graphics"}},
    {"com.plindex.graphics.transitions.SlideTransition",
     {"duration", "direction", "active", "complete", "start", "reset", "stop", "deactivate", "cleanup",
      "isActive", "isComplete", "update", "draw", "getDuration", "sceneSpr", "sceneCol", "oldBitmap",
      "newBitmap", "drawBitmap", "graphics", "rect", "oldSceneMatrix", "newSceneMatrix", "tx", "ty",
      "SLIDE_UP"}},
    {"com.plindex.graphics.transitions.FadeOutTransition",
     {"duration", "direction", "active", "complete", "start", "reset", "stop", "deactivate", "cleanup",
      "isActive", "isComplete", "update", "draw", "getDuration", "color", "rect"}},
    {"com.plindex.graphics.transitions.CircleTransition",
     {"color", "radius", "beginRadius", "endRadius", "circleImg", "s"}},
    {"com.plindex.graphics.transitions.BubblesTransition",
     {"color", "numBubbles", "radius", "beginRadius", "endRadius", "rect", "graphics", "drawBitmap",
      "bubblePositions", "bubbleRect", "screenWidth", "screenHeight", "start", "draw"}},
    {"com.plindex.graphics.transitions.CrossfadeTransition",
     {"oldImg", "bitmap", "rect"}},
    {"com.plindex.graphics.transitions.PixelizeTransition",
     {"pixelSize", "beginPixelSize", "endPixelSize", "rect", "graphics", "srcImg", "c", "r", "xOverflow",
      "yOverflow", "pixelRect", "halfSize"}},
    {"com.plindex.graphics.shaders.Shader",
     {"compile", "attribute", "uniform", "bind", "program"}},
    {"com.plindex.graphics.shaders.TintShader",
     {"setAmount", "setColor", "setProperty", "getProperty", "tweenProperty", "enable", "disable",
      "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.HueShader",
     {"setHue", "setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale",
      "combine"}},
    {"com.plindex.graphics.shaders.CSBShader",
     {"setContrast", "setBrightness", "setSaturation", "setProperty", "getProperty", "tweenProperty",
      "enable", "disable", "setTimeScale", "combine", "create"}},
    {"com.plindex.graphics.shaders.BasicShader",
     {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.InlineShader",
     {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.ExternalShader",
     {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.SepiaShader",
     {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.InvertShader",
     {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.GrayscaleShader",
     {"setProperty", "getProperty", "tweenProperty", "enable", "disable", "setTimeScale", "combine"}},
    {"com.plindex.graphics.shaders.SharpenShader",
     {"setAmount"}},
    {"com.plindex.graphics.shaders.BlurShader",
     {"setRadius", "setDirectionX", "setDirectionY"}},
    {"com.plindex.graphics.shaders.ScanlineShader",
     {"setScale"}},
    {"com.plindex.graphics.shaders.GrainShader",
     {"enableColor", "disableColor", "setGrainAmount", "setColorAmount", "setGrainSize", "setLuminance"}},
    {"com.plindex.graphics.fonts.DefaultFontGenerator",
     {"generateAndStoreDefaultFont"}},
    {"com.plindex.graphics.fonts.FontSymbol",
     {"xoffset", "yoffset", "xadvance", "tileID"}},
    {"com.plindex.graphics.BitmapFont",
     {"_text", "text", "multiLine", "autoUpperCase", "get_text", "set_text", "align", "customSpacingX",
      "customSpacingY", "fontSet", "offsetX", "offsetY", "characterWidth", "characterHeight",
      "characterSpacingX", "characterSpacingY", "characterPerRow", "grabData", "ALIGN_LEFT", "ALIGN_RIGHT",
      "ALIGN_CENTER", "TEXT_SET3", "TEXT_SET4", "TEXT_SET5", "TEXT_SET6", "TEXT_SET7", "TEXT_SET8",
      "TEXT_SET9", "TEXT_SET10", "TEXT_SET11", "setText", "buildBitmapFontText", "getCharacter", "pasteLine",
      "getLongestLine", "removeUnsupportedCharacters", "TEXT_SET1", "TEXT_SET2", "TEXT_SET25"}},
    {"com.plindex.graphics.fonts.TextAlign",
     {"CENTER", "RIGHT", "LEFT"}},
    {"com.plindex.graphics.BitmapAnimation",
     {"update", "getCurrentFrame", "getNumFrames", "setFrame", "isFinished", "reset", "needsBitmapUpdate",
      "updateBitmap", "draw", "getFrameDurations", "setFrameDurations", "setFrameDuration",
      "getCurrentImage", "frameIndex", "looping", "timer", "finished", "needsUpdate", "frameWidth",
      "frameHeight", "durations", "individualDurations", "numFrames", "model", "sheet", "across", "down",
      "region", "pt"}},
    {"com.plindex.graphics.BitmapWrapper",
     {"img", "offsetX", "offsetY", "smoothing", "imgX", "imgY", "set_imgX", "get_imgX", "set_imgY",
      "get_imgY", "set_smoothing", "get_smoothing", "setOrigin"}},
    {"physics.common.math.P2Vec3",
     {"setZero", "set", "setV", "getNegative", "negativeSelf", "copy", "add", "subtract", "multiply"}},
    {"physics.common.math.P2Mat22",
     {"setZero", "set", "copy", "abs", "multiplyV", "setAngle", "getInverse", "solve", "col1", "col2",
      "setVV", "setM", "addM", "setIdentity", "getAngle", "fromAngle", "fromVV"}},
    {"physics.common.math.P2Transform",
     {"multiply", "set", "setIdentity", "getAngle", "position", "initialize"}},
    {"physics.common.math.P2Mat33",
     {"solve22", "solve33", "col1", "col2", "copy", "setM", "addM", "setIdentity", "setZero", "col3",
      "setVVV"}},
    {"physics.common.math.P2Sweep",
     {"getTransform", "advance", "set", "copy", "localCenter", "c0", "a0", "t0"}},
    {"physics.collision.P2AABB",
     {"rayCast", "lowerBound", "upperBound", "isValid", "getCenter", "getExtents", "contains", "testOverlap",
      "combine"}},
    {"physics.collision.P2RayCastInput",
     {"p1", "p2", "maxFraction"}},
    {"physics.collision.P2RayCastOutput",
     {"normal", "fraction"}},
    {"physics.dynamics.contacts.P2CircleContact",
     {"reset", "m_flags", "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB", "m_manifold",
      "m_oldManifold", "m_toi", "key", "getManifold", "getWorldManifold", "isTouching", "isContinuous",
      "setSensor", "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA", "getFixtureB",
      "flagForFiltering", "update", "evaluate", "computeTOI"}},
    {"physics.dynamics.contacts.P2PolyAndCircleContact",
     {"reset", "m_flags", "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB", "m_manifold",
      "m_oldManifold", "m_toi", "key", "getManifold", "getWorldManifold", "isTouching", "isContinuous",
      "setSensor", "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA", "getFixtureB",
      "flagForFiltering", "update", "evaluate", "computeTOI"}},
    {"physics.dynamics.contacts.P2PolygonContact",
     {"reset", "m_flags", "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB", "m_manifold",
      "m_oldManifold", "m_toi", "key", "getManifold", "getWorldManifold", "isTouching", "isContinuous",
      "setSensor", "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA", "getFixtureB",
      "flagForFiltering", "update", "evaluate", "computeTOI"}},
    {"physics.dynamics.contacts.Type",
     {"EDGE_A", "EDGE_B", "UNKNOWN"}},
    {"physics.dynamics.joints.P2Jacobian",
     {"compute", "linearA", "angularA", "linearB", "angularB", "setZero", "set"}},
    {"physics.dynamics.joints.P2RevoluteJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "localAnchorA", "localAnchorB", "referenceAngle", "enableLimit", "lowerAngle", "upperAngle",
      "enableMotor", "motorSpeed", "maxMotorTorque"}},
    {"physics.dynamics.joints.P2PrismaticJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "localAnchorA", "localAnchorB", "localAxisA", "referenceAngle", "enableLimit", "lowerTranslation",
      "upperTranslation", "enableMotor", "maxMotorForce", "motorSpeed"}},
    {"physics.dynamics.joints.P2DistanceJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "localAnchorA", "localAnchorB", "length", "frequencyHz", "dampingRatio"}},
    {"physics.dynamics.joints.P2PulleyJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "groundAnchorA", "groundAnchorB", "localAnchorA", "localAnchorB", "lengthA", "maxLengthA", "lengthB",
      "maxLengthB", "ratio"}},
    {"physics.dynamics.joints.P2MouseJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "target",
      "maxForce", "frequencyHz", "dampingRatio"}},
    {"physics.dynamics.joints.P2GearJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "joint1", "joint2",
      "ratio"}},
    {"physics.dynamics.joints.P2LineJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "localAnchorA", "localAnchorB", "localAxisA", "enableLimit", "lowerTranslation", "upperTranslation",
      "enableMotor", "maxMotorForce", "motorSpeed"}},
    {"physics.dynamics.joints.P2WeldJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "localAnchorA", "localAnchorB", "referenceAngle"}},
    {"physics.dynamics.joints.P2FrictionJointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected", "ID", "actor1", "actor2", "initialize",
      "localAnchorA", "localAnchorB", "maxForce", "maxTorque"}},
    {"physics.dynamics.joints.P2RevoluteJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "enableLimit", "enableMotor", "m_localAnchor1", "m_localAnchor2",
      "m_impulse", "m_motorImpulse", "m_mass", "m_motorMass", "m_enableMotor", "m_maxMotorTorque",
      "m_motorSpeed", "m_enableLimit", "m_referenceAngle", "m_lowerAngle", "m_upperAngle", "m_limitState",
      "getJointAngle", "getJointSpeed", "isLimitEnabled", "getLowerLimit", "isMotorEnabled", "setMotorSpeed",
      "setMaxMotorTorque", "getMotorTorque", "tImpulse", "K1", "K2", "K3", "impulse3", "impulse2",
      "reduced"}},
    {"physics.dynamics.joints.P2PrismaticJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "m_localCenterA", "m_localCenterB", "m_invMassA", "m_invMassB",
      "m_invIA", "m_invIB", "getType", "getAnchorA", "getAnchorB", "getReactionForce", "getReactionTorque",
      "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive", "initVelocityConstraints",
      "solveVelocityConstraints", "finalizeVelocityConstraints", "solvePositionConstraints", "enableLimit",
      "enableMotor", "m_localAnchor1", "m_localAnchor2", "m_localXAxis1", "m_localYAxis1", "m_refAngle",
      "m_axis", "m_perp", "m_s1", "m_s2", "m_a1", "m_a2", "m_K", "m_impulse", "m_motorMass",
      "m_motorImpulse", "m_lowerTranslation", "m_upperTranslation", "m_maxMotorForce", "m_motorSpeed",
      "m_enableLimit", "m_enableMotor", "m_limitState", "getJointTranslation", "getJointSpeed",
      "isLimitEnabled"}},
    {"physics.dynamics.joints.P2DistanceJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "m_localAnchor1", "m_localAnchor2", "m_u", "m_frequencyHz",
      "m_dampingRatio", "m_gamma", "m_bias", "m_impulse", "m_mass", "m_length", "getLength", "setLength",
      "getFrequency", "setFrequency", "getDampingRatio", "setDampingRatio"}},
    {"physics.dynamics.joints.P2PulleyJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "p2_minPulleyLength", "m_ground", "m_groundAnchor1", "m_groundAnchor2",
      "m_localAnchor1", "m_localAnchor2", "m_u1", "m_u2", "m_constant", "m_ratio", "m_maxLength1",
      "m_maxLength2", "m_pulleyMass", "m_limitMass1", "m_limitMass2", "m_impulse", "m_limitImpulse1",
      "m_limitImpulse2", "m_state", "m_limitState1", "m_limitState2", "getGroundAnchorA", "getLength1",
      "getRatio"}},
    {"physics.dynamics.joints.P2MouseJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "m_localAnchor", "m_target", "m_impulse", "m_mass", "m_C", "m_maxForce",
      "m_frequencyHz", "m_dampingRatio", "m_beta", "m_gamma", "getTarget", "getMaxForce", "setMaxForce",
      "K1", "K2"}},
    {"physics.dynamics.joints.P2GearJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "m_ground1", "m_ground2", "m_revolute1", "m_prismatic1", "m_revolute2",
      "m_prismatic2", "m_groundAnchor1", "m_groundAnchor2", "m_localAnchor1", "m_localAnchor2", "m_J",
      "m_constant", "m_ratio", "m_mass", "m_impulse", "getRatio", "setRatio"}},
    {"physics.dynamics.joints.P2LineJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "m_localCenterA", "m_localCenterB", "m_invMassA", "m_invMassB",
      "m_invIA", "m_invIB", "getType", "getAnchorA", "getAnchorB", "getReactionForce", "getReactionTorque",
      "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive", "initVelocityConstraints",
      "solveVelocityConstraints", "finalizeVelocityConstraints", "solvePositionConstraints", "enableLimit",
      "enableMotor", "m_localAnchor1", "m_localAnchor2", "m_localXAxis1", "m_localYAxis1", "m_axis",
      "m_perp", "m_s1", "m_s2", "m_a1", "m_a2", "m_K", "m_impulse", "m_motorMass", "m_motorImpulse",
      "m_lowerTranslation", "m_upperTranslation", "m_maxMotorForce", "m_motorSpeed", "m_enableLimit",
      "m_enableMotor", "m_limitState", "getJointTranslation", "getJointSpeed", "isLimitEnabled"}},
    {"physics.dynamics.joints.P2WeldJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "m_localAnchorA", "m_localAnchorB", "m_referenceAngle", "m_impulse",
      "m_mass"}},
    {"physics.dynamics.joints.P2FrictionJoint",
     {"ID", "m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getAnchorA", "getAnchorB", "getReactionForce",
      "getReactionTorque", "getBodyA", "getBodyB", "getNext", "getUserData", "setUserData", "isActive",
      "initVelocityConstraints", "solveVelocityConstraints", "finalizeVelocityConstraints",
      "solvePositionConstraints", "m_localAnchorA", "m_localAnchorB", "m_linearMass", "m_angularMass",
      "m_linearImpulse", "m_angularImpulse", "m_maxForce", "m_maxTorque", "setMaxForce", "setMaxTorque"}},
    {"physics.dynamics.joints.P2JointEdge",
     {"other", "joint", "prev", "next"}},
    {"DocumentClass",
     {"get_stage"}},
    {"com.plindex.graphics.shaders.UniformRecord",
     {"id", "value"}},
    };
    // clang-format on
    return table;
}

/// Members the lists name that are deliberately not reachable by name, each group with its reason.
struct Unreachable {
    std::string cls;
    std::vector<std::string> members;
    std::string reason;
};
const std::vector<Unreachable>& unreachableByDesign() {
    static const std::vector<Unreachable> groups = {
        {"physics.dynamics.P2Fixture",
         {"tempAABB1", "tempAABB2"},
         "synchronize keeps each fixture's own end box instead of two shared scratch boxes"},
        {"com.plindex.Key",
         {"ANY",
          "LEFT",
          "UP",
          "RIGHT",
          "DOWN",
          "ENTER",
          "CONTROL",
          "SPACE",
          "SHIFT",
          "BACKSPACE",
          "CAPS_LOCK",
          "DELETE",
          "END",
          "ESCAPE",
          "HOME",
          "INSERT",
          "TAB",
          "PAGE_DOWN",
          "PAGE_UP",
          "LEFT_SQUARE_BRACKET",
          "RIGHT_SQUARE_BRACKET",
          "A",
          "B",
          "C",
          "D",
          "E",
          "F",
          "G",
          "H",
          "I",
          "J",
          "K",
          "L",
          "M",
          "N",
          "O",
          "P",
          "Q",
          "R",
          "S",
          "T",
          "U",
          "V",
          "W",
          "X",
          "Y",
          "Z",
          "F1",
          "F2",
          "F3",
          "F4",
          "F5",
          "F6",
          "F7",
          "F8",
          "F9",
          "F10",
          "F11",
          "F12",
          "F13",
          "F14",
          "F15",
          "DIGIT_0",
          "DIGIT_1",
          "DIGIT_2",
          "DIGIT_3",
          "DIGIT_4",
          "DIGIT_5",
          "DIGIT_6",
          "DIGIT_7",
          "DIGIT_8",
          "DIGIT_9",
          "NUMPAD_0",
          "NUMPAD_1",
          "NUMPAD_2",
          "NUMPAD_3",
          "NUMPAD_4",
          "NUMPAD_5",
          "NUMPAD_6",
          "NUMPAD_7",
          "NUMPAD_8",
          "NUMPAD_9",
          "NUMPAD_ADD",
          "NUMPAD_DECIMAL",
          "NUMPAD_DIVIDE",
          "NUMPAD_ENTER",
          "NUMPAD_MULTIPLY",
          "NUMPAD_SUBTRACT"},
         "key constants are used directly; of Key's statics only nameOfKey is looked up by name"},
        {"com.plindex.Input",
         {"kKeyStringMax"},
         "the typed-text length limit is used directly, not looked up by name"},
        {"com.plindex.behavior.Script",
         {"BASE_64_ENCODINGS", "BASE_64_PADDING"},
         "the base-64 alphabet and padding are used directly by the conversions; reading them by name yields "
         "nothing"},
        {"DocumentClass",
         {"get_stage"},
         "the fallback root class is not built: Universal.main always exists, so start-up never makes one"},
        {"com.plindex.models.collision.Mask",
         {"_check"},
         "the tests by class are a fixed table of the engine's own functions shared by every mask of a "
         "class; "
         "collide picks from it"},
        {"com.plindex.models.Scene",
         {"readRawLayer"},
         "reads one layer block at a byte cursor inside readRawLayers; a cursor is no value a script holds"},
        {"com.plindex.graphics.shaders.PostProcess",
         {"framebuffer", "renderbuffer", "texture", "buffer", "renderTo", "defaultFramebuffer"},
         "GL object handles stay with the display layer's pass objects; a script steers a pass through to, "
         "rebuild "
         "and its uniforms"},
        {"com.plindex.graphics.BitmapFont",
         {"TEXT_SET1", "TEXT_SET2", "TEXT_SET25"},
         "these alphabets are used directly; by name only TEXT_SET3 to TEXT_SET11 and the alignments are "
         "offered"},
        {"physics.collision.P2Distance",
         {"s_saveA", "s_saveB"},
         "the distance query keeps the indices it compares in a scratch list of its own call; between calls "
         "they mean nothing"},
        {"physics.collision.P2Collision",
         {"s_incidentEdge", "s_clipPoints1", "s_clipPoints2", "s_edgeAO", "s_edgeBO", "s_localTangent",
          "s_localNormal", "s_planePoint", "s_normal", "s_tangent", "s_tangent2", "s_v11", "s_v12"},
         "the polygon collider's scratch records and vectors live inside the collider; between calls they "
         "mean nothing"},
        {"physics.collision.P2TimeOfImpact",
         {"s_cache", "s_distanceInput", "s_xfA", "s_xfB", "s_fcn", "s_distanceOutput"},
         "the time-of-impact query's cache, inputs and separation function are scratch of each call, kept "
         "inside it"},
        {"physics.dynamics.P2World",
         {"s_xf", "s_backupA", "s_backupB"},
         "scratch transform and sweep backups of the drawing and continuous passes, kept inside those "
         "passes"},
        {"physics.dynamics.P2World",
         {"setBroadPhase"},
         "the world owns its broad phase outright; one a script made stays the script's object and cannot be "
         "handed over"},
        {"physics.dynamics.P2Body",
         {"s_xf1"},
         "synchronizeFixtures works in a transform of its own call rather than a shared scratch transform"},
        {"physics.dynamics.contacts.P2ContactRegister",
         {"createFcn", "destroyFcn"},
         "the create and destroy functions are the engine's own code; P2ContactFactory.create and destroy "
         "reach them by name"},
        {"physics.dynamics.contacts.P2ContactFactory",
         {"m_registers", "addType"},
         "the registers hold the engine's own create functions; they are read through registerFor, and a "
         "script has no function a register could take"},
        {"physics.dynamics.contacts.P2ContactSolver",
         {"s_worldManifold", "s_psm"},
         "the solver's world manifold and position manifold are scratch of each solve, kept inside it"},
        {"physics.dynamics.contacts.P2PolyAndEdgeContact",
         {"edge0", "edge1", "edge2", "m_polygonB", "edgeAxis", "polygonAxis", "rf", "ie", "clipPoints1",
          "clipPoints2", "n", "perp", "temp", "mat", "temp2"},
         "the edge collider's scratch records and vectors live inside the collider; between calls they mean "
         "nothing"},
        {"physics.dynamics.contacts.P2EdgeAndCircleContact",
         {"temp1", "temp2", "mat"},
         "the edge collider's scratch vectors and matrix live inside the collider; between calls they mean "
         "nothing"},
        {"physics.dynamics.joints.P2Joint",
         {"m_localCenterA", "m_localCenterB", "m_invMassA", "m_invMassB", "m_invIA", "m_invIB"},
         "kept only by the joints that use them, the prismatic and line joints, where they are reachable by "
         "name"},
        {"physics.dynamics.joints.P2RevoluteJoint",
         {"tImpulse", "K1", "K2", "K3", "impulse3", "impulse2", "reduced"},
         "the position phase's work matrices and vectors are locals of each solve, overwritten before use"},
        {"physics.dynamics.joints.P2MouseJoint",
         {"K1", "K2"},
         "the velocity phase's work matrices are locals of each solve, overwritten before use"},
    };
    return groups;
}

/// The reason a listed member is not reachable by name, or null when it must be.
const std::string* unreachableReason(const std::string& cls, const std::string& member) {
    for (const Unreachable& u : unreachableByDesign())
        if (u.cls == cls && std::find(u.members.begin(), u.members.end(), member) != u.members.end())
            return &u.reason;
    return nullptr;
}

/// Fields of the physics classes that refuse a write by name, each group with its reason.
const std::vector<Unreachable>& physicsReadOnlyByDesign() {
    static const std::vector<Unreachable> groups = {
        {"physics.dynamics.P2Island", {"m_allocator"}, "no allocator exists here: the member is always null"},
        {"physics.dynamics.P2ContactManager",
         {"m_allocator"},
         "no allocator exists here: the member is always null"},
        {"physics.dynamics.contacts.P2ContactSolver",
         {"m_allocator"},
         "no allocator exists here: the member is always null"},
    };
    return groups;
}

/// Listed operations the call test leaves alone, each with its reason.
const std::map<std::string, std::string>& notCalledHere() {
    static const std::map<std::string, std::string> reasons = {
        {"ApplicationMain.main", "opens the window and runs the whole program until it closes"},
    };
    return reasons;
}

/// Whether the class (or a base) answers the name as a member, or the class as a static.
bool answers(const core::ClassInfo& cls, const std::string& name) {
    if (cls.findMember(name, core::Access::Property)) return true;
    for (const core::ClassInfo* c = &cls; c; c = c->base)
        if (c->findStatic(name)) return true;
    return false;
}
}  // namespace

// Every member the lists name is reachable by name.
TEST(RegistryRoundTrip, EveryListedMemberIsRegistered) {
    std::vector<std::string> missing;
    int checked = 0;
    for (const auto& [name, members] : listedMembers()) {
        const core::ClassInfo* cls = core::Registry::find(name);
        for (const std::string& m : members) {
            ++checked;
            const bool excused = unreachableReason(name, m) != nullptr;
            const bool found = cls && answers(*cls, m);
            if (found == excused)
                missing.push_back(name + "." + m + (excused ? " (listed as unreachable)" : ""));
        }
    }
    std::string list;
    for (const std::string& m : missing) list += " " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
    RecordProperty("members", checked);
}

// Every field of a physics class can be written by name, except the few listed with a reason.
TEST(RegistryRoundTrip, PhysicsFieldsAreWritableByName) {
    std::vector<std::string> refused;
    for (const core::ClassInfo* cls : core::Registry::all()) {
        if (cls->name.rfind("physics.", 0) != 0) continue;
        for (const core::Member* m : fieldsOf(cls)) {
            bool listed = false;
            for (const Unreachable& u : physicsReadOnlyByDesign())
                listed =
                    listed || (u.cls == cls->name && std::count(u.members.begin(), u.members.end(), m->name));
            if (!m->set != listed)
                refused.push_back(cls->name + "." + m->name + (listed ? " (listed as read-only)" : ""));
        }
    }
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
}

namespace {
/// A fresh object of the class, or of the first class deriving from it that can be made; null
/// when none can.
Value freshObject(const core::ClassInfo* cls) {
    if (!cls) return Value();
    std::vector<const core::ClassInfo*> candidates{cls};
    for (const core::ClassInfo* c : core::Registry::all())
        if (c != cls && c->isA(cls)) candidates.push_back(c);
    for (const core::ClassInfo* c : candidates) {
        if (!c->factory) continue;
        auto it = factoryArguments().find(c->name);
        try {
            if (core::Ref<core::Object> obj = c->factory(it != factoryArguments().end() ? it->second : std::vector<Value>{}))
                return Value(obj);
        } catch (const std::exception&) {
        }
    }
    return Value();
}

/// An argument of the kind a parameter takes: 0, false, an empty text, the class's own name, a
/// fresh object, a closure that does nothing, an empty array or map, or null for any value.
Value argumentFor(const core::ParamInfo& p, const core::ClassInfo& self, const core::Ref<core::Array>& owner) {
    using K = core::ParamInfo::Kind;
    switch (p.kind) {
        case K::Number: return Value(0);
        case K::Bool: return Value(false);
        case K::Text: return Value(std::string());
        case K::ClassName: return Value(self.name);
        case K::Object: return freshObject(p.cls ? p.cls() : nullptr);
        case K::Closure: return Value(core::closure(owner, 0, [](std::span<const Value>) { return Value(); }));
        case K::Array: return Value(core::Array::make());
        case K::Map: return Value(core::StrMap::make());
        case K::Any: break;
    }
    return Value();
}
}  // namespace

// On an object made by name, each listed operation is reached by name as a bound closure and is
// called with arguments of the kinds it takes (each listed static function likewise); an error
// it raises is its own answer, but a name that is not answered is a failure.
TEST(RegistryRoundTrip, ListedOperationsAreCalledByName) {
    core::LogCapture log;
    // What the operations save goes to a folder of the test's own.
    TempFolder saves;
    platform::SharedObject::setFolder(saves.path);
    std::vector<std::string> failures;
    auto owner = core::Array::make();
    int called = 0;
    for (const auto& [name, members] : listedMembers()) {
        const core::ClassInfo* cls = core::Registry::find(name);
        if (!cls) continue;
        Value obj = freshObject(cls);
        if (cls->factory) {
            ASSERT_FALSE(obj.isNull()) << name;
        }
        for (const std::string& m : members) {
            const core::Member* member = obj.isNull() ? nullptr : cls->findMember(m);
            const core::Member* fn = member ? member : cls->findStatic(m);
            if (!fn || fn->type != core::Member::Type::Method || notCalledHere().count(name + "." + m))
                continue;
            if (member && !core::Registry::get(*obj.object(), m).closure())
                failures.push_back(name + "." + m + ": no closure");
            std::vector<Value> args;
            for (const core::ParamInfo& p : fn->params) args.push_back(argumentFor(p, *cls, owner));
            ++called;
            try {
                if (member) core::Registry::call(*obj.object(), m, args);
                else core::Registry::callStatic(name, m, args);
            } catch (const std::exception& e) {
                if (std::string(e.what()).rfind("No method", 0) == 0) failures.push_back(name + "." + m + ": " + e.what());
            }
        }
    }
    platform::SharedObject::setFolder("");
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    RecordProperty("called", called);
}

// A method reached by name records what each of its parameters takes, so that a caller by name
// can build arguments of the right kinds.
TEST(RegistryRoundTrip, MethodsRecordWhatTheirParametersTake) {
    using K = core::ParamInfo::Kind;
    auto params = [](const char* cls, const char* name) {
        const core::Member* m = core::Registry::find(cls)->findMember(name);
        EXPECT_NE(m, nullptr) << cls << "." << name;
        return m ? std::vector<core::ParamInfo>(m->params.begin(), m->params.end()) : std::vector<core::ParamInfo>{};
    };
    auto kinds = [](const std::vector<core::ParamInfo>& ps) {
        std::vector<K> out;
        for (const core::ParamInfo& p : ps) out.push_back(p.kind);
        return out;
    };
    auto createBody = params("physics.dynamics.P2World", "createBody");
    ASSERT_EQ(kinds(createBody), std::vector<K>{K::Object});
    ASSERT_TRUE(createBody[0].cls);
    EXPECT_EQ(createBody[0].cls(), core::Registry::find("physics.dynamics.P2BodyDef"));
    EXPECT_EQ(kinds(params("physics.dynamics.P2World", "step")), (std::vector<K>{K::Number, K::Number, K::Number}));
    EXPECT_EQ(kinds(params("physics.dynamics.P2Body", "setAwake")), std::vector<K>{K::Bool});
    EXPECT_EQ(kinds(params("physics.dynamics.P2Body", "getPosition")), std::vector<K>{});
    EXPECT_EQ(kinds(params("com.plindex.models.Actor", "setValue")), (std::vector<K>{K::Text, K::Text, K::Any}));
    auto addAnim = params("com.plindex.models.Actor", "addAnim");
    ASSERT_GE(addAnim.size(), 3u);
    EXPECT_EQ(addAnim[1].kind, K::Text);
    EXPECT_EQ(addAnim[2].kind, K::Object);
}

// The members reached by name behave as the lists say: a tree made by name holds a script's value
// on its leaves and finds them again; a polygon's vertices are its own; a fixture's shape, user
// data and mass data; the joint colour; swap; a contact's impulses.
TEST(RegistryRoundTrip, PhysicsMembersByNameBehave) {
    using core::Registry;
    auto box = [&](double x0, double y0, double x1, double y1) {
        Value b = rtMake("physics.collision.P2AABB");
        Registry::set(*b.object(), "lowerBound", rtVec(x0, y0));
        Registry::set(*b.object(), "upperBound", rtVec(x1, y1));
        return b;
    };

    // A tree's leaves carry any value; a query finds the leaf, which gives the value back.
    Value tree = rtMake("physics.collision.P2DynamicTree");
    Value label("left"), actor = rtMake("com.plindex.models.Actor");
    Value left = rtCall(tree, "createProxy", {box(0, 0, 1, 1), label});
    Value right = rtCall(tree, "createProxy", {box(5, 0, 6, 1), actor});
    EXPECT_EQ(rtCall(tree, "getUserData", {left}), label);
    EXPECT_EQ(rtGet(right, "userData"), actor);
    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& leaf) {
        found.push_back(rtGet(leaf, "userData"));
        return true;
    }));
    rtCall(tree, "query", {visit, box(0.5, 0.5, 0.6, 0.6)});
    EXPECT_EQ(found, std::vector<Value>{label});
    EXPECT_THROW(rtCall(tree, "getUserData", {Value()}), core::ScriptError);

    // A broad phase made by name reports the values of each new pair; a world's refuses them.
    Value broadPhase = rtMake("physics.collision.P2DynamicTreeBroadPhase");
    rtCall(broadPhase, "createProxy", {box(0, 0, 2, 2), Value(1)});
    rtCall(broadPhase, "createProxy", {box(1, 1, 3, 3), Value(2)});
    std::vector<Value> pair;
    Value onPair(core::closure(owner, 2, [&](const Value& a, const Value& b) {
        pair = {a, b};
    }));
    rtCall(broadPhase, "updatePairs", {onPair});
    EXPECT_EQ(pair, (std::vector<Value>{Value(1), Value(2)}));
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value worldBroadPhase = rtGet(rtGet(world, "m_contactManager"), "m_broadPhase");
    EXPECT_THROW(rtCall(worldBroadPhase, "createProxy", {box(0, 0, 1, 1), Value(1)}), core::ScriptError);

    // A polygon's vertices and normals are its own; a copy is a polygon of its own.
    Value polygon = rtMake("physics.collision.shapes.P2PolygonShape");
    auto points = core::Array::make();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}) points->push(rtVec(x, y));
    rtCall(polygon, "setAsArray", {Value(points)});
    Value vertices = rtCall(polygon, "getVertices");
    EXPECT_EQ(vertices, rtGet(polygon, "m_vertices"));
    ASSERT_EQ(vertices.array()->length(), 4);
    EXPECT_EQ(rtGet(vertices.array()->items[2], "x").toFloat(), 2.0);
    EXPECT_EQ(rtGet(rtCall(polygon, "getNormals").array()->items[0], "y").toFloat(), -1.0);
    Value copy = rtCall(polygon, "copy");
    EXPECT_EQ(copy.object()->classInfo()->name, "physics.collision.shapes.P2PolygonShape");
    EXPECT_EQ(rtGet(copy, "m_vertexCount").toInt(), 4);
    Registry::set(*vertices.array()->items[2].object(), "x", Value(3.0));
    EXPECT_EQ(rtGet(rtGet(polygon, "m_vertices").array()->items[2], "x").toFloat(), 3.0) << "a vertex handle is the polygon's";
    EXPECT_EQ(rtGet(rtCall(copy, "getVertices").array()->items[2], "x").toFloat(), 2.0) << "the copy shares nothing";
    auto five = core::Array::make();
    for (int i = 0; i < 5; ++i) five->push(rtVec(std::cos(i * 1.2566), std::sin(i * 1.2566)));
    EXPECT_THROW(rtCall(polygon, "setAsArray", {Value(five)}), core::ScriptError) << "held vertices cannot move";
    Value centroid = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "computeCentroid", std::vector<Value>{Value(points), 4});
    EXPECT_NEAR(rtGet(centroid, "x").toFloat(), 1.0, 1e-12);
    EXPECT_THROW(Registry::callStatic("physics.collision.shapes.P2PolygonShape", "computeCentroid", std::vector<Value>{Value(points), 9}),
                 core::ScriptError);
    Value made = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "asArray", std::vector<Value>{Value(points)});
    EXPECT_EQ(rtGet(made, "m_vertexCount").toInt(), 4);
    Value support = rtCall(polygon, "getSupportVertex", {rtVec(1, 1)});
    EXPECT_EQ(rtGet(support, "x").toFloat(), 3.0);
    EXPECT_EQ(rtCall(polygon, "getSupport", {rtVec(1, 1)}).toInt(), 2);
    Value empty = rtMake("physics.collision.shapes.P2PolygonShape");
    EXPECT_THROW(rtCall(empty, "getSupport", {rtVec(1, 1)}), core::ScriptError);
    EXPECT_THROW(rtCall(empty, "getSupportVertex", {rtVec(1, 1)}), core::ScriptError);
    EXPECT_THROW(Registry::callStatic("physics.collision.P2Distance", "distance",
                                      std::vector<Value>{rtMake("physics.collision.P2DistanceOutput"),
                                                         rtMake("physics.collision.P2SimplexCache"),
                                                         rtMake("physics.collision.P2DistanceInput")}),
                 core::ScriptError)
        << "an input without proxies";
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    rtCall(circle, "setRadius", {0.5});
    EXPECT_EQ(rtGet(rtCall(circle, "copy"), "m_radius").toFloat(), 0.5);
    EXPECT_TRUE(rtCall(rtMake("physics.collision.shapes.P2Shape"), "copy").isNull());

    // A fixture made from a definition with user data: its own shape, the datum and the mass.
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = rtCall(world, "createBody", {def});
    Value fixtureDef = rtMake("physics.dynamics.P2FixtureDef");
    Registry::set(*fixtureDef.object(), "shape", made);
    Registry::set(*fixtureDef.object(), "density", Value(2.0));
    Registry::set(*fixtureDef.object(), "userData", actor);
    EXPECT_EQ(rtGet(fixtureDef, "userData"), actor);
    Value fixture = rtCall(body, "createFixture", {fixtureDef});
    EXPECT_EQ(rtGet(fixture, "m_userData"), actor);
    EXPECT_EQ(rtCall(fixture, "getUserData"), actor);
    Value shape = rtGet(fixture, "m_shape");
    EXPECT_EQ(rtGet(shape, "m_vertexCount").toInt(), 4);
    EXPECT_NE(shape, made) << "the fixture keeps a copy";
    EXPECT_EQ(rtGet(rtCall(fixture, "getMassData"), "mass").toFloat(), 8.0);
    Value into = rtMake("physics.collision.shapes.P2MassData");
    EXPECT_EQ(rtCall(fixture, "getMassData", {into}), into);
    EXPECT_EQ(rtGet(into, "mass").toFloat(), 8.0);
    rtCall(fixture, "SetUserData", {Value()});
    EXPECT_TRUE(rtCall(fixture, "getUserData").isNull());
    Value revolute = rtMake("physics.dynamics.joints.P2RevoluteJointDef");
    EXPECT_THROW(rtCall(revolute, "initialize", {body, Value(), rtVec(0, 0)}), core::ScriptError)
        << "a joint needs two bodies";
    // The world's leaf for the fixture answers the fixture.
    EXPECT_EQ(rtGet(rtGet(fixture, "m_proxy"), "userData"), fixture);

    // The joint colour is the world's own, changed by name.
    Value jointColor = Registry::getStatic("physics.dynamics.P2World", "s_jointColor");
    EXPECT_EQ(rtGet(jointColor, "_g").toInt(), 204);
    rtCall(jointColor, "set", {1.0, 0.0, 0.0});
    EXPECT_EQ(rtGet(Registry::getStatic("physics.dynamics.P2World", "s_jointColor"), "_r").toInt(), 255);
    rtCall(jointColor, "set", {0.5, 0.8, 0.8});

    auto a = core::Array::make(), b = core::Array::make();
    a->push(Value(1));
    b->push(Value(2));
    Registry::callStatic("physics.common.math.P2Math", "swap", std::vector<Value>{Value(a), Value(b)});
    EXPECT_EQ(a->items[0], Value(2));
    EXPECT_EQ(b->items[0], Value(1));

    Value impulse = rtMake("physics.dynamics.P2ContactImpulse");
    EXPECT_EQ(rtGet(impulse, "normalImpulses").array()->length(), 2);
    EXPECT_EQ(rtGet(impulse, "tangentImpulses").array()->length(), 2);
}

// User data by name takes what each holder is typed for: any dynamic value on joints and joint
// definitions, any object or null on bodies, fixtures and their definitions; anything else is a
// script error. What is taken reads back as the same value.
TEST(RegistryRoundTrip, PhysicsUserDataTakesWhatItsHolderIsTypedFor) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value bodyA = rtCall(world, "createBody", {rtMake("physics.dynamics.P2BodyDef")});
    Value bodyB = rtCall(world, "createBody", {rtMake("physics.dynamics.P2BodyDef")});
    Value shape = rtMake("physics.collision.shapes.P2CircleShape");
    Value fixture = rtCall(bodyA, "createFixture2", {shape, 1.0});
    Value jointDef = rtMake("physics.dynamics.joints.P2DistanceJointDef");
    Registry::set(*jointDef.object(), "bodyA", bodyA);
    Registry::set(*jointDef.object(), "bodyB", bodyB);
    Value joint = rtCall(world, "createJoint", {jointDef});
    ASSERT_FALSE(joint.isNull());

    // A holder, and whether it takes numbers, flags and texts too.
    struct Holder {
        const char* what;
        Value object;
        const char* member;  // written as a field
        const char* setter;  // or through this method, read back through getUserData
        bool anyValue;
    };
    const std::vector<Holder> holders = {
        {"body", bodyA, "m_userData", "setUserData", false},
        {"fixture", fixture, "m_userData", "SetUserData", false},
        {"joint", joint, "m_userData", "setUserData", true},
        {"body definition", rtMake("physics.dynamics.P2BodyDef"), "userData", nullptr, false},
        {"fixture definition", rtMake("physics.dynamics.P2FixtureDef"), "userData", nullptr, false},
        {"joint definition", rtMake("physics.dynamics.joints.P2RevoluteJointDef"), "userData", nullptr, true},
    };
    auto owner = core::Array::make();
    const std::vector<std::pair<Value, bool>> values = {
        {rtMake("com.plindex.models.Actor"), true},
        {rtVec(1, 2), true},
        {shape, true},
        {Value(core::Array::make()), true},
        {Value(core::closure(owner, 0, [](std::span<const Value>) { return Value(); })), true},
        {Value(), true},
        {Value(5), false},
        {Value(2.5), false},
        {Value(true), false},
        {Value("tag"), false},
    };
    for (const Holder& h : holders) {
        for (const auto& [value, anyObject] : values) {
            const std::string what = std::string(h.what) + " given " + value.toText();
            const bool taken = anyObject || h.anyValue;
            if (!taken) {
                EXPECT_THROW(Registry::set(*h.object.object(), h.member, value), core::ScriptError) << what;
                if (h.setter) {
                    EXPECT_THROW(rtCall(h.object, h.setter, {value}), core::ScriptError) << what;
                }
                continue;
            }
            Registry::set(*h.object.object(), h.member, value);
            EXPECT_EQ(Registry::get(*h.object.object(), h.member), value) << what;
            if (h.setter) {
                rtCall(h.object, h.setter, {Value()});
                rtCall(h.object, h.setter, {value});
                EXPECT_EQ(rtCall(h.object, "getUserData"), value) << what;
            }
        }
        // A refused value leaves what was there.
        if (!h.anyValue) {
            const Value kept = values[1].first;
            Registry::set(*h.object.object(), h.member, kept);
            EXPECT_THROW(Registry::set(*h.object.object(), h.member, Value(5)), core::ScriptError);
            EXPECT_EQ(Registry::get(*h.object.object(), h.member), kept) << h.what;
        }
    }
}

// A definition holds the user data written to it by name for as long as it lives, whatever else
// is written meanwhile; what is made from it holds it in turn, on a world of a script's own and
// for a joint made alone.
TEST(RegistryRoundTrip, PhysicsDefinitionsHoldTheirUserData) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});

    // Only the definitions hold the actor and the vector; other by-name writes come between.
    Value bodyDef = rtMake("physics.dynamics.P2BodyDef");
    Value fixtureDef = rtMake("physics.dynamics.P2FixtureDef");
    Value jointDef = rtMake("physics.dynamics.joints.P2WeldJointDef");
    Registry::set(*bodyDef.object(), "userData", rtMake("com.plindex.models.Actor"));
    Registry::set(*fixtureDef.object(), "userData", rtVec(7, 8));
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    Registry::set(*fixtureDef.object(), "shape", circle);
    Registry::set(*jointDef.object(), "userData", Value("weld"));
    Value other = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*other.object(), "userData", rtVec(0, 0));
    Registry::set(*other.object(), "userData", Value());

    Value body = rtCall(world, "createBody", {bodyDef});
    EXPECT_EQ(rtCall(body, "getUserData"), rtGet(bodyDef, "userData"));
    EXPECT_EQ(rtGet(rtCall(body, "getDefinition"), "userData"), rtGet(bodyDef, "userData"))
        << "a description holds it too";
    Value fixture = rtCall(body, "createFixture", {fixtureDef});
    Value second = rtCall(world, "createBody", {other});
    Registry::set(*jointDef.object(), "bodyA", body);
    Registry::set(*jointDef.object(), "bodyB", second);
    Value joint = rtCall(world, "createJoint", {jointDef});
    Value alone =
        Registry::callStatic("physics.dynamics.joints.P2Joint", "create", std::vector<Value>{jointDef});
    ASSERT_FALSE(alone.isNull());
    EXPECT_EQ(alone.object()->classInfo()->name, "physics.dynamics.joints.P2WeldJoint");
    EXPECT_NE(alone, joint);
    EXPECT_EQ(rtCall(world, "getJointCount").toInt(), 1) << "the lone joint is in no world";

    // The definitions go; what was made from them keeps its data.
    bodyDef = fixtureDef = jointDef = other = Value();
    rtCall(second, "setUserData", {rtVec(1, 1)});
    EXPECT_EQ(rtCall(body, "getUserData").object()->classInfo()->name, "com.plindex.models.Actor");
    EXPECT_EQ(rtGet(rtCall(fixture, "getUserData"), "x").toFloat(), 7.0);
    EXPECT_EQ(rtCall(joint, "getUserData"), Value("weld"));
    EXPECT_EQ(rtCall(alone, "getUserData"), Value("weld"));
    EXPECT_EQ(Registry::callStatic("physics.dynamics.joints.P2Joint", "create",
                                   std::vector<Value>{rtMake("physics.dynamics.joints.P2JointDef")}),
              Value())
        << "no joint of an unknown type";
}

// Members that are read and written by name: the separating axis, working polygon, reference face
// and clip record of the edge contacts; the vector pool; a tree node's datum; lists inside
// physics objects; and parts a holder owns, which take back only themselves.
TEST(RegistryRoundTrip, PhysicsMembersAreWrittenByName) {
    using core::Registry;
    auto set = [](const Value& o, const char* name, const Value& v) { Registry::set(*o.object(), name, v); };
    auto list = [](std::vector<Value> items) {
        auto a = core::Array::make();
        for (Value& v : items) a->push(v);
        return Value(a);
    };

    Value axis = rtMake("physics.dynamics.contacts.EPAxis");
    EXPECT_TRUE(rtGet(axis, "type").isNull());
    set(axis, "type", Registry::getStatic("physics.dynamics.contacts.Type", "EDGE_B"));
    EXPECT_EQ(rtGet(axis, "type"), Value(2));
    EXPECT_THROW(set(axis, "type", Value(3)), core::ScriptError);
    EXPECT_THROW(set(axis, "type", Value("EDGE_A")), core::ScriptError);
    set(axis, "type", Value());
    EXPECT_TRUE(rtGet(axis, "type").isNull());

    Value polygon = rtMake("physics.dynamics.contacts.TempPolygon");
    EXPECT_EQ(rtGet(polygon, "vertices").array()->length(), 32);
    EXPECT_EQ(rtGet(polygon, "normals").array()->length(), 32);
    EXPECT_EQ(rtGet(polygon, "count").toInt(), 0);
    set(polygon, "vertices", list({rtVec(1, 2), rtVec(3, 4)}));
    EXPECT_EQ(rtGet(rtGet(polygon, "vertices").array()->items[1], "y").toFloat(), 4.0);
    EXPECT_EQ(rtGet(rtGet(polygon, "vertices").array()->items[2], "y").toFloat(), 0.0) << "the rest is left";
    Value face = rtMake("physics.dynamics.contacts.ReferenceFace");
    set(face, "i2", Value(1));
    set(face, "sideOffset1", Value(0.5));
    EXPECT_EQ(rtGet(face, "i2").toInt(), 1);
    EXPECT_EQ(rtGet(rtGet(face, "sideNormal2"), "x").toFloat(), 0.0);
    Value clip = rtMake("physics.dynamics.contacts.ClipVertex"),
          from = rtMake("physics.dynamics.contacts.ClipVertex");
    set(from, "v", rtVec(5, 6));
    rtCall(clip, "set", {from});
    EXPECT_EQ(rtGet(rtGet(clip, "v"), "x").toFloat(), 5.0);
    EXPECT_THROW(rtCall(clip, "set", {rtMake("physics.collision.ClipVertex")}), core::CastError)
        << "another package's record";

    // The pool takes the array's vectors into its own slots; the next index is left alone.
    Registry::callStatic("physics.common.math.P2Vec2", "freePool", std::vector<Value>{});
    Registry::setStatic("physics.common.math.P2Vec2", "pool", list({rtVec(1, 2), rtVec(3, 4)}));
    Value pool = Registry::getStatic("physics.common.math.P2Vec2", "pool");
    ASSERT_EQ(pool.array()->length(), 2);
    EXPECT_EQ(rtGet(pool.array()->items[1], "x").toFloat(), 3.0);
    Registry::setStatic("physics.common.math.P2Vec2", "pooli", Value(1));
    Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{});
    EXPECT_EQ(rtGet(pool.array()->items[1], "x").toFloat(), 0.0) << "slot 1 handed out, zeroed";
    EXPECT_EQ(rtGet(pool.array()->items[0], "x").toFloat(), 1.0);
    EXPECT_THROW(Registry::setStatic("physics.common.math.P2Vec2", "pool", list({Value(5)})),
                 core::ScriptError);
    std::vector<Value> tooMany;
    for (int i = 0; i < 502; ++i) tooMany.push_back(rtVec(0, 0));
    EXPECT_THROW(Registry::setStatic("physics.common.math.P2Vec2", "pool", list(tooMany)), core::ScriptError);

    // A node holds what is written to it; a world's leaf keeps its fixture.
    Value node = rtMake("physics.collision.P2DynamicTreeNode");
    set(node, "userData", Value("mine"));
    EXPECT_EQ(rtGet(node, "userData"), Value("mine"));
    Value tree = rtMake("physics.collision.P2DynamicTree");
    Value box = rtMake("physics.collision.P2AABB");
    set(box, "upperBound", rtVec(1, 1));
    Value leaf = rtCall(tree, "createProxy", {box, Value(1)});
    set(leaf, "userData", rtVec(2, 2));
    EXPECT_EQ(rtGet(rtCall(tree, "getUserData", {leaf}), "x").toFloat(), 2.0);
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value body = rtCall(world, "createBody", {rtMake("physics.dynamics.P2BodyDef")});
    Value fixture = rtCall(body, "createFixture2", {rtMake("physics.collision.shapes.P2CircleShape"), 1.0});
    Value proxy = rtGet(fixture, "m_proxy");
    EXPECT_THROW(set(proxy, "userData", Value("x")), core::ScriptError);
    EXPECT_THROW(set(proxy, "userData", Value()), core::ScriptError);
    EXPECT_EQ(rtGet(proxy, "userData"), fixture);

    // Parts a holder owns take back only themselves.
    struct Own {
        Value holder;
        const char* member;
        Value stranger;
    };
    Value otherWorld = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    for (const Own& o : std::vector<Own>{
             {world, "m_island", rtGet(otherWorld, "m_island")},
             {world, "m_contactManager", rtGet(otherWorld, "m_contactManager")},
             {fixture, "m_shape", rtMake("physics.collision.shapes.P2CircleShape")},
             {fixture, "m_proxy", Value()},
             {rtGet(rtGet(world, "m_contactManager"), "m_broadPhase"), "m_tree", tree},
         }) {
        Value own = rtGet(o.holder, o.member);
        set(o.holder, o.member, own);
        EXPECT_EQ(rtGet(o.holder, o.member), own) << o.member;
        EXPECT_THROW(set(o.holder, o.member, o.stranger), core::ScriptError) << o.member;
    }

    // A list keeps its length: a longer array, or a null in place of an object, is refused.
    Value manifold = rtMake("physics.collision.P2Manifold");
    Value point = rtMake("physics.collision.P2ManifoldPoint");
    set(point, "m_normalImpulse", Value(4.0));
    set(manifold, "m_points", list({point}));
    EXPECT_EQ(rtGet(rtGet(manifold, "m_points").array()->items[0], "m_normalImpulse").toFloat(), 4.0);
    EXPECT_NE(rtGet(manifold, "m_points").array()->items[0], point) << "copied into the manifold's own point";
    EXPECT_THROW(set(manifold, "m_points", list({point, point, point})), core::ScriptError);
    EXPECT_THROW(set(manifold, "m_points", Value(1)), core::ScriptError);
    Value island = rtMake("physics.dynamics.P2Island");
    rtCall(island, "initialize", {2, 2, 2, Value(), Value()});
    rtCall(island, "addBody", {body});
    EXPECT_THROW(set(island, "m_bodies", list({Value()})), core::ScriptError);
    set(island, "m_bodies", list({body, Value()}));
}

// The members that hand out or keep "the object itself": each row changes the object handed out
// (or the one given to a setter or constructor) by name and reads its holder back by name; the
// change must show there. The rows marked as copies are new objects: their change must not.
TEST(RegistryRoundTrip, PhysicsObjectsItselfByName) {
    using core::Registry;
    auto x = [&](const Value& v) { return rtGet(v, "x").toFloat(); };

    Value gravity = rtVec(0, 10);
    Value world = rtMake("physics.dynamics.P2World", {gravity, true});
    Value screen = rtMake("physics.collision.P2AABB");
    Registry::set(*screen.object(), "lowerBound", rtVec(-100, -100));
    Registry::set(*screen.object(), "upperBound", rtVec(100, 100));
    rtCall(world, "setScreenBounds", {screen});
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = rtCall(world, "createBody", {def});
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    rtCall(circle, "setRadius", {0.5});
    Value fixture = rtCall(body, "createFixture2", {circle, 1.0});
    Value fixtureCircle = rtCall(fixture, "getShape");
    Value other = rtCall(world, "createBody", {def});
    rtCall(other, "createFixture2", {circle, 1.0});
    rtCall(world, "step", {1.0 / 60, 3, 3});
    Value contact = rtCall(world, "getContactList");
    ASSERT_FALSE(contact.isNull()) << "the two circles overlap";

    Value a = rtVec(0, 0), b = rtVec(2, 0);
    Value edge = rtMake("physics.collision.shapes.P2EdgeShape", {a, b});
    // An edge built in C++ from values keeps its own points.
    Value ownEdge =
        core::box(std::make_shared<physics::P2EdgeShape>(physics::P2Vec2(0, 0), physics::P2Vec2(2, 0)));
    Value polygon = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(polygon, "setAsBox", {1.0, 1.0});
    Value proxy = rtMake("physics.collision.P2DistanceProxy");
    rtCall(proxy, "set", {polygon});
    Value circleProxy = rtMake("physics.collision.P2DistanceProxy");
    rtCall(circleProxy, "set", {circle});
    Value box = rtMake("physics.collision.P2AABB");
    Registry::set(*box.object(), "upperBound", rtVec(1, 1));
    Value tree = rtMake("physics.collision.P2DynamicTree");
    Value leaf = rtCall(tree, "createProxy", {box, Value(1)});
    Value broadPhase = rtMake("physics.collision.P2DynamicTreeBroadPhase");
    Value bpLeaf = rtCall(broadPhase, "createProxy", {box, Value(2)});
    Value worldBroadPhase = rtGet(rtGet(world, "m_contactManager"), "m_broadPhase");
    Value fixtureLeaf = rtGet(fixture, "m_proxy");
    Value mouseDef = rtMake("physics.dynamics.joints.P2MouseJointDef");
    Registry::set(*mouseDef.object(), "bodyA", rtCall(world, "getGroundBody"));
    Registry::set(*mouseDef.object(), "bodyB", body);
    Registry::set(*mouseDef.object(), "target", rtVec(0, 0));
    Registry::set(*mouseDef.object(), "maxForce", Value(100.0));
    Value mouse = rtCall(world, "createJoint", {mouseDef});
    Value simplex = rtMake("physics.collision.P2Simplex");
    Registry::set(*simplex.object(), "m_count", Value(1));

    struct Row {
        const char* member;
        std::function<Value()> through;  ///< the vector a script changes
        std::function<Value()> back;     ///< the holder's vector, read by name
        bool copy = false;               ///< the Parts ask for a copy here
    };
    auto field = [&](const Value& o, std::vector<const char*> path) {
        return [o, path] {
            Value v = o;
            for (const char* name : path) v = rtGet(v, name);
            return v;
        };
    };
    auto result = [&](const Value& o, const char* name, std::vector<Value> args = {},
                      const char* part = nullptr) {
        return [o, name, args, part] {
            Value r = rtCall(o, name, args);
            return part && !r.isNull() ? rtGet(r, part) : r;
        };
    };
    auto given = [](const Value& v) { return [v] { return v; }; };
    const std::vector<Row> rows = {
        {"P2World constructor", given(gravity), result(world, "getGravity")},
        {"P2World.getGravity", result(world, "getGravity"), field(world, {"m_gravity"})},
        {"P2World.getScreenBounds", result(world, "getScreenBounds", {}, "upperBound"),
         field(world, {"m_aabb", "upperBound"})},
        {"P2Body.getPosition", result(body, "getPosition"), field(body, {"m_xf", "position"})},
        {"P2Body.getTransform", result(body, "getTransform", {}, "position"),
         field(body, {"m_xf", "position"})},
        {"P2Body.getWorldCenter", result(body, "getWorldCenter"), field(body, {"m_sweep", "c"})},
        {"P2Body.getLocalCenter", result(body, "getLocalCenter"), field(body, {"m_sweep", "localCenter"})},
        {"P2Body.getLinearVelocity", result(body, "getLinearVelocity"), field(body, {"m_linearVelocity"})},
        {"P2Body.getDefinition().position", result(body, "getDefinition", {}, "position"),
         result(body, "getPosition")},
        {"P2Body.getDefinition().linearVelocity", result(body, "getDefinition", {}, "linearVelocity"),
         result(body, "getLinearVelocity"), true},
        {"P2Body.getWorldPoint", result(body, "getWorldPoint", {rtVec(0, 0)}), result(body, "getPosition"),
         true},
        {"P2Fixture.getAABB", result(fixture, "getAABB", {}, "lowerBound"),
         field(fixture, {"m_aabb", "lowerBound"})},
        {"P2CircleShape.getLocalPosition", result(fixtureCircle, "getLocalPosition"),
         field(fixtureCircle, {"m_p"})},
        {"P2EdgeShape constructor a", given(a), result(edge, "getVertex1")},
        {"P2EdgeShape constructor b", given(b), field(edge, {"m_v2"})},
        {"P2EdgeShape.getVertex1", result(edge, "getVertex1"), field(edge, {"m_v1"})},
        {"P2EdgeShape.getVertex2", result(edge, "getVertex2"), field(edge, {"m_v2"})},
        {"P2EdgeShape.getVertex1 of its own point", result(ownEdge, "getVertex1"), field(ownEdge, {"m_v1"})},
        {"P2EdgeShape.getCoreVertex1", result(edge, "getCoreVertex1"), field(edge, {"m_coreV1"})},
        {"P2EdgeShape.getCoreVertex2", result(edge, "getCoreVertex2"), field(edge, {"m_coreV2"})},
        {"P2EdgeShape.getNormalVector", result(edge, "getNormalVector"), field(edge, {"m_normal"})},
        {"P2EdgeShape.m_cornerDir1 is m_normal", result(edge, "getNormalVector"),
         field(edge, {"m_cornerDir1"})},
        {"P2EdgeShape.getDirectionVector", result(edge, "getDirectionVector"), field(edge, {"m_direction"})},
        {"P2EdgeShape.getCorner1Vector", result(edge, "getCorner1Vector"), field(edge, {"m_cornerDir1"})},
        {"P2EdgeShape.getCorner2Vector", result(edge, "getCorner2Vector"), field(edge, {"m_cornerDir2"})},
        {"P2EdgeShape.support", result(edge, "support", {rtMake("physics.common.math.P2Transform"), 1.0, 0.0}),
         field(edge, {"s_supportVec"})},
        {"P2EdgeShape.getFirstVertex",
         result(edge, "getFirstVertex", {rtMake("physics.common.math.P2Transform")}), field(edge, {"m_coreV1"}),
         true},
        {"P2PolygonShape.getSupportVertex", result(polygon, "getSupportVertex", {rtVec(1, 1)}),
         [&] { return rtGet(polygon, "m_vertices").array()->items[2]; }},
        {"P2DistanceProxy.getSupportVertex", result(proxy, "getSupportVertex", {rtVec(1, 1)}),
         [&] { return rtGet(polygon, "m_vertices").array()->items[2]; }},
        {"P2DistanceProxy.getVertex", result(proxy, "getVertex", {1}),
         [&] { return rtGet(polygon, "m_vertices").array()->items[1]; }},
        {"P2DistanceProxy.m_vertices of a polygon", [&] { return rtGet(proxy, "m_vertices").array()->items[3]; },
         [&] { return rtGet(polygon, "m_vertices").array()->items[3]; }},
        {"P2DistanceProxy.m_vertices of a circle", [&] { return rtGet(circleProxy, "m_vertices").array()->items[0]; },
         field(circle, {"m_p"})},
        {"P2DynamicTree.getFatAABB", result(tree, "getFatAABB", {leaf}, "lowerBound"),
         field(leaf, {"aabb", "lowerBound"})},
        {"P2DynamicTreeBroadPhase.getFatAABB", result(broadPhase, "getFatAABB", {bpLeaf}, "lowerBound"),
         field(bpLeaf, {"aabb", "lowerBound"})},
        {"IBroadPhase.getFatAABB", result(worldBroadPhase, "getFatAABB", {fixtureLeaf}, "lowerBound"),
         field(fixtureLeaf, {"aabb", "lowerBound"})},
        {"P2Contact.getManifold", result(contact, "getManifold", {}, "m_localPoint"),
         field(contact, {"m_manifold", "m_localPoint"})},
        {"P2Simplex.getClosestPoint", result(simplex, "getClosestPoint"), field(simplex, {"m_v1", "w"})},
        {"P2MouseJoint.getTarget", result(mouse, "getTarget"), field(mouse, {"m_target"})},
        {"P2MouseJoint.getAnchorA", result(mouse, "getAnchorA"), result(mouse, "getTarget")},
        {"P2MouseJoint.getAnchorB", result(mouse, "getAnchorB"), field(body, {"m_xf", "position"}), true},
    };
    double value = 100.0;
    for (const Row& row : rows) {
        value += 1.0;
        Value handedOut = row.through();
        ASSERT_FALSE(handedOut.isNull()) << row.member;
        const double before = x(row.back());
        Registry::set(*handedOut.object(), "x", Value(value));
        if (row.copy) {
            EXPECT_EQ(x(row.back()), before) << row.member << " is a copy";
        } else {
            EXPECT_EQ(x(row.back()), value) << row.member;
            EXPECT_EQ(row.through(), handedOut) << row.member << " hands out one object";
        }
    }

    // Setters keep the object they are given, not a copy.
    Value newGravity = rtVec(0, 1);
    rtCall(world, "setGravity", {newGravity});
    Value bounds = rtMake("physics.collision.P2AABB");
    rtCall(world, "setScreenBounds", {bounds});
    Value target = rtVec(0, 0);
    rtCall(mouse, "setTarget", {target});
    Value core = rtVec(0, 0), corner = rtVec(0, 0);
    rtCall(edge, "setPrevEdge", {Value(), core, corner, false});
    Value center = rtVec(3, 4), orientedBox = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(orientedBox, "setAsOrientedBox", {1.0, 1.0, center, 0.0});
    Value madeCenter = rtVec(1, 1);
    Value madeBox = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "asOrientedBox",
                                         std::vector<Value>{1.0, 1.0, madeCenter, 0.0});
    const std::vector<std::tuple<const char*, Value, std::function<Value()>>> kept = {
        {"P2World.setGravity", newGravity, result(world, "getGravity")},
        {"P2World.setScreenBounds", rtGet(bounds, "upperBound"),
         result(world, "getScreenBounds", {}, "upperBound")},
        {"P2MouseJoint.setTarget", target, result(mouse, "getTarget")},
        {"P2EdgeShape.setPrevEdge core", core, result(edge, "getCoreVertex1")},
        {"P2EdgeShape.setPrevEdge cornerDir", corner, result(edge, "getCorner1Vector")},
        {"P2PolygonShape.setAsOrientedBox", center, field(orientedBox, {"m_centroid"})},
        {"P2PolygonShape.asOrientedBox", madeCenter, field(madeBox, {"m_centroid"})},
    };
    for (const auto& [member, object, back] : kept) {
        value += 1.0;
        Registry::set(*object.object(), "x", Value(value));
        EXPECT_EQ(x(back()), value) << member;
        EXPECT_EQ(back(), object) << member << " hands back the object it was given";
    }
    // The pool hands out its own vectors: the request after the last slot is the first again.
    Registry::callStatic("physics.common.math.P2Vec2", "resetPool", std::vector<Value>{});
    Value first = Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{});
    for (int i = 1; i < 501; ++i)
        Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{});
    EXPECT_EQ(Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{}), first);
    EXPECT_EQ(Registry::callStatic("physics.common.math.P2Vec2", "poolAt", std::vector<Value>{0}), first);
    EXPECT_THROW(Registry::callStatic("physics.common.math.P2Vec2", "poolAt", std::vector<Value>{501}),
                 core::ScriptError);
    // The pooled functions hand out the pool's own slots too.
    Registry::callStatic("physics.common.math.P2Vec2", "resetPool", std::vector<Value>{});
    Value pooled = Registry::callStatic("physics.common.math.P2Math", "subtractVVPooled", std::vector<Value>{rtVec(3, 0), rtVec(1, 0)});
    EXPECT_EQ(pooled, first);
    EXPECT_EQ(x(first), 2.0);
    Value copied = rtCall(rtVec(5, 0), "copyPooled");
    EXPECT_EQ(copied, Registry::callStatic("physics.common.math.P2Vec2", "poolAt", std::vector<Value>{1}));

    EXPECT_EQ(rtGet(proxy, "m_vertices"), rtGet(polygon, "m_vertices")) << "a proxy shares its polygon's array";
    Value fixtureDef = rtMake("physics.dynamics.P2FixtureDef");
    Registry::set(*fixtureDef.object(), "shape", circle);
    EXPECT_EQ(rtGet(fixtureDef, "shape"), circle) << "a fixture definition holds the shape it is given";

    // The other polygon setters write the centroid in place, or install a new vector of its own.
    rtCall(orientedBox, "setAsBox", {1.0, 1.0});
    EXPECT_EQ(x(center), 0.0) << "setAsBox zeroes the shared centroid in place";
    rtCall(orientedBox, "setAsEdge", {rtVec(0, 0), rtVec(2, 2)});
    EXPECT_EQ(rtGet(orientedBox, "m_centroid"), center);
    auto square = core::Array::make();
    for (auto [px, py] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}) square->push(rtVec(px, py));
    rtCall(orientedBox, "setAsArray", {Value(square), 0});
    EXPECT_NE(rtGet(orientedBox, "m_centroid"), center) << "setAsVector installs a new centroid";
    EXPECT_EQ(x(rtGet(orientedBox, "m_centroid")), 1.0);
    EXPECT_EQ(x(center), 1.0) << "the old centroid is left as it was";
    EXPECT_THROW(rtCall(orientedBox, "setAsOrientedBox", {1.0, 1.0, Value(), 0.0}), core::ScriptError);
    // A vector of the polygon itself is taken by value: the polygon would hold itself.
    Value corner0 = rtGet(orientedBox, "m_vertices").array()->items[0];
    Registry::set(*corner0.object(), "x", Value(7.0));
    rtCall(orientedBox, "setAsOrientedBox", {1.0, 1.0, corner0, 0.0});
    EXPECT_EQ(x(rtGet(orientedBox, "m_centroid")), 7.0);
    EXPECT_NE(rtGet(orientedBox, "m_centroid"), corner0);

    EXPECT_THROW(rtCall(world, "setGravity", {Value()}), core::ScriptError);
    EXPECT_THROW(rtCall(mouse, "setTarget", {Value()}), core::ScriptError);
    EXPECT_THROW(rtMake("physics.collision.shapes.P2EdgeShape", {a, Value()}), core::ScriptError);
    EXPECT_THROW(Registry::set(*edge.object(), "m_v1", Value()), core::ScriptError);

    // What the world and the joint keep outlives the script's handles on it: the world steps
    // with the bounds, gravity and target it was given after the script has let them go.
    Registry::set(*rtGet(bounds, "upperBound").object(), "x", Value(1000.0));
    Registry::set(*rtGet(bounds, "upperBound").object(), "y", Value(1000.0));
    Registry::set(*rtGet(bounds, "lowerBound").object(), "x", Value(-1000.0));
    Registry::set(*rtGet(bounds, "lowerBound").object(), "y", Value(-1000.0));
    const double bx = x(b), targetX = x(target);
    newGravity = bounds = target = gravity = a = b = core = corner = Value();
    rtCall(world, "step", {1.0 / 60, 3, 3});
    EXPECT_EQ(rtGet(rtCall(world, "getGravity"), "y").toFloat(), 1.0);
    EXPECT_EQ(rtGet(rtGet(rtCall(world, "getScreenBounds"), "upperBound"), "y").toFloat(), 1000.0);
    EXPECT_EQ(x(rtCall(mouse, "getTarget")), targetX);
    EXPECT_EQ(x(rtCall(edge, "getVertex2")), bx);
    rtCall(world, "setScreenBounds", {Value()});
    EXPECT_TRUE(rtCall(world, "getScreenBounds").isNull());
}

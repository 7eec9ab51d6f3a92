// Every registered class, walked through the registry: created where it has a factory, each
// field read, written back and read again; the two reads must agree. A table of each class's
// members as listed for it is checked against the registry, and the listed operations are
// called by name with arguments of the kinds they take.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "core/Registry.h"
#include "platform/display/BitmapData.h"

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

bool agree(const Value& a, const Value& b) {
    if (a.kind() == core::Kind::Float && b.kind() == core::Kind::Float && std::isnan(a.rawFloat()) &&
        std::isnan(b.rawFloat()))
        return true;
    return a == b;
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

/// Reads the member, writes the value back and reads it again; the two reads must agree.
void roundTrip(const std::string& cls, const core::Member& m, core::Object* obj, int& fields) {
    const std::string key = cls + "." + m.name;
    ++fields;
    Value first = m.get(obj);
    if (m.set) m.set(obj, first);
    Value second = m.get(obj);
    EXPECT_TRUE(agree(first, second)) << key << ": " << first.toText() << " then " << second.toText();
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

// The world's queries call a script's closure; a controller is made by name and the world keeps
// it, and the listeners it is given, alive while it holds them; a world that goes first lets its
// controllers go.
TEST(RegistryRoundTrip, PhysicsQueriesControllersAndListenersByName) {
    using core::Registry;
    auto make = [](const char* cls, std::vector<Value> args = {}) { return Value(Registry::create(cls, args)); };
    auto call = [](const Value& o, const char* name, std::vector<Value> args = {}) {
        return Registry::call(*o.object(), name, args);
    };
    auto get = [](const Value& o, const char* name) { return Registry::get(*o.object(), name); };
    Value world = make("physics.dynamics.P2World", {make("physics.common.math.P2Vec2", {0, 10}), true});
    Value def = make("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = call(world, "createBody", {def});
    Value box = make("physics.collision.shapes.P2PolygonShape");
    call(box, "setAsBox", {1.0, 1.0});
    Value fixture = call(body, "createFixture2", {box, 1.0});

    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& f) {
        found.push_back(f);
        return true;
    }));
    call(world, "queryPoint", {visit, make("physics.common.math.P2Vec2", {0.5, 0.5})});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], fixture);
    found.clear();
    call(world, "queryPoint", {visit, make("physics.common.math.P2Vec2", {5.0, 5.0})});
    EXPECT_TRUE(found.empty());

    Value actor = make("com.plindex.models.Actor");
    call(body, "setUserData", {actor});
    EXPECT_EQ(call(body, "getUserData"), actor);
    EXPECT_THROW(call(body, "setUserData", {box}), core::CastError) << "a shape is no user data";

    Value controller = make("physics.dynamics.controllers.P2Controller");
    EXPECT_EQ(call(world, "createController", {controller}), controller);
    call(controller, "addBody", {body});
    EXPECT_EQ(get(call(body, "getControllerList"), "controller"), controller);
    controller = Value();
    Value held = get(world, "m_controllerList");
    ASSERT_FALSE(held.isNull()) << "the world keeps the controller it holds";
    EXPECT_EQ(get(held, "m_bodyCount").toInt(), 1);
    call(world, "destroyController", {held});
    EXPECT_EQ(get(body, "m_controllerCount").toInt(), 0);

    Value listener = make("physics.dynamics.P2ContactListener");
    call(world, "setContactListener", {listener});
    call(world, "setContactFilter", {make("physics.dynamics.P2ContactFilter")});
    listener = Value();
    call(world, "step", {1.0 / 60, 3, 3});  // calls the listener it was handed

    Value kept = make("physics.dynamics.controllers.P2Controller");
    call(world, "addController", {kept});
    call(kept, "addBody", {body});
    world = def = body = box = fixture = held = actor = Value();
    EXPECT_TRUE(get(kept, "m_world").isNull()) << "the world is gone and left its controller";
    EXPECT_EQ(get(kept, "m_bodyCount").toInt(), 0);
}

namespace {
/// Each class's members as the engine's documented interface lists them (fields, properties, statics and
/// operations), in the lists' order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& listedMembers() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
    {"com.plindex.Engine",
     {"world", "gravityX", "gravityY", "physicalWidth", "physicalHeight", "leave", "enter",
      "sceneToEnter", "shakeTimer", "shakeIntensity", "isShaking", "scene", "camera", "channels",
      "tasks", "regions", "terrainRegions", "joints", "defaultGroup", "root", "colorLayer", "master",
      "hudLayer", "transitionBitmapLayer", "transitionLayer", "debugLayer", "g", "groups",
      "reverseGroups", "allActors", "nextID", "actorsPerLayer", "hudActors", "actorsOfType",
      "recycledActorsOfType", "actorsToCreateInNextScene", "layers", "layersByName", "interactiveLayers",
      "backgroundLayers", "dynamicTiles", "animatedTiles", "topLayer", "bottomLayer", "middleLayer",
      "layersToDraw", "tileUpdated", "loadedAtlases", "atlasesToLoad", "atlasesToUnload",
      "actorsToCreate", "gameAttributes", "behaviors", "lastTime", "acc", "mx", "my", "collisionPairs",
      "disableCollisionList", "keyPollOccurred", "whenKeyPressedListeners", "hasKeyPressedListeners",
      "whenAnyKeyPressedListeners", "whenAnyKeyReleasedListeners", "whenAnyGamepadPressedListeners",
      "whenAnyGamepadReleasedListeners", "whenTypeGroupCreatedListeners", "whenTypeGroupDiesListeners",
      "typeGroupPositionListeners", "collisionListeners", "soundListeners", "whenUpdatedListeners",
      "whenDrawingListeners", "whenMousePressedListeners", "whenMouseReleasedListeners",
      "whenMouseMovedListeners", "whenMouseDraggedListeners", "whenPausedListeners",
      "whenSwipedListeners", "whenMTStartListeners", "whenMTDragListeners", "whenMTEndListeners",
      "whenFocusChangedListeners", "nativeListeners", "shaderLayer", "shaders", "isFullScreen", "stats",
      "INTERNAL_SHIFT", "INTERNAL_CTRL", "NO_PHYSICS", "DEBUG_DRAW", "IMG_BASE", "SCALE",
      "isStandardIOS", "isExtendedIOS", "isIPhone6", "isIPhone6Plus", "isTabletIOS", "engine",
      "landscape", "cameraX", "cameraY", "screenScaleX", "screenScaleY", "screenOffsetX",
      "screenOffsetY", "screenWidth", "screenHeight", "sceneWidth", "sceneHeight", "screenWidthHalf",
      "screenHeightHalf", "paused", "started", "events", "ITERATIONS", "physicsScale", "paddingLeft",
      "paddingRight", "paddingTop", "paddingBottom", "stage", "STEP_SIZE", "MS_PER_SEC", "elapsedTime",
      "timeScale", "debugDrawer", "initBehaviors", "toPhysicalUnits", "toPixelUnits", "vToPhysicalUnits",
      "vToPixelUnits", "invokeListeners", "invokeListeners2", "invokeListeners3", "invokeListeners4",
      "invokeListeners5", "invokeListeners6", "onKeyDown", "isInFullScreen", "toggleFullscreen",
      "addShader", "clearShaders", "toggleShadersForHUD", "resetShaders", "begin", "loadScene",
      "initPhysics", "loadActors", "loadDeferredActors", "initActorScripts", "loadCamera", "loadRegions",
      "loadTerrainRegions", "loadJoints", "loadTerrain", "initLayers", "setColorBackground",
      "optimizePool", "cleanup", "switchScene", "enterScene", "isTransitioning", "isTransitioningOut",
      "createActorInNextScene", "createActor", "removeActor", "removeActorFromLayer", "moveActorToLayer",
      "recycleActor", "getRecycledActorOfType", "getRecycledActorOfTypeOnLayer", "createActorOfType",
      "getTopLayer", "getBottomLayer", "getMiddleLayer", "update", "onUpdate", "postUpdate", "onFocus",
      "onFocusLost", "focusChanged", "handleCollision", "soundFinished", "addTask", "removeTask",
      "shakeScreen", "stopShakingScreen", "cameraFollow", "moveCamera", "pause", "unpause", "isPaused",
      "draw", "getValue", "setValue", "say", "shout", "getActor", "getActorsOfType",
      "getRecycledActorsOfType", "addHUDActor", "removeHUDActor", "getLayer", "moveToLayer",
      "sendToBack", "sendBackward", "bringToFront", "bringForward", "getNumberOfActorsWithinLayer",
      "getNumberOfLayers", "getOrderOfLayer", "moveLayerToOrder", "getNextLayerID", "insertLayer",
      "removeLayer", "refreshLayers", "getPhysicalWidth", "getPhysicalHeight", "enableGlobalSleeping",
      "disableGlobalSleeping", "getGroup", "getGroupByName", "nextJointID", "addJoint", "getJoint",
      "destroyJoint", "createStickJoint", "createCustomStickJoint", "createHingeJoint",
      "createSlidingJoint", "createRegion", "createBoxRegion", "createCircularRegion", "addRegion",
      "removeRegion", "getRegion", "getRegions", "nextRegionID", "isInRegion", "createTerrainRegion",
      "createBoxTerrainRegion", "createCircularTerrainRegion", "addTerrainRegion", "removeTerrainRegion",
      "getTerrainRegion", "getTerrainRegions", "nextTerrainRegionID", "setGameAttribute",
      "getGameAttribute", "setOffscreenTolerance", "setScrollFactor"}},
    {"com.plindex.models.Actor",
     {"engine", "ID", "groupID", "layerID", "typeID", "type", "groupsToCollideWith", "createTime",
      "recycled", "paused", "isRegion", "isTerrainRegion", "isTerrain", "destroyed", "drawActor",
      "isHUD", "alwaysSimulate", "isCamera", "killLeaveScreen", "autoScale", "dead", "dying",
      "fixedRotation", "ignoreGravity", "defaultGravity", "collidable", "solid", "resetOrigin",
      "continuousCollision", "animsBackedUp", "tint", "updateMatrix", "smoothMove", "firstMove",
      "snapOnSet", "lastScreenState", "lastSceneState", "isOnScreenCache", "handlesCollisions",
      "physicsMode", "activeAngleTweens", "activePositionTweens", "positionListenerCount",
      "collisionListenerCount", "mouseState", "contactCount", "collisionsCount", "listChecked",
      "originX", "originY", "realX", "realY", "realAngle", "realScaleX", "realScaleY", "lastX", "lastY",
      "lastAngle", "colX", "colY", "xSpeed", "ySpeed", "rSpeed", "cacheWidth", "cacheHeight", "drawX",
      "drawY", "moveMultiplier", "moveXDistance", "moveYDistance", "minMove", "maxMove", "_x", "_y",
      "_moveX", "_moveY", "lastScale", "tweenLoc", "currOrigin", "currOffset", "transformPoint",
      "bodyScale", "_point", "tweenAngle", "currAnimation", "currAnimationName", "defaultAnim",
      "animationMap", "backupAnimationMap", "shapeMap", "originMap", "sprite", "transformObj",
      "transformMatrix", "drawMatrix", "label", "attachedImages", "collidedList", "behaviors",
      "registry", "allListeners", "allListenerReferences", "whenCreatedListeners",
      "whenUpdatedListeners", "whenDrawingListeners", "whenKilledListeners", "mouseOverListeners",
      "positionListeners", "collisionListeners", "body", "bodyDef", "md", "dummy", "zero", "contacts",
      "regionContacts", "collisions", "simpleCollisions", "HITBOX", "_mask", "colMask", "shape",
      "destroy", "resetListeners", "addAnim", "initScripts", "initFromBody", "initBody", "addAnimation",
      "getAnimation", "setAnimation", "switchToDefaultAnimation", "isAnimationPlaying",
      "getCurrentFrame", "setCurrentFrame", "getNumFrames", "switchAnimation", "removeAttachedImages",
      "update", "innerUpdate", "internalUpdate", "updateDrawingMatrix", "updateTweenProperties",
      "scaleBody", "checkScreenState", "handleCollisions", "addContact", "removeContact",
      "addRegionContact", "removeRegionContact", "getID", "getName", "getGroupID", "getLayerID",
      "getLayerName", "getLayerOrder", "getType", "isPausable", "isPaused", "pause", "unpause",
      "getGroup", "getIsRegion", "getIsTerrainRegion", "moveToLayer", "bringToFront", "bringForward",
      "sendToBack", "sendBackward", "moveToBottom", "moveToTop", "moveDown", "moveUp", "getZIndex",
      "setZIndex", "enableSmoothMotion", "getX", "getY", "getXCenter", "getYCenter", "getScreenX",
      "getScreenY", "setX", "setY", "follow", "followWithOffset", "setOriginPoint", "getXVelocity",
      "getYVelocity", "setXVelocity", "setYVelocity", "setVelocity", "accelerateX", "accelerateY",
      "accelerate", "getAngle", "getAngleInDegrees", "setAngle", "rotate", "getAngularVelocity",
      "setAngularVelocity", "changeAngularVelocity", "push", "pushInDirection", "applyImpulse",
      "applyImpulseInDirection", "applyTorque", "getWidth", "getHeight", "getPhysicsWidth",
      "getPhysicsHeight", "getBody", "enableRotation", "disableRotation", "setIgnoreGravity",
      "ignoresGravity", "getFriction", "getBounciness", "getMass", "getAngularMass", "getLinearDamping",
      "getAngularDamping", "setFriction", "setBounciness", "setMass", "setAngularMass",
      "setLinearDamping", "setAngularDamping", "isMouseOver", "isMouseHover", "isMouseDown",
      "isMousePressed", "isMouseReleased", "cancelTweens", "fadeTo", "growTo", "spinTo", "moveTo",
      "spinBy", "moveBy", "onTweenAngleComplete", "onTweenPositionComplete", "drawImage",
      "getCurrentImage", "enableActorDrawing", "disableActorDrawing", "drawsImage", "setFilter",
      "clearFilters", "setBlendMode", "resetBlendMode", "addBehavior", "hasBehavior", "enableBehavior",
      "disableBehavior", "isBehaviorEnabled", "enableAllBehaviors", "getValue", "setValue", "shout",
      "say", "setActorValue", "getActorValue", "hasActorValue", "registerListener", "removeAllListeners",
      "anchorToScreen", "unanchorFromScreen", "isAnchoredToScreen", "makeAlwaysSimulate",
      "makeSometimesSimulate", "alwaysSimulates", "die", "isDying", "isAlive", "isOnScreen", "isInScene",
      "getLastCollidedActor", "killSelfAfterLeavingScreen", "toString", "addRectangularShape",
      "addCircularShape", "addVertex", "addPolygonalShape", "getLastCreatedFixture", "setLocation",
      "get_shape", "set_shape", "collide", "collideTypes", "collideWith", "collideInto",
      "clearCollisionInfoList", "clearCollidedList", "addCollision", "alreadyCollided", "resetReal",
      "adjustByWidth", "adjustByHeight", "getAllCollisionInfo", "moveActorBy", "moveActorTo",
      "moveActorTowards", "moveCollideX", "moveCollideY", "fillCollisionInfo", "handleCollisionsSimple", "GROUP_OFFSET", "manifold", "lastCollided", "createBox", "scaleShape",
      "unloadTweensForTarget"}},
    {"com.plindex.Data",
     {"loader", "preloader", "readers", "gameXML", "resourceListXML", "sceneListXML", "behaviorListXML",
      "scenesXML", "resources", "resourceMap", "resourceAssets", "behaviors", "instance", "theLoader",
      "get", "updatePreloader", "loadAll", "loadReaders", "loadBehaviors", "loadResources",
      "readResourceXML", "readResource", "getResourcesOfType", "getAllActorTypes", "getGraphicAsset",
      "loadAtlas", "unloadAtlas"}},
    {"com.plindex.models.collision.Grid",
     {"setTile", "clearTile", "checkTile", "getTile", "setRect", "clearRect", "get_tileWidth",
      "get_tileHeight", "collidePixelmask", "squareProjection"}},
    {"scripts.MyAssets",
     {"landscape", "autorotate", "stretchToFit", "scaleToFit1", "scaleToFit2", "scaleToFit3",
      "stageWidth", "stageHeight", "initSceneID", "physicsMode", "gameScale", "gameImageBase",
      "antialias", "pixelsnap", "startInFullScreen", "scaleMode", "adPositionBottom", "testAds",
      "releaseMode", "showConsole", "debugDraw", "always1x", "maxScale", "disableBackButton", "whirlID",
      "whirlID1", "ioswhirlID", "ioswhirlID1", "cpmstarID", "newgroundsID", "newgroundsKey"}},
    {"physics.common.P2Settings",
     {"VERSION", "p2_pi", "p2_maxManifoldPoints", "p2_aabbExtension", "p2_aabbMultiplier",
      "p2_linearSlop", "p2_polygonRadius", "p2_angularSlop", "p2_toiSlop", "p2_maxTOIContactsPerIsland",
      "p2_maxTOIJointsPerIsland", "p2_velocityThreshold", "p2_maxLinearCorrection",
      "p2_maxAngularCorrection", "p2_maxTranslation", "p2_maxTranslationSquared", "p2_maxRotation",
      "p2_maxRotationSquared", "p2_contactBaumgarte", "p2_timeToSleep", "p2_linearSleepTolerance",
      "p2_angularSleepTolerance", "p2MixFriction", "p2MixRestitution", "p2Assert"}},
    {"physics.common.P2Color",
     {"r", "g", "b", "color", "_r", "_g", "_b", "set", "set_r", "set_g", "set_b", "get_color"}},
    {"physics.collision.P2OBB",
     {"R", "center", "extents"}},
    {"physics.collision.P2DynamicTreeNode",
     {"id", "userData", "aabb", "parent", "child1", "child2", "currentID"}},
    {"physics.collision.P2DynamicTree",
     {"m_root", "m_freeList", "m_path", "m_insertionCount", "createProxy", "destroyProxy", "getUserData", "moveProxy", "rebalance",
      "getFatAABB", "query", "rayCast", "allocateNode", "freeNode", "insertLeaf", "removeLeaf"}},
    {"physics.collision.IBroadPhase",
     {"createProxy", "destroyProxy", "moveProxy", "testOverlap", "getUserData", "getFatAABB", "getProxyCount",
      "updatePairs", "query", "rayCast", "validate", "rebalance"}},
    {"physics.collision.P2DynamicTreePair",
     {"proxyA", "proxyB"}},
    {"physics.collision.P2DynamicTreeBroadPhase",
     {"m_tree", "m_proxyCount", "m_moveBuffer", "m_pairBuffer", "m_pairCount", "createProxy", "destroyProxy",
      "moveProxy", "testOverlap", "getUserData", "getFatAABB", "getProxyCount", "updatePairs", "query",
      "rayCast", "validate",
      "rebalance", "bufferMove", "unBufferMove", "comparePairs"}},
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
     {"wA", "wB", "w", "a", "indexA", "indexB"}},
    {"physics.collision.P2Simplex",
     {"m_v1", "m_v2", "m_v3", "m_vertices", "m_count", "readCache", "writeCache", "getSearchDirection",
      "getClosestPoint", "getWitnessPoints", "getMetric", "solve2", "solve3"}},
    {"physics.collision.P2Distance",
     {"p2_gjkCalls", "p2_gjkIters", "p2_gjkMaxIters"}},
    {"physics.collision.P2ManifoldPoint",
     {"m_localPoint", "m_normalImpulse", "m_tangentImpulse", "m_id", "reset", "set"}},
    {"physics.collision.P2Manifold",
     {"m_points", "m_localPlaneNormal", "m_localPoint", "m_type", "m_pointCount", "e_circles", "e_faceA",
      "e_faceB", "reset", "set", "copy"}},
    {"physics.collision.P2WorldManifold",
     {"m_normal", "m_points", "reset", "initialize", "getPoint"}},
    {"physics.collision.P2ContactID",
     {"features", "_key", "indexA", "indexB", "typeA", "typeB", "VERTEX", "FACE", "set", "copy",
      "get_key", "set_key"}},
    {"physics.collision.Features",
     {"_referenceEdge", "_incidentEdge", "_incidentVertex", "_flip", "_m_id", "get_referenceEdge",
      "set_referenceEdge", "get_incidentEdge", "set_incidentEdge", "get_incidentVertex",
      "set_incidentVertex", "get_flip", "set_flip"}},
    {"physics.collision.ClipVertex",
     {"v", "id"}},
    {"physics.collision.P2Collision",
     {"clipSegmentToLine", "edgeSeparation", "findMaxSeparation", "findIncidentEdge", "collidePolygons",
      "collideCircles", "collidePolygonAndCircle", "testOverlap"}},
    {"physics.collision.P2TOIInput",
     {"proxyA", "proxyB", "sweepA", "sweepB", "tolerance"}},
    {"physics.collision.P2SeparationFunction",
     {"m_proxyA", "m_proxyB", "m_type", "m_localPoint", "m_axis", "e_points", "e_faceA", "e_faceB",
      "initialize", "evaluate"}},
    {"physics.collision.P2TimeOfImpact",
     {"p2_toiCalls", "p2_toiIters", "p2_toiMaxIters", "p2_toiRootIters", "p2_toiMaxRootIters",
      "timeOfImpact"}},
    {"physics.dynamics.P2Island",
     {"m_allocator", "m_listener", "m_contactSolver", "m_bodies", "m_contacts", "m_joints",
      "m_bodyCount", "m_jointCount", "m_contactCount", "m_bodyCapacity", "m_contactCapacity",
      "m_jointCapacity", "initialize", "clear", "solve", "solveTOI", "report", "addBody", "addContact",
      "addJoint"}},
    {"physics.dynamics.P2TimeStep",
     {"dt", "inv_dt", "dtRatio", "velocityIterations", "positionIterations", "warmStarting"}},
    {"physics.dynamics.P2ContactManager",
     {"m_world", "m_broadPhase", "m_contactFilter", "m_contactListener", "m_contactFactory",
      "m_allocator", "addPair", "findNewContacts", "destroy", "collide"}},
    {"physics.dynamics.contacts.P2Contact",
     {"m_flags", "m_prev", "m_next", "m_nodeA", "m_nodeB", "m_fixtureA", "m_fixtureB", "m_manifold",
      "m_oldManifold", "m_toi", "key", "e_sensorFlag", "e_continuousFlag", "e_islandFlag", "e_toiFlag",
      "e_touchingFlag", "e_enabledFlag", "e_filterFlag", "getManifold", "getWorldManifold", "isTouching",
      "isContinuous", "setSensor", "isSensor", "setEnabled", "isEnabled", "getNext", "getFixtureA",
      "getFixtureB", "flagForFiltering", "reset", "update", "evaluate", "computeTOI"}},
    {"physics.dynamics.contacts.P2ContactEdge",
     {"other", "contact", "prev", "next"}},
    {"physics.dynamics.contacts.P2ContactRegister",
     {"primary", "pool", "poolCount"}},
    {"physics.dynamics.contacts.P2ContactFactory",
     {"initializeRegisters", "create", "destroy"}},
    {"physics.dynamics.P2ContactFilter",
     {"shouldCollide", "rayCollide"}},
    {"physics.dynamics.P2ContactListener",
     {"KEY_LOCK", "p2_defaultListener", "beginContact", "endContact", "preSolve", "postSolve"}},
    {"physics.dynamics.controllers.P2Controller",
     {"m_next", "m_prev", "m_bodyList", "m_bodyCount", "m_world", "step", "draw", "addBody",
      "removeBody", "clear", "getNext", "getWorld", "getBodyList"}},
    {"physics.dynamics.controllers.P2ControllerEdge",
     {"controller", "body", "prevBody", "nextBody", "prevController", "nextController"}},
    {"physics.dynamics.contacts.P2PolyAndEdgeContact",
     {"m_v0", "m_v1", "m_v2", "m_v3", "m_front", "m_radius", "p2CollidePolyAndEdge",
      "computeEdgeSeparation", "computePolygonSeparation", "multiplyTransformsInverse",
      "multiplyRotationsInverse", "multiplyRotationVector", "multiplyRotationVectorInverse",
      "multiplyTransformVector", "m_xf", "m_centroidB", "m_normal0", "m_normal1", "m_normal2",
      "m_normal", "m_lowerLimit", "m_upperLimit", "clipSegmentToLine"}},
    {"physics.dynamics.contacts.EPAxis",
     {"type", "index", "separation"}},
    {"physics.dynamics.contacts.P2ContactSolver",
     {"m_step", "m_allocator", "m_constraints", "m_constraintCount", "initialize",
      "solvePositionConstraints", "initVelocityConstraints", "solveVelocityConstraints",
      "finalizeVelocityConstraints"}},
    {"physics.dynamics.contacts.P2ContactConstraint",
     {"points", "localPlaneNormal", "localPoint", "normal", "normalMass", "K", "bodyA", "bodyB", "type",
      "radius", "friction", "restitution", "pointCount", "manifold"}},
    {"physics.dynamics.contacts.P2ContactConstraintPoint",
     {"localPoint", "rA", "rB", "normalImpulse", "tangentImpulse", "normalMass", "tangentMass",
      "equalizedMass", "velocityBias"}},
    {"physics.dynamics.contacts.P2PositionSolverManifold",
     {"m_normal", "m_points", "m_separations"}},
    {"physics.dynamics.contacts.P2EdgeAndCircleContact",
     {"p2CollideEdgeAndCircle", "multiplyTransformsInverse", "multiplyRotationsInverse",
      "multiplyRotationVector", "multiplyRotationVectorInverse", "multiplyTransformVector"}},
    {"physics.dynamics.P2World",
     {"m_aabb", "m_flags", "m_contactManager", "m_contactSolver", "m_island", "m_bodyList",
      "m_jointList", "m_contactList", "m_bodyCount", "m_contactCount", "m_jointCount",
      "m_controllerList", "m_controllerCount", "m_gravity", "m_allowSleep", "m_groundBody",
      "m_destructionListener", "m_debugDraw", "m_inv_dt0", "m_warmStarting", "m_continuousPhysics",
      "e_newFixture", "e_locked", "s_jointColor", "setDestructionListener", "setContactFilter", "setContactListener",
      "setDebugDraw", "validate", "getProxyCount", "createBody", "destroyBody", "createJoint",
      "destroyJoint", "addController", "removeController", "createController", "destroyController",
      "setWarmStarting", "setContinuousPhysics", "getBodyCount", "getJointCount", "getContactCount",
      "setGravity", "getGravity", "getGroundBody", "step", "clearForces", "drawDebugData", "queryAABB",
      "queryShape", "queryPoint", "rayCast", "rayCastOne", "rayCastAll", "getBodyList", "getJointList",
      "getContactList", "isLocked", "solve", "solveTOI", "drawJoint", "drawShape", "setScreenBounds",
      "getScreenBounds"}},
    {"physics.dynamics.P2Body",
     {"e_islandFlag", "e_awakeFlag", "e_allowSleepFlag", "e_bulletFlag", "e_fixedRotationFlag",
      "e_activeFlag", "e_ignoreGravityFlag", "e_alwaysActiveFlag", "e_pausedFlag", "p2_staticBody",
      "p2_kinematicBody", "p2_dynamicBody", "m_flags", "m_type", "m_islandIndex", "m_xf", "m_sweep",
      "m_linearVelocity", "m_angularVelocity", "m_force", "m_torque", "m_world", "m_prev", "m_next",
      "m_fixtureList", "m_fixtureCount", "m_controllerList", "m_controllerCount", "m_jointList",
      "m_contactList", "m_mass", "m_invMass", "m_I", "m_invI", "m_inertiaScale", "m_linearDamping",
      "m_angularDamping", "m_sleepTime", "m_userData", "groupID", "origin", "size", "connectEdges",
      "createFixture", "createFixture2", "DestroyFixture", "setPositionAndAngle", "setPositionFast",
      "setTransform", "getTransform", "getPosition", "setPosition", "getAngle", "setAngle",
      "getWorldCenter", "getLocalCenter", "setLinearVelocity", "getLinearVelocity", "setAngularVelocity",
      "getAngularVelocity", "getDefinition", "applyForce", "applyTorque", "applyImpulse", "split",
      "merge", "getMass", "getInertia", "getMassData", "setMassData", "resetMassData", "getWorldPoint",
      "getWorldVector", "getLocalPoint", "getLocalVector", "getLinearVelocityFromWorldPoint",
      "getLinearVelocityFromLocalPoint", "getLinearDamping", "setLinearDamping", "getAngularDamping",
      "setAngularDamping", "setType", "getType", "setBullet", "isBullet", "setSleepingAllowed",
      "setAwake", "isAwake", "setFixedRotation", "isFixedRotation", "setActive", "isActive",
      "isSleepingAllowed", "getFixtureList", "getJointList", "getControllerList", "getContactList",
      "getNext", "getUserData", "setUserData", "getWorld", "setFriction", "setBounciness", "setPaused",
      "isPaused", "setIgnoreGravity", "isIgnoringGravity", "setAlwaysActive", "isAlwaysActive",
      "synchronizeFixtures", "synchronizeTransform", "shouldCollide", "advance"}},
    {"physics.common.math.P2Math",
     {"isValid", "dot", "crossVV", "crossVF", "crossFV", "mulMV", "mulTMV", "mulX", "mulXT", "addVV",
      "subtractVV", "subtractVVPooled", "distance", "distanceSquared", "mulFV", "addMM", "mulMM", "mulTMM",
      "abs", "absV", "absM", "min", "minV", "max", "maxV", "clamp", "clampV", "swap", "random", "randomRange",
      "nextPowerOfTwo", "isPowerOfTwo", "p2Vec2_zero", "p2Mat22_identity", "p2Transform_identity", "MIN_VALUE",
      "MAX_VALUE"}},
    {"physics.collision.shapes.P2Shape",
     {"m_type", "m_radius", "e_unknownShape", "e_circleShape", "e_polygonShape", "e_edgeShape",
      "e_shapeTypeCount", "copy", "set", "getType", "testPoint", "rayCast", "computeAABB", "computeMass",
      "computeSubmergedArea"}},
    {"physics.collision.shapes.P2MassData",
     {"mass", "center", "I"}},
    {"physics.collision.shapes.P2CircleShape",
     {"m_p", "copy", "set", "testPoint", "rayCast", "computeAABB", "computeMass", "computeSubmergedArea",
      "getType", "getLocalPosition", "setLocalPosition", "getRadius", "setRadius"}},
    {"physics.collision.shapes.P2PolygonShape",
     {"m_centroid", "m_vertices", "m_normals", "m_vertexCount", "copy", "set", "testPoint", "rayCast",
      "computeAABB", "computeMass", "computeSubmergedArea", "getType", "setAsArray", "setAsVector", "setAsBox",
      "setAsOrientedBox", "setAsEdge", "getVertexCount", "getVertices", "getNormals", "getSupport",
      "getSupportVertex", "validate", "reserve", "asArray", "asVector", "asBox", "asOrientedBox", "asEdge",
      "computeCentroid", "computeOBB"}},
    {"physics.collision.shapes.P2EdgeShape",
     {"s_supportVec", "m_v1", "m_v2", "m_v0", "m_v3", "m_hasVertex0", "m_hasVertex3", "m_coreV1", "m_coreV2",
      "m_length", "m_normal", "m_direction", "m_cornerDir1", "m_cornerDir2", "m_cornerConvex1",
      "m_cornerConvex2", "m_nextEdge", "m_prevEdge", "copy", "rayCast", "computeAABB", "computeMass",
      "computeSubmergedArea", "set", "getType", "testPoint", "getLength", "getVertex1", "getVertex2",
      "getCoreVertex1", "getCoreVertex2", "getNormalVector", "getDirectionVector", "getCorner1Vector",
      "getCorner2Vector", "corner1IsConvex", "corner2IsConvex", "getFirstVertex", "getNextEdge", "getPrevEdge",
      "support", "setPrevEdge", "setNextEdge"}},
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
      "e_shapeBit", "e_jointBit", "e_aabbBit", "e_pairBit", "e_centerOfMassBit", "e_controllerBit", "setFlags",
      "getFlags", "appendFlags", "clearFlags", "setSprite", "getSprite", "setDrawScale", "getDrawScale",
      "setLineThickness", "getLineThickness", "setAlpha", "getAlpha", "setFillAlpha", "getFillAlpha",
      "setXFormScale", "getXFormScale"}},
    {"physics.dynamics.joints.P2JointDef",
     {"type", "userData", "bodyA", "bodyB", "collideConnected"}},
    {"physics.dynamics.joints.P2Joint",
     {"m_type", "m_prev", "m_next", "m_edgeA", "m_edgeB", "m_bodyA", "m_bodyB", "m_islandFlag",
      "m_collideConnected", "m_userData", "getType", "getBodyA", "getBodyB", "getAnchorA", "getAnchorB",
      "getReactionForce", "getReactionTorque", "getNext", "getUserData", "setUserData", "isActive"}},
    };
    return table;
}

/// Members the lists name that are deliberately not reachable by name, each with its reason.
const std::map<std::string, std::string>& unreachableByDesign() {
    static const std::map<std::string, std::string> reasons = {
        {"physics.dynamics.P2Fixture.tempAABB1",
         "synchronize keeps each fixture's own end box instead of two shared scratch boxes"},
        {"physics.dynamics.P2Fixture.tempAABB2",
         "synchronize keeps each fixture's own end box instead of two shared scratch boxes"},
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
        if (!cls) {
            missing.push_back(name);
            continue;
        }
        for (const std::string& m : members) {
            ++checked;
            const bool excused = unreachableByDesign().count(name + "." + m) > 0;
            if (answers(*cls, m) == excused) missing.push_back(name + "." + m + (excused ? " (listed as unreachable)" : ""));
        }
    }
    std::string list;
    for (const std::string& m : missing) list += " " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
    RecordProperty("members", checked);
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
            if (!fn || fn->type != core::Member::Type::Method) continue;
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
    auto make = [](const char* cls, std::vector<Value> args = {}) { return Value(Registry::create(cls, args)); };
    auto call = [](const Value& o, const char* name, std::vector<Value> args = {}) {
        return Registry::call(*o.object(), name, args);
    };
    auto get = [](const Value& o, const char* name) { return Registry::get(*o.object(), name); };
    auto vec = [&](double x, double y) { return make("physics.common.math.P2Vec2", {x, y}); };
    auto box = [&](double x0, double y0, double x1, double y1) {
        Value b = make("physics.collision.P2AABB");
        Registry::set(*b.object(), "lowerBound", vec(x0, y0));
        Registry::set(*b.object(), "upperBound", vec(x1, y1));
        return b;
    };

    // A tree's leaves carry any value; a query finds the leaf, which gives the value back.
    Value tree = make("physics.collision.P2DynamicTree");
    Value label("left"), actor = make("com.plindex.models.Actor");
    Value left = call(tree, "createProxy", {box(0, 0, 1, 1), label});
    Value right = call(tree, "createProxy", {box(5, 0, 6, 1), actor});
    EXPECT_EQ(call(tree, "getUserData", {left}), label);
    EXPECT_EQ(get(right, "userData"), actor);
    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& leaf) {
        found.push_back(get(leaf, "userData"));
        return true;
    }));
    call(tree, "query", {visit, box(0.5, 0.5, 0.6, 0.6)});
    EXPECT_EQ(found, std::vector<Value>{label});
    EXPECT_THROW(call(tree, "getUserData", {Value()}), core::ScriptError);

    // A broad phase made by name reports the values of each new pair; a world's refuses them.
    Value broadPhase = make("physics.collision.P2DynamicTreeBroadPhase");
    call(broadPhase, "createProxy", {box(0, 0, 2, 2), Value(1)});
    call(broadPhase, "createProxy", {box(1, 1, 3, 3), Value(2)});
    std::vector<Value> pair;
    Value onPair(core::closure(owner, 2, [&](const Value& a, const Value& b) {
        pair = {a, b};
    }));
    call(broadPhase, "updatePairs", {onPair});
    EXPECT_EQ(pair, (std::vector<Value>{Value(1), Value(2)}));
    Value world = make("physics.dynamics.P2World", {vec(0, 10), true});
    Value worldBroadPhase = get(get(world, "m_contactManager"), "m_broadPhase");
    EXPECT_THROW(call(worldBroadPhase, "createProxy", {box(0, 0, 1, 1), Value(1)}), core::ScriptError);

    // A polygon's vertices and normals are its own; a copy is a polygon of its own.
    Value polygon = make("physics.collision.shapes.P2PolygonShape");
    auto points = core::Array::make();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}) points->push(vec(x, y));
    call(polygon, "setAsArray", {Value(points)});
    Value vertices = call(polygon, "getVertices");
    EXPECT_EQ(vertices, get(polygon, "m_vertices"));
    ASSERT_EQ(vertices.array()->length(), 4);
    EXPECT_EQ(get(vertices.array()->items[2], "x").toFloat(), 2.0);
    EXPECT_EQ(get(call(polygon, "getNormals").array()->items[0], "y").toFloat(), -1.0);
    Value copy = call(polygon, "copy");
    EXPECT_EQ(copy.object()->classInfo()->name, "physics.collision.shapes.P2PolygonShape");
    EXPECT_EQ(get(copy, "m_vertexCount").toInt(), 4);
    Registry::set(*vertices.array()->items[2].object(), "x", Value(3.0));
    EXPECT_EQ(get(get(polygon, "m_vertices").array()->items[2], "x").toFloat(), 3.0) << "a vertex handle is the polygon's";
    EXPECT_EQ(get(call(copy, "getVertices").array()->items[2], "x").toFloat(), 2.0) << "the copy shares nothing";
    auto five = core::Array::make();
    for (int i = 0; i < 5; ++i) five->push(vec(std::cos(i * 1.2566), std::sin(i * 1.2566)));
    EXPECT_THROW(call(polygon, "setAsArray", {Value(five)}), core::ScriptError) << "held vertices cannot move";
    Value centroid = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "computeCentroid", std::vector<Value>{Value(points), 4});
    EXPECT_NEAR(get(centroid, "x").toFloat(), 1.0, 1e-12);
    EXPECT_THROW(Registry::callStatic("physics.collision.shapes.P2PolygonShape", "computeCentroid", std::vector<Value>{Value(points), 9}),
                 core::ScriptError);
    Value made = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "asArray", std::vector<Value>{Value(points)});
    EXPECT_EQ(get(made, "m_vertexCount").toInt(), 4);
    Value circle = make("physics.collision.shapes.P2CircleShape");
    call(circle, "setRadius", {0.5});
    EXPECT_EQ(get(call(circle, "copy"), "m_radius").toFloat(), 0.5);
    EXPECT_TRUE(call(make("physics.collision.shapes.P2Shape"), "copy").isNull());

    // A fixture made from a definition with user data: its own shape, the datum and the mass.
    Value def = make("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = call(world, "createBody", {def});
    Value fixtureDef = make("physics.dynamics.P2FixtureDef");
    Registry::set(*fixtureDef.object(), "shape", made);
    Registry::set(*fixtureDef.object(), "density", Value(2.0));
    Registry::set(*fixtureDef.object(), "userData", actor);
    EXPECT_EQ(get(fixtureDef, "userData"), actor);
    Value fixture = call(body, "createFixture", {fixtureDef});
    EXPECT_EQ(get(fixture, "m_userData"), actor);
    EXPECT_EQ(call(fixture, "getUserData"), actor);
    Value shape = get(fixture, "m_shape");
    EXPECT_EQ(get(shape, "m_vertexCount").toInt(), 4);
    EXPECT_NE(shape, made) << "the fixture keeps a copy";
    EXPECT_EQ(get(call(fixture, "getMassData"), "mass").toFloat(), 8.0);
    Value into = make("physics.collision.shapes.P2MassData");
    EXPECT_EQ(call(fixture, "getMassData", {into}), into);
    EXPECT_EQ(get(into, "mass").toFloat(), 8.0);
    call(fixture, "SetUserData", {Value()});
    EXPECT_TRUE(call(fixture, "getUserData").isNull());
    EXPECT_THROW(call(fixture, "SetUserData", {made}), core::CastError) << "a shape is no user data";
    // The world's leaf for the fixture answers the fixture.
    EXPECT_EQ(get(get(fixture, "m_proxy"), "userData"), fixture);

    // The joint colour is the world's own, changed by name.
    Value jointColor = Registry::getStatic("physics.dynamics.P2World", "s_jointColor");
    EXPECT_EQ(get(jointColor, "_g").toInt(), 204);
    call(jointColor, "set", {1.0, 0.0, 0.0});
    EXPECT_EQ(get(Registry::getStatic("physics.dynamics.P2World", "s_jointColor"), "_r").toInt(), 255);
    call(jointColor, "set", {0.5, 0.8, 0.8});

    auto a = core::Array::make(), b = core::Array::make();
    a->push(Value(1));
    b->push(Value(2));
    Registry::callStatic("physics.common.math.P2Math", "swap", std::vector<Value>{Value(a), Value(b)});
    EXPECT_EQ(a->items[0], Value(2));
    EXPECT_EQ(b->items[0], Value(1));

    Value impulse = make("physics.dynamics.P2ContactImpulse");
    EXPECT_EQ(get(impulse, "normalImpulses").array()->length(), 2);
    EXPECT_EQ(get(impulse, "tangentImpulses").array()->length(), 2);
}

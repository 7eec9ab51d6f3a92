// The locked world's list. While a world steps, or runs a script's function inside one of its
// walks (a query's, ray cast's or split's callback, a contact register's function, a listener
// told in the middle of a walk), it is locked, and what the walk holds must stay as it is. By
// name, every member that would change what a walk of the world reads (its bodies, fixtures and
// their shapes, proxies and the tree, contacts, joints, and the lists that link them), on the
// physics side as on the engine side, is on this list; the registry asks the list's gate before
// such a member runs or is written, so a refusal comes before any change. A member added
// tomorrow that changes one of these is covered by a line here; every other member of these
// classes is on the second list below, of those that change nothing a walk holds.
//
// Numbers written by name (velocities, forces, masses, flags, a record's fields, the solver's own
// passes over them) change nothing a walk holds and are not on it; the world's createJoint is
// not either (a new joint links in front of its bodies' lists, which the walks that call out read
// afresh, the island search growing to take it). The engine's own C++ members keep their
// refusals for its C++ callers.
#include "engine/physics/LockedWorld.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/physics/RecordsByName.h"
#include "physics/collision/IBroadPhase.h"
#include "physics/collision/P2DynamicTree.h"
#include "physics/collision/P2DynamicTreeBroadPhase.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2ContactManager.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/contacts/P2ContactFactory.h"

using namespace physics;

namespace plindex {

namespace {

// ---- where each class's object finds its world (null: in none, nothing to refuse) ----
// An instance row's function takes the object the member is called on; a row of statics takes
// none (`scriptWorld`).

template <class T>
const T& nativeIn(core::Object* self) {
    // Reading it fails, as every use does, once the object has ended.
    return *static_cast<const T*>(static_cast<core::NativeBox*>(self)->get());
}

// Serves the two P2World rows, where the object the member is called on is the world itself.
// `nativeIn` casts without a check, so the class a row names and the type its finder reads must
// agree: this function in a P2Body row would compile and then read a body as if it were a world.
// It gives the address of a reference, so its answer is not null; an ended object makes the read
// itself fail, before there is an address to return.
const P2World* theWorld(core::Object* self) {
    return &nativeIn<P2World>(self);
}
// Follows the body's own link, so the answer is the body's state at the moment of the call. A null
// link goes back unchanged and the gate then lets the member run, since a body in no world is in
// no list or tree that a walk of a world could be holding.
const P2World* bodyWorld(core::Object* self) {
    return nativeIn<P2Body>(self).m_world;
}
// A fixture has no link of its own to a world here, so the way goes fixture, body, world, and
// breaks off with null at the first missing link.
const P2World* fixtureWorld(core::Object* self) {
    const P2Fixture& f = nativeIn<P2Fixture>(self);
    // The body must be tested before it is read through: a fixture with no body gives null, which
    // the gate takes as nothing to refuse. A body whose `m_world` is null ends the same way,
    // without a test of its own.
    return f.m_body ? f.m_body->m_world : nullptr;
}
// Takes the longest way of the finders that follow links: contact, fixture, body, world. Fixture A
// alone is asked, since the two fixtures of a contact belong to bodies of one world and B would
// lead to the same place.
const P2World* contactWorld(core::Object* self) {
    const P2Contact& c = nativeIn<P2Contact>(self);
    // The tests stand in the order of the reads, as each link is reached through the one before
    // it. A contact with no fixture A, or whose fixture A has no body, belongs to no world for the
    // gate, and `update` on it is not refused.
    return c.m_fixtureA && c.m_fixtureA->m_body ? c.m_fixtureA->m_body->m_world : nullptr;
}
// The manager knows its world directly. The same link serves `whileTreeHeld`, which comes to it
// from a tree's `m_manager`, so a manager whose `m_world` is null leaves both its own members and
// its tree's members without a world lock to obey.
const P2World* managerWorld(core::Object* self) {
    return nativeIn<P2ContactManager>(self).m_world;
}
// The factory keeps its own link to the world. Its registers have none that is used here, which is
// why `registerWorld` has to search by address instead of following a member.
const P2World* factoryWorld(core::Object* self) {
    return nativeIn<P2ContactFactory>(self).m_world;
}
/// A world's registers are its factory's own storage, inside the world: found by address.
const P2World* registerWorld(core::Object* self) {
    // The search needs the size as well as the address, to tell whether the whole register lies
    // inside a world's storage. A register that lies in no world gives null and is open to change.
    // What `worldHavingMember` returns is a temporary that ends with this statement; only the bare
    // address goes on to the gate, which uses it at once to ask for the lock and stores it
    // nowhere.
    return static_cast<const P2World*>(
        worldHavingMember(&nativeIn<P2ContactRegister>(self), sizeof(P2ContactRegister)).get());
}
/// A fixture's shape: the world of its fixture's body.
const P2World* shapeWorld(core::Object* self) {
    // The four shape rows (base, circle, polygon and edge) share this finder, so each of them
    // reads its object as the base P2Shape. `shapesWorld` does the search from the shape to the
    // fixture that uses it; a null answer means that the shape may be changed freely, as when it
    // has not been given to a fixture yet.
    return shapesWorld(nativeIn<P2Shape>(self));
}
// Gives a tree where the finders above give a world. `whileTreeHeld` needs the tree itself,
// because it asks it two things: which manager it serves, and whether a walk of its own is under
// way.
const P2DynamicTree* ownTree(core::Object* self) {
    return &nativeIn<P2DynamicTree>(self);
}
// Both broad phase rows use this finder, the interface's and the tree-based class's, so a member
// reached under either class name meets the same test on the same tree.
const P2DynamicTree* broadPhaseTree(core::Object* self) {
    // The cast is made on a pointer so that a broad phase of another kind gives null; the same
    // cast on a reference would throw `std::bad_cast` out of the gate in place of a ScriptError.
    const auto* tree = dynamic_cast<const P2DynamicTreeBroadPhase*>(&nativeIn<IBroadPhase>(self));
    // The tree is a member held by value, so its address is good for as long as the broad phase
    // is. With null, `whileTreeHeld` returns at once and refuses nothing.
    return tree ? &tree->m_tree : nullptr;
}
/// An actor's world: its body's, else the scene's, where it makes one.
const P2World* sceneWorld() {
    // Both steps can come out null: no engine at all, or an engine whose bridge has no world yet.
    // In either case no world is locked and the gate passes. The pointer is borrowed from the
    // bridge, so it must not be kept beyond the check.
    return Engine::engine ? Engine::engine->physicsBridge.world.get() : nullptr;
}
// Serves the Actor, Region and Terrain rows alike, which holds only as long as regions and
// terrains are actors.
const P2World* actorWorld(core::Object* self) {
    // An actor is a script object in its own right, with no NativeBox around a physics object, so
    // it is cast directly and `nativeIn` must not be used on it.
    const Actor& a = static_cast<const Actor&>(*self);
    // The body's world comes first, as that is the world whose lists the body is in. The scene's
    // world stands in for an actor without a body because members such as `initBody` would make
    // one there: called on a bodiless actor while the scene's world is locked, `initBody` is
    // refused although the actor itself is in no list yet. A body whose own world is null does not
    // fall back to the scene's; it gives null.
    return a.body ? a.body->getWorld() : sceneWorld();
}
// Reads the engine the member is called on, not the class-wide `Engine::engine` that `sceneWorld`
// uses, so with two engines alive each is judged by its own world.
const P2World* engineWorld(core::Object* self) {
    // While the bridge holds no world this is null, and the gate lets the member through. Members
    // on the list such as `begin` and `initPhysics` can therefore run by name when there is no
    // world yet, and are refused only once a world exists and is locked.
    return static_cast<const Engine&>(*self).physicsBridge.world.get();
}
// The parameter has no name because a static member is called on no object, yet it has to be
// there: the gate templates accept finders of this one signature. Nothing may be read from it.
const P2World* scriptWorld(core::Object*) {
    // Goes by `Script::engine`, a different static from the `Engine::engine` that `sceneWorld`
    // reads. If it is null there is no world to ask about and the gate passes.
    return Script::engine ? Script::engine->physicsBridge.world.get() : nullptr;
}

// ---- the gates ----

[[noreturn]] void refuse(const char* why, std::string_view member) {
    // Each refusal in these gates ends here, and the exception is a gate's only way to say no: a
    // gate that returns has agreed. With `why` as "The world is locked: " and `member` as
    // "createBody", the text is "The world is locked: createBody refused", so `why` must end in a
    // space. The member is copied into a string first because a `std::string` and a
    // `std::string_view` have no common `+` in the standards before C++26.
    throw core::ScriptError(std::string(why) + std::string(member) + " refused");
}
// The finder is a template argument, so each pairing of gate and finder becomes a plain function
// of two parameters that can stand in the table as it is, with no state to keep. The finder is
// called anew at each use, which matters because a body, shape or actor can come into a world or
// leave it between two calls.
template <const P2World* (*WorldOf)(core::Object*)>
void whileLocked(core::Object* self, std::string_view member) {
    // The finder runs first, and a failure to read an ended object leaves from there before any
    // lock is looked at. The null test must come before `isLocked`, since null is an ordinary
    // answer from most finders. A world that is not locked lets the gate return, and the member
    // then runs.
    if (const P2World* w = WorldOf(self); w && w->isLocked()) refuse("The world is locked: ", member);
}
// Used for `step`, `solve` and `solveTOI` only. It has the shape of `whileLocked` but asks the
// world a different question, so the two must not be swapped in the table.
template <const P2World* (*WorldOf)(core::Object*)>
void whileWalked(core::Object* self, std::string_view member) {
    // Counts held locks instead of asking `isLocked`, and the two can differ. For a world where
    // `isLocked()` is true and `heldLocks()` is 0, `whileLocked` refuses `createBody` while this
    // gate lets `solve` run; with `heldLocks()` at 1, this gate refuses `solve` too. The message
    // is the same as that of `whileLocked`, so a script's author can't tell from the text which of
    // the two spoke.
    if (const P2World* w = WorldOf(self); w && w->heldLocks() > 0) refuse("The world is locked: ", member);
}
/// A tree keeps its leaves while the world it serves is locked, and while its own walk calls out
/// (a tree or broad phase of a script's own, queried by name).
template <const P2DynamicTree* (*TreeOf)(core::Object*)>
void whileTreeHeld(core::Object* self, std::string_view member) {
    // Looked up once and used for both tests below, so that they speak of the same tree.
    const P2DynamicTree* tree = TreeOf(self);
    // Null comes from `broadPhaseTree` when the broad phase is not the tree-based kind. There is
    // no tree to ask then, and nothing is refused.
    if (!tree) return;
    // The way goes tree, manager, world, with a test at each link. A tree that a script made for
    // itself has no manager, so `w` is null and only the walk test below can refuse. For a tree
    // that serves a world, any lock of that world is enough, even when the lock was taken for a
    // walk of contacts or bodies and this tree isn't being walked at all.
    if (const P2World* w = tree->m_manager ? tree->m_manager->m_world : nullptr; w && w->isLocked())
        refuse("The world is locked: ", member);
    // Comes second, so a tree that is both in a locked world and being walked is reported as the
    // world's lock. This is the test that protects a tree without a world: if a callback of its
    // own `query` calls `destroyProxy` by name, the nodes the query has still to visit would
    // change under it, so the call is refused until the walk is over.
    if (tree->isWalked()) refuse("The tree is being walked: ", member);
}
// ---- the list ----

constexpr const char* kWorld[] = {"createBody",    "destroyBody",     "destroyJoint",
                                  "setBroadPhase", "setScreenBounds", "m_aabb"};
// Kept apart from `kWorld` because these three go with the `whileWalked` gate. A name must stand
// in one of the two lists and not in both, or it would be given two gates with different
// conditions.
constexpr const char* kWorldStep[] = {"step", "solve", "solveTOI"};
// The names are plain text that the compiler can't check against P2Body, so a member renamed there
// has to be renamed here by hand, letter case included (`DestroyFixture` begins with a capital).
// What is left out is as telling as what is in: `setPosition` and `setAngle` are here, since they
// move the body's shapes, while `setLinearVelocity` and `setAngularVelocity` are on the open list,
// since they only write numbers for a later step to use.
constexpr const char* kBody[] = {"createFixture",   "createFixture2",
                                 "DestroyFixture",  "setPositionAndAngle",
                                 "setPositionFast", "setTransform",
                                 "setPosition",     "setAngle",
                                 "merge",           "split",
                                 "setActive",       "setType",
                                 "setMassData",     "synchronizeFixtures",
                                 "connectEdges"};
// `createProxy`, `destroyProxy` and `synchronize` reach into the broad phase's tree, and `create`
// and `destroy` change what the fixture is made of. Friction, density, filter and sensor writes
// stay on the open list, as they leave the fixture's shape, proxy and links alone.
constexpr const char* kFixture[] = {"createProxy", "destroyProxy", "synchronize", "create", "destroy"};
// The one member of the class that is gated. An update computes the contact's manifold afresh and
// can call the contact listener, so running it by name in the middle of a walk would change the
// contact that the walk may be standing on.
constexpr const char* kContact[] = {"update"};
// These make contacts, remove them or go through the whole list of them, and so change the list a
// walk of contacts follows by its links. Removing the contact that a walk stands on would leave
// the walk with a link to something taken out of the list.
constexpr const char* kManager[] = {"addPair", "findNewContacts", "collide", "destroy"};
// `create` and `destroy` give out and take back contacts, while `addType` and
// `initializeRegisters` change the table by which they do it. `adopt`, `registerFor` and
// `getCreatedCount` are on the open list.
constexpr const char* kFactory[] = {"create", "destroy", "addType", "initializeRegisters"};
// Both are fields that hold functions, so it is the write that is gated. Replacing one while the
// world is locked would change how contacts are made or ended between the start and the end of one
// pass. The register's other fields, `primary`, `pool` and `poolCount`, are open.
constexpr const char* kRegister[] = {"createFcn", "destroyFcn"};
// The first four are the calls a user of the tree makes; the last four are the inner steps such
// calls are built on. The inner ones need entries of their own, because a script that called
// `removeLeaf` or `freeNode` by name would otherwise alter the nodes without ever passing the
// entry for `destroyProxy`.
constexpr const char* kTree[] = {"createProxy",  "destroyProxy", "moveProxy",  "rebalance",
                                 "allocateNode", "freeNode",     "insertLeaf", "removeLeaf"};
// Shared by the rows of the interface and of the tree-based class, so an added name covers both.
// `updatePairs` is here beside the proxy calls because it hands out pairs from which contacts are
// made; `bufferMove` and `unBufferMove` only note proxies for a later update and are on the open
// list.
constexpr const char* kBroadPhase[] = {"createProxy", "destroyProxy", "moveProxy", "rebalance",
                                       "updatePairs"};
// What the base class itself offers for change. Each kind of shape has a list of its own below for
// what it adds, and each list is tied to its own class name in the table.
constexpr const char* kShape[] = {"set", "m_radius"};
// The centre can be changed by `setLocalPosition` or by writing `m_p`, so both are named. Leaving
// out either would keep one door open to the same change. `computeAABB`, `rayCast` and the getters
// only read and are on the open list.
constexpr const char* kCircle[] = {"set", "setRadius", "setLocalPosition", "m_p"};
// The setters and the arrays behind them are both listed, as a script could otherwise reach the
// corners through `m_vertices` after being refused `setAsBox`. `m_vertexCount` matters as much as
// the corners: a walk that has read a count of 4 and finds 3 corners would go on with one that is
// no longer part of the polygon. `reserve` is here since it works on those same arrays. The
// `as...` members such as `asBox` make a new polygon and are open.
constexpr const char* kPolygon[] = {"set",       "setAsArray", "setAsVector", "setAsBox",  "setAsOrientedBox",
                                    "setAsEdge", "reserve",    "m_vertices",  "m_normals", "m_vertexCount",
                                    "m_centroid"};
// Mostly fields, because the values derived from the end points (length, normal, direction,
// corners) are stored, and changing one alone would alter what a ray cast or collision under way
// computes. The links to the neighbouring edges appear twice, as fields and as `setNextEdge` and
// `setPrevEdge`, so that both ways of relinking a chain are covered.
constexpr const char* kEdge[] = {"m_v0",
                                 "m_v1",
                                 "m_v2",
                                 "m_v3",
                                 "m_hasVertex0",
                                 "m_hasVertex3",
                                 "m_coreV1",
                                 "m_coreV2",
                                 "m_length",
                                 "m_normal",
                                 "m_direction",
                                 "m_cornerDir1",
                                 "m_cornerDir2",
                                 "m_cornerConvex1",
                                 "m_cornerConvex2",
                                 "m_nextEdge",
                                 "m_prevEdge",
                                 "setNextEdge",
                                 "setPrevEdge"};
// Holds what can make, move, resize or give new mass or shapes to the actor's body. `setX`,
// `setLocation` and `setAngle` are here, while `setXVelocity`, `push` and `applyImpulse` are open,
// the same division as on P2Body. Tweens are divided too: `moveTo` and `spinTo` are open, but
// `updateTweenProperties` and the two completion members, which bring a tween's values to the
// actor, are gated. A new member that ends in one of the gated body calls belongs here as well.
constexpr const char* kActor[] = {"initFromBody",
                                  "initBody",
                                  "setAnimation",
                                  "switchAnimation",
                                  "switchToDefaultAnimation",
                                  "update",
                                  "innerUpdate",
                                  "internalUpdate",
                                  "updateTweenProperties",
                                  "onTweenAngleComplete",
                                  "onTweenPositionComplete",
                                  "scaleBody",
                                  "setX",
                                  "setY",
                                  "setLocation",
                                  "follow",
                                  "followWithOffset",
                                  "setOriginPoint",
                                  "setAngle",
                                  "rotate",
                                  "setMass",
                                  "setAngularMass",
                                  "addRectangularShape",
                                  "addCircularShape",
                                  "addPolygonalShape"};
// Used for both Region and Terrain. `setLocation` and `follow` are also in `kActor`; they are
// named again because a row speaks for the class name it carries. The size members are here
// because a new size means a new shape on the body, while reading the size through `getWidth` or
// `getHeight` is open.
constexpr const char* kRegion[] = {"setLocation", "follow", "resetSize", "setRegionDiameter",
                                   "setRegionSize"};
// Takes in the calls that load or end a scene, run a frame, or make bodies for actors and regions.
// `destroyJoint` is gated and the joint makers, such as `createHingeJoint`, are open, in line with
// `createJoint` on the world. `createActorInNextScene` is open too, since it only leaves a request
// for later, and so are `cameraX` and `cameraY`, unlike `moveCamera` and `cameraFollow`, which
// move the camera's actor.
constexpr const char* kEngine[] = {"begin",
                                   "cleanup",
                                   "update",
                                   "onUpdate",
                                   "loadScene",
                                   "enterScene",
                                   "initPhysics",
                                   "loadCamera",
                                   "loadTerrain",
                                   "loadRegions",
                                   "loadTerrainRegions",
                                   "loadActors",
                                   "loadDeferredActors",
                                   "createRegion",
                                   "createBoxRegion",
                                   "createCircularRegion",
                                   "createTerrainRegion",
                                   "createBoxTerrainRegion",
                                   "createCircularTerrainRegion",
                                   "createActor",
                                   "createActorOfType",
                                   "recycleActor",
                                   "getRecycledActorOfType",
                                   "getRecycledActorOfTypeOnLayer",
                                   "destroyJoint",
                                   "cameraFollow",
                                   "moveCamera"};
// The static shortcuts by which a script reaches the same work, gated here so that the refusal
// comes at the name the script used. `setTileAt` and `createDynamicTile` can put a body into the
// world and are listed; `removeTileAt` is on the open list with the other ways of ending
// something.
constexpr const char* kScript[] = {"createActor",  "createRecycledActor", "createRecycledActorOnLayer",
                                   "recycleActor", "createBoxRegion",     "createCircularRegion",
                                   "setTileAt",    "createDynamicTile"};

// ---- what changes nothing a walk holds ----
// Every other member of these classes a script calls or writes by name, class by class, in the
// order the class registers them: reads (getters, queries and ray casts, which lock the world
// themselves, tests, drawing); numbers, flags and records written (velocities, forces, masses,
// damping, sleep, bullets, filters and sensors, which contacts take up at their next update; a
// joint's motor and limits; a solver's or collider's own work records and passes); links and
// lists a write takes back only as they are (`m_bodyList`, `m_next`, `m_proxy`, a tree node's
// links in a tree, the factory's registers); what the walks read afresh (listeners, gravity,
// controllers, the island set up anew at each step, createJoint, user data); and the engine's
// own bookkeeping (its tables by ID, layers, listeners, behaviours, tweens, simple collisions,
// and the end of an actor, region or tile, whose body the physics bridge lets go of as it does
// within a step). A member added to one of these classes goes here or on the list above:
// LockedWorldTest names one on neither.
const OpenWhileLockedRow kOpenWhileLocked[] = {
    {"com.plindex.Engine",
     "gravityX gravityY physicalWidth physicalHeight leave enter sceneToEnter shakeTimer "
     "shakeIntensity isShaking scene camera channels tasks regions terrainRegions defaultGroup root "
     "colorLayer master hudLayer transitionBitmapLayer transitionLayer debugLayer g groups "
     "reverseGroups allActors nextID actorsPerLayer hudActors actorsOfType recycledActorsOfType "
     "actorsToCreateInNextScene layers layersByName interactiveLayers backgroundLayers dynamicTiles "
     "animatedTiles topLayer bottomLayer middleLayer layersToDraw tileUpdated loadedAtlases "
     "atlasesToLoad atlasesToUnload actorsToCreate gameAttributes behaviors lastTime acc mx my "
     "collisionPairs disableCollisionList keyPollOccurred whenKeyPressedListeners "
     "whenAnyKeyPressedListeners whenAnyKeyReleasedListeners whenAnyGamepadPressedListeners "
     "whenAnyGamepadReleasedListeners whenTypeGroupCreatedListeners whenTypeGroupDiesListeners "
     "typeGroupPositionListeners collisionListeners soundListeners whenUpdatedListeners "
     "whenDrawingListeners whenMousePressedListeners whenMouseReleasedListeners "
     "whenMouseMovedListeners whenMouseDraggedListeners whenPausedListeners whenSwipedListeners "
     "whenMTStartListeners whenMTDragListeners whenMTEndListeners whenFocusChangedListeners "
     "nativeListeners hasKeyPressedListeners shaderLayer shaders isFullScreen stats loadJoints world "
     "joints nextJointID addJoint getJoint createStickJoint createCustomStickJoint createHingeJoint "
     "createSlidingJoint initActorScripts addRegion removeRegion getRegion getRegions nextRegionID "
     "isInRegion addTerrainRegion removeTerrainRegion getTerrainRegion getTerrainRegions "
     "nextTerrainRegionID initLayers setColorBackground switchScene isTransitioning isTransitioningOut "
     "createActorInNextScene getActor getActorsOfType getRecycledActorsOfType removeActor getGroup "
     "handleCollision getGroupByName enableGlobalSleeping disableGlobalSleeping optimizePool "
     "addHUDActor removeHUDActor moveActorToLayer removeActorFromLayer getTopLayer getBottomLayer "
     "getMiddleLayer getLayer moveToLayer sendToBack sendBackward bringToFront bringForward "
     "getNumberOfActorsWithinLayer getNumberOfLayers getOrderOfLayer moveLayerToOrder getNextLayerID "
     "insertLayer removeLayer refreshLayers postUpdate onFocus onFocusLost focusChanged soundFinished "
     "addTask removeTask shakeScreen stopShakingScreen isInFullScreen toggleFullscreen addShader "
     "clearShaders resetShaders toggleShadersForHUD onKeyDown pause unpause isPaused draw getValue "
     "setValue say shout getPhysicalWidth getPhysicalHeight setGameAttribute getGameAttribute "
     "setOffscreenTolerance setScrollFactor INTERNAL_SHIFT INTERNAL_CTRL NO_PHYSICS DEBUG_DRAW "
     "IMG_BASE SCALE isStandardIOS isExtendedIOS isIPhone6 isIPhone6Plus isTabletIOS engine landscape "
     "cameraX cameraY screenScaleX screenScaleY screenOffsetX screenOffsetY screenWidth screenHeight "
     "sceneWidth sceneHeight screenWidthHalf screenHeightHalf paused started events ITERATIONS "
     "physicsScale paddingLeft paddingRight paddingTop paddingBottom stage STEP_SIZE MS_PER_SEC "
     "elapsedTime timeScale toPhysicalUnits toPixelUnits vToPhysicalUnits vToPixelUnits debugDrawer "
     "invokeListeners invokeListeners2 invokeListeners3 invokeListeners4 invokeListeners5 "
     "invokeListeners6 initBehaviors"},
    {"com.plindex.behavior.Script",
     "engine FRONT MIDDLE BACK CHANNELS lastCreatedActor lastCreatedJoint lastCreatedRegion "
     "lastCreatedTerrainRegion mpx mpy mrx mry dummyVec drawData ma dummyRect dummyPoint sameAs "
     "sameAsAny asBoolean strCompare strCompareBefore strCompareAfter asNumber hasValue isPrimitive "
     "getDefaultValue getGroupByName getLastCreatedRegion getAllRegions getRegion removeRegion "
     "isInRegion getActorsInRegion sceneHasBehavior enableBehaviorForScene disableBehaviorForScene "
     "isBehaviorEnabledForScene getValueForScene setValueForScene shoutToScene sayToScene "
     "setGameAttribute getGameAttribute runLater runPeriodically getStepSize getScene getCurrentScene "
     "getCurrentSceneName getIDForScene getSceneWidth getSceneHeight getTileWidth getTileHeight "
     "reloadCurrentScene switchScene createFadeOut createFadeIn createCrossfadeTransition "
     "createPixelizeOut createPixelizeIn createBubblesOut createBubblesIn createBlindsOut "
     "createBlindsIn createRectangleOut createRectangleIn createCircleOut createCircleIn "
     "createSlideTransition createSlideUpTransition createSlideDownTransition "
     "createSlideLeftTransition createSlideRightTransition getLayer setBlendModeForLayer showTileLayer "
     "hideTileLayer fadeTileLayerTo transitionToLayer setDrawingLayer setDrawingLayerToActorLayer "
     "setDrawingLayerToSceneLayer getScreenX getScreenY getScreenXCenter getScreenYCenter getCamera "
     "isCtrlDown isShiftDown simulateKeyPress simulateKeyRelease isKeyDown isKeyPressed isKeyReleased "
     "isMouseDown isMousePressed isMouseReleased getMouseX getMouseY getMouseWorldX getMouseWorldY "
     "getMousePressedX getMousePressedY getMouseReleasedX getMouseReleasedY showCursor hideCursor "
     "charFromCharCode getLastCreatedActor createActorInNextScene getActorTypeByName getActorType "
     "getAllActorTypes getActorsOfType getActor getActorGroup setGravity getGravity "
     "enableContinuousCollisions toPhysicalUnits toPixelUnits makeActorNotPassThroughTerrain "
     "startShakingScreen stopShakingScreen getTopLayer getBottomLayer getMiddleLayer pause unpause "
     "toggleFullScreen pauseAll unpauseAll getScreenWidth getScreenHeight getStageWidth getStageHeight "
     "setOffscreenTolerance isTransitioning setTimeScale randomFloat randomFloatBetween randomInt "
     "saveGame loadGame saveData loadData checkData defaultURLHandler openURLInBrowser visitURL "
     "postToURL simpleTweet gameURL convertToPseudoUnicode newgroundsShowAd newgroundsUnlockMedal "
     "newgroundsSubmitScore newgroundsShowScore newgroundsSetMedalPosition newgroundsHelper "
     "kongregateInitAPI kongregateSubmitStat kongregateIsGuest kongregateGetUsername "
     "kongregateGetUserID vibrate showKeyboard hideKeyboard setKeyboardText setIconBadgeNumber "
     "initGooglePlayGames stopGooglePlayGames getGPGConnectionInfo showGPGAchievements "
     "showGPGLeaderboards showGPGLeaderboard showGPGQuests unlockGPGAchievement "
     "incrementGPGAchievement submitGPGScore updateGPGEvent getCompletedGPGQuests gameCenterInitialize "
     "gameCenterIsAuthenticated gameCenterGetPlayerName gameCenterGetPlayerID "
     "gameCenterShowAchievements gameCenterResetAchievements gameCenterSubmitScore "
     "gameCenterSubmitAchievement gameCenterShowLeaderboard gameCenterShowBanner showAlert abortTween "
     "loadAtlas unloadAtlas atlasIsLoaded getFont enableDebugDrawing disableDebugDrawing exitGame mute "
     "unmute getSound getSoundByName playSound loopSound playSoundOnChannel loopSoundOnChannel "
     "stopSoundOnChannel pauseSoundOnChannel resumeSoundOnChannel setVolumeForChannel stopAllSounds "
     "setVolumeForAllSounds fadeInSoundOnChannel fadeOutSoundOnChannel fadeInForAllSounds "
     "fadeOutForAllSounds getPositionForChannel getSoundLengthForChannel getSoundLength "
     "setColorBackground setScrollSpeedForBackground setScrollFactorForLayer changeBackground "
     "changeBackgroundImage addBackground addBackgroundFromImage removeBackground captureScreenshot "
     "getImageForActor getExternalImage loadImageFromURL attachImageToActor attachImageToHUD "
     "attachImageToLayer removeImage setOrderForImage getOrderForImage bringImageBack "
     "bringImageForward bringImageToBack bringImagetoFront setXForImage setYForImage setOriginForImage "
     "fadeImageTo growImageTo spinImageTo spinImageBy moveImageTo moveImageBy setFilterForImage "
     "clearFiltersForImage getSubImage resizeImage drawImageOnImage drawTextOnImage "
     "clearImagePartially clearImage clearImageUsingMask retainImageUsingMask fillImage filterImage "
     "imageSetPixel imageGetPixel imageSwapColor flipImageHorizontal flipImageVertical getTileLayerAt "
     "getTilesetIDByName getTilePosition getTileAt tileExistsAt tileCollisionAt getTileIDAt "
     "getTileColIDAt getTileDataAt getTilesetIDAt getTileForCollision getTileDataForCollision "
     "removeTileAt createGrayscaleFilter createSepiaFilter createNegativeFilter createTintFilter "
     "createHueFilter createSaturationFilter createBrightnessFilter toBase64 fromBase64 imageToText "
     "imageFromText"},
    {"com.plindex.models.Actor",
     "engine createTime ID groupID layerID typeID type groupsToCollideWith recycled paused isRegion "
     "isTerrainRegion isTerrain destroyed drawActor isHUD alwaysSimulate isCamera killLeaveScreen "
     "physicsMode autoScale dead dying fixedRotation ignoreGravity defaultGravity collidable solid "
     "resetOrigin originX originY realX realY realAngle realScaleX realScaleY lastX lastY lastAngle "
     "lastScale colX colY xSpeed ySpeed rSpeed continuousCollision tweenLoc tweenAngle "
     "activeAngleTweens activePositionTweens cacheWidth cacheHeight currAnimationName currAnimation "
     "animationMap backupAnimationMap animsBackedUp tint sprite shapeMap originMap defaultAnim "
     "currOrigin currOffset transformObj transformPoint transformMatrix updateMatrix drawMatrix label "
     "attachedImages smoothMove firstMove snapOnSet drawX drawY moveMultiplier moveXDistance "
     "moveYDistance minMove maxMove behaviors registry allListeners allListenerReferences "
     "whenCreatedListeners whenUpdatedListeners whenDrawingListeners whenKilledListeners "
     "mouseOverListeners positionListeners collisionListeners positionListenerCount "
     "collisionListenerCount mouseState lastScreenState lastSceneState isOnScreenCache bodyDef md "
     "bodyScale handlesCollisions collisions dummy zero contactCount collisionsCount shape HITBOX "
     "_mask colMask _x _y _moveX _moveY simpleCollisions collidedList listChecked _point destroy "
     "resetListeners addAnim initScripts addAnimation getAnimation isAnimationPlaying getCurrentFrame "
     "setCurrentFrame getNumFrames removeAttachedImages updateDrawingMatrix checkScreenState "
     "handleCollisions addContact removeContact addRegionContact removeRegionContact getID getName "
     "getGroupID getLayerID getLayerName getLayerOrder getType isPausable isPaused pause unpause "
     "getGroup getIsRegion getIsTerrainRegion moveToLayer bringToFront bringForward sendToBack "
     "sendBackward moveToBottom moveToTop moveDown moveUp getZIndex setZIndex enableSmoothMotion getX "
     "getY getXCenter getYCenter getScreenX getScreenY getXVelocity getYVelocity setXVelocity "
     "setYVelocity setVelocity accelerateX accelerateY accelerate getAngle getAngleInDegrees "
     "getAngularVelocity setAngularVelocity changeAngularVelocity push pushInDirection applyImpulse "
     "applyImpulseInDirection applyTorque getWidth getHeight getPhysicsWidth getPhysicsHeight getBody "
     "enableRotation disableRotation setIgnoreGravity ignoresGravity getFriction getBounciness getMass "
     "getAngularMass getLinearDamping getAngularDamping setFriction setBounciness setLinearDamping "
     "setAngularDamping isMouseOver isMouseHover isMouseDown isMousePressed isMouseReleased "
     "cancelTweens fadeTo growTo spinTo moveTo spinBy moveBy drawImage getCurrentImage "
     "enableActorDrawing disableActorDrawing drawsImage setFilter clearFilters setBlendMode "
     "resetBlendMode addBehavior hasBehavior enableBehavior disableBehavior isBehaviorEnabled "
     "enableAllBehaviors getValue setValue shout say setActorValue getActorValue hasActorValue "
     "registerListener removeAllListeners anchorToScreen unanchorFromScreen isAnchoredToScreen "
     "makeAlwaysSimulate makeSometimesSimulate alwaysSimulates die isDying isAlive isOnScreen "
     "isInScene getLastCollidedActor killSelfAfterLeavingScreen addVertex getLastCreatedFixture "
     "get_shape set_shape resetReal collide collideTypes collideWith collideInto "
     "clearCollisionInfoList clearCollidedList addCollision alreadyCollided adjustByWidth "
     "adjustByHeight getAllCollisionInfo moveActorBy moveActorTo moveActorTowards moveCollideX "
     "moveCollideY fillCollisionInfo handleCollisionsSimple toString lastCollided createBox scaleShape "
     "unloadTweensForTarget"},
    {"com.plindex.models.Region",
     "isCircle containedActors simpleBounds copy regionWidth regionHeight originalWidth originalHeight "
     "whenActorEntersListeners whenActorExitsListeners justAdded justRemoved containsActor "
     "getContainedActors addActor removeActor getWidth getHeight"},
    {"com.plindex.models.Terrain",
     "isCircle fillColor copy originalWidth originalHeight regionWidth regionHeight getWidth getHeight "
     "getFillColor"},
    {"physics.collision.ClipVertex", "v id set"},
    {"physics.collision.Features",
     "_referenceEdge _incidentEdge _incidentVertex _flip _m_id referenceEdge incidentEdge "
     "incidentVertex flip get_referenceEdge set_referenceEdge get_incidentEdge set_incidentEdge "
     "get_incidentVertex set_incidentVertex get_flip set_flip"},
    {"physics.collision.IBroadPhase",
     "getUserData testOverlap getFatAABB getProxyCount query rayCast validate"},
    {"physics.collision.P2AABB",
     "lowerBound upperBound isValid getCenter getExtents contains rayCast testOverlap combine"},
    {"physics.collision.P2Collision",
     "findMaxSeparation s_incidentEdge s_clipPoints1 s_clipPoints2 s_edgeAO s_edgeBO s_localTangent "
     "s_localNormal s_planePoint s_normal s_tangent s_tangent2 s_v11 s_v12 makeClipPointVector "
     "collideCircles collidePolygonAndCircle collidePolygons edgeSeparation findIncidentEdge "
     "clipSegmentToLine testOverlap"},
    {"physics.collision.P2ContactID", "features _key indexA indexB typeA typeB set copy get_key key set_key"},
    {"physics.collision.P2Distance",
     "p2_gjkCalls p2_gjkIters p2_gjkMaxIters distance s_simplex s_saveA s_saveB"},
    {"physics.collision.P2DistanceInput", "proxyA proxyB transformA transformB useRadii"},
    {"physics.collision.P2DistanceOutput", "pointA pointB distance iterations"},
    {"physics.collision.P2DistanceProxy",
     "m_vertices m_count m_radius set getSupport getSupportVertex getVertexCount getVertex"},
    {"physics.collision.P2DynamicTree",
     "m_root m_freeList m_path m_insertionCount getUserData getFatAABB query rayCast getNodeCount"},
    {"physics.collision.P2DynamicTreeBroadPhase",
     "m_proxyCount m_pairCount m_tree m_moveBuffer m_pairBuffer getUserData testOverlap getFatAABB "
     "getProxyCount query rayCast validate bufferMove unBufferMove comparePairs"},
    {"physics.collision.P2DynamicTreeNode", "id aabb parent child1 child2 userData isLeaf currentID"},
    {"physics.collision.P2DynamicTreePair", "proxyA proxyB"},
    {"physics.collision.P2Manifold",
     "m_points m_localPlaneNormal m_localPoint m_type m_pointCount reset set copy"},
    {"physics.collision.P2ManifoldPoint", "m_localPoint m_normalImpulse m_tangentImpulse m_id reset set"},
    {"physics.collision.P2OBB", "R center extents"},
    {"physics.collision.P2RayCastInput", "p1 p2 maxFraction"},
    {"physics.collision.P2RayCastOutput", "normal fraction"},
    {"physics.collision.P2SeparationFunction",
     "m_proxyA m_proxyB m_type m_localPoint m_axis initialize evaluate"},
    {"physics.collision.P2Simplex",
     "m_v1 m_v2 m_v3 m_vertices m_count readCache writeCache getSearchDirection getClosestPoint "
     "getWitnessPoints getMetric solve2 solve3"},
    {"physics.collision.P2SimplexCache", "metric count indexA indexB"},
    {"physics.collision.P2SimplexVertex", "wA wB w a indexA indexB set"},
    {"physics.collision.P2TOIInput", "proxyA proxyB sweepA sweepB tolerance"},
    {"physics.collision.P2TimeOfImpact",
     "p2_toiCalls p2_toiIters p2_toiMaxIters p2_toiRootIters p2_toiMaxRootIters s_cache "
     "s_distanceInput s_xfA s_xfB s_fcn s_distanceOutput timeOfImpact"},
    {"physics.collision.P2WorldManifold", "m_normal m_points reset initialize getPoint"},
    {"physics.collision.shapes.P2CircleShape",
     "testPoint rayCast computeAABB computeMass computeSubmergedArea getLocalPosition getRadius"},
    {"physics.collision.shapes.P2EdgeShape",
     "s_supportVec rayCast computeAABB computeMass computeSubmergedArea getLength getVertex1 "
     "getVertex2 getCoreVertex1 getCoreVertex2 getNormalVector getDirectionVector getCorner1Vector "
     "getCorner2Vector corner1IsConvex corner2IsConvex getFirstVertex getNextEdge getPrevEdge support"},
    {"physics.collision.shapes.P2MassData", "mass center I"},
    {"physics.collision.shapes.P2PolygonShape",
     "testPoint rayCast computeAABB computeMass computeSubmergedArea getVertexCount getVertices "
     "getNormals getSupport getSupportVertex validate asArray asVector asBox asOrientedBox asEdge "
     "computeCentroid computeOBB"},
    {"physics.collision.shapes.P2Shape",
     "m_type copy getType testPoint rayCast computeAABB computeMass computeSubmergedArea testOverlap"},
    {"physics.common.P2Color", "_r _g _b set set_r set_g set_b get_color r g b"},
    {"physics.common.P2Settings", "p2MixFriction p2MixRestitution p2Assert"},
    {"physics.common.math.P2Mat22",
     "col1 col2 set setVV copy setM addM multiplyV setIdentity setZero setAngle getAngle getInverse "
     "solve abs fromAngle fromVV"},
    {"physics.common.math.P2Mat33",
     "col1 col2 col3 setVVV copy setM addM setIdentity setZero solve22 solve33"},
    {"physics.common.math.P2Math",
     "isValid dot crossVV crossVF crossVFPooled crossFV crossFVPooled mulMV mulMVPooled mulTMV "
     "mulTMVPooled mulX mulXPooled mulXT mulXTValue addVV subtractVV subtractVVPooled distance "
     "distanceSquared mulFV addMM mulMM mulTMM abs absV absM min minV max maxV clamp clampV swap "
     "random randomRange resetRandom nextPowerOfTwo isPowerOfTwo"},
    {"physics.common.math.P2Sweep", "localCenter c0 c a0 a t0 set copy getTransform advance"},
    {"physics.common.math.P2Transform", "position R initialize setIdentity set getAngle multiply"},
    {"physics.common.math.P2Vec2",
     "x y setZero set setV getNegative getNegativePooled negativeSelf copy copyPooled add subtract "
     "multiply mulM mulTM crossVF crossFV minV maxV abs length lengthSquared normalize perpDot winding "
     "isValid reset pooli make getFromPool freePool resetPool poolLength poolAt pool"},
    {"physics.common.math.P2Vec3",
     "x y z setZero set setV getNegative negativeSelf copy add subtract multiply"},
    {"physics.dynamics.P2Body",
     "m_flags m_type m_islandIndex m_xf m_sweep m_linearVelocity m_angularVelocity m_force m_torque "
     "m_world m_prev m_next m_fixtureList m_fixtureCount m_controllerList m_controllerCount "
     "m_contactList m_userData m_jointList m_mass m_invMass m_I m_invI m_inertiaScale m_linearDamping "
     "m_angularDamping m_sleepTime groupID origin size getTransform getPosition getAngle "
     "getWorldCenter getLocalCenter setLinearVelocity getLinearVelocity setAngularVelocity "
     "getAngularVelocity getDefinition applyForce applyTorque applyImpulse getMass getInertia "
     "getMassData resetMassData getWorldPoint getWorldVector getLocalPoint getLocalVector "
     "getLinearVelocityFromWorldPoint getLinearVelocityFromLocalPoint getLinearDamping "
     "setLinearDamping getAngularDamping setAngularDamping getType setBullet isBullet "
     "setSleepingAllowed setAwake isAwake setFixedRotation isFixedRotation isActive isSleepingAllowed "
     "getFixtureList getContactList getControllerList getUserData setUserData getJointList getNext "
     "getWorld setFriction setBounciness setPaused isPaused setIgnoreGravity isIgnoringGravity "
     "setAlwaysActive isAlwaysActive rememberStartRotation synchronizeTransform markTransformStale "
     "synchronizeTransformIfStale shouldCollide advance isDestroyed s_xf1"},
    {"physics.dynamics.P2BodyDef",
     "type userData position angle linearVelocity angularVelocity linearDamping angularDamping "
     "allowSleep awake fixedRotation bullet active inertiaScale groupID ignoreGravity friction "
     "bounciness mass aMass"},
    {"physics.dynamics.P2ContactFilter", "shouldCollide rayCollide p2_defaultFilter groupOf"},
    {"physics.dynamics.P2ContactImpulse", "normalImpulses tangentImpulses"},
    {"physics.dynamics.P2ContactListener",
     "beginContact endContact preSolve postSolve KEY_LOCK p2_defaultListener assignKey releaseKey "
     "nextKey resetKeys"},
    {"physics.dynamics.P2ContactManager",
     "m_world m_broadPhase m_contactFactory m_contactFilter m_contactListener"},
    {"physics.dynamics.P2DebugDraw",
     "m_drawFlags m_drawScale m_lineThickness m_alpha m_fillAlpha m_xformScale m_sprite setSprite "
     "getSprite setFlags getFlags appendFlags clearFlags setDrawScale getDrawScale setLineThickness "
     "getLineThickness setAlpha getAlpha setFillAlpha getFillAlpha setXFormScale getXFormScale "
     "drawPolygon drawSolidPolygon drawCircle drawSolidCircle drawSegment drawTransform"},
    {"physics.dynamics.P2DestructionListener", "sayGoodbyeJoint sayGoodbyeFixture"},
    {"physics.dynamics.P2FilterData", "categoryBits maskBits groupIndex copy"},
    {"physics.dynamics.P2Fixture",
     "m_aabb m_density m_next m_body m_friction m_restitution m_filter m_isSensor m_shape m_userData "
     "getUserData SetUserData getMassData m_proxy groupID m_endBox m_endTransform m_hasEndBox getType "
     "getShape setSensor isSensor setFilterData getFilterData getBody getNext testPoint rayCast "
     "setDensity getDensity getFriction setFriction getRestitution setRestitution getAABB tempAABB1 "
     "tempAABB2"},
    {"physics.dynamics.P2FixtureDef", "shape userData friction restitution density isSensor filter groupID"},
    {"physics.dynamics.P2Island",
     "m_listener m_contactSolver m_bodies m_contacts m_joints m_bodyCount m_jointCount m_contactCount "
     "m_bodyCapacity m_contactCapacity m_jointCapacity initialize clear solve solveTOI report addBody "
     "addContact addJoint s_impulse"},
    {"physics.dynamics.P2TimeStep",
     "dt inv_dt dtRatio velocityIterations positionIterations warmStarting set"},
    {"physics.dynamics.P2World",
     "m_flags m_bodyList s_stack m_contactManager m_contactSolver m_island m_jointList m_contactList "
     "m_bodyCount m_contactCount m_jointCount m_controllerList m_controllerCount m_gravity "
     "m_allowSleep m_groundBody m_destructionListener m_debugDraw m_inv_dt0 setDestructionListener "
     "setContactFilter setContactListener setDebugDraw validate getProxyCount createJoint "
     "addController removeController createController destroyController setWarmStarting "
     "setContinuousPhysics getBodyCount getJointCount getContactCount setGravity getGravity "
     "getGroundBody clearForces drawDebugData queryAABB queryShape queryPoint rayCast rayCastOne "
     "rayCastAll getBodyList getJointList getContactList isLocked drawJoint drawShape getScreenBounds "
     "s_queue s_timestep s_timestep2 s_backupA s_backupB s_xf s_jointColor m_warmStarting "
     "m_continuousPhysics resetStatics"},
    {"physics.dynamics.contacts.ClipVertex", "v id set"},
    {"physics.dynamics.contacts.EPAxis", "type index separation"},
    {"physics.dynamics.contacts.P2CircleContact", "evaluate create destroy"},
    {"physics.dynamics.contacts.P2Contact",
     "m_flags m_prev m_next m_nodeA m_nodeB m_fixtureA m_fixtureB m_manifold m_oldManifold m_toi key "
     "getManifold getWorldManifold isTouching isContinuous setSensor isSensor setEnabled isEnabled "
     "getNext getFixtureA getFixtureB flagForFiltering reset evaluate computeTOI s_input"},
    {"physics.dynamics.contacts.P2ContactConstraint",
     "points localPlaneNormal localPoint normal normalMass K bodyA bodyB type radius friction "
     "restitution pointCount manifold"},
    {"physics.dynamics.contacts.P2ContactConstraintPoint",
     "localPoint rA rB normalImpulse tangentImpulse normalMass tangentMass equalizedMass velocityBias"},
    {"physics.dynamics.contacts.P2ContactEdge", "other contact prev next"},
    {"physics.dynamics.contacts.P2ContactFactory", "m_registers registerFor getCreatedCount adopt"},
    {"physics.dynamics.contacts.P2ContactRegister", "primary pool poolCount"},
    {"physics.dynamics.contacts.P2ContactSolver",
     "m_step m_constraintCount initialize m_constraints initVelocityConstraints "
     "solveVelocityConstraints finalizeVelocityConstraints solvePositionConstraints s_worldManifold "
     "s_psm"},
    {"physics.dynamics.contacts.P2EdgeAndCircleContact",
     "m_v0 m_v1 m_v2 m_v3 evaluate multiplyRotationVector multiplyRotationVectorInverse "
     "multiplyTransformVector multiplyRotationsInverse multiplyTransformsInverse "
     "p2CollideEdgeAndCircle q p e temp1 temp2 mat create destroy"},
    {"physics.dynamics.contacts.P2PolyAndCircleContact", "reset evaluate create destroy"},
    {"physics.dynamics.contacts.P2PolyAndEdgeContact",
     "m_v0 m_v1 m_v2 m_v3 m_radius m_front reset evaluate multiplyRotationVector "
     "multiplyRotationVectorInverse multiplyTransformVector multiplyRotationsInverse "
     "multiplyTransformsInverse p2CollidePolyAndEdge computeEdgeSeparation computePolygonSeparation "
     "m_xf m_centroidB m_normal0 m_normal1 m_normal2 m_normal m_lowerLimit m_upperLimit edge0 edge1 "
     "edge2 m_polygonB edgeAxis polygonAxis rf ie clipPoints1 clipPoints2 n perp temp mat temp2 create "
     "destroy clipSegmentToLine"},
    {"physics.dynamics.contacts.P2PolygonContact", "evaluate create destroy"},
    {"physics.dynamics.contacts.P2PositionSolverManifold", "m_normal m_points m_separations initialize"},
    {"physics.dynamics.contacts.ReferenceFace",
     "i1 i2 v1 v2 normal sideNormal1 sideNormal2 sideOffset1 sideOffset2"},
    {"physics.dynamics.contacts.TempPolygon", "vertices normals count"},
    {"physics.dynamics.controllers.P2Controller",
     "m_next m_prev m_bodyList m_bodyCount m_world step draw addBody removeBody clear getNext getWorld "
     "getBodyList"},
    {"physics.dynamics.controllers.P2ControllerEdge",
     "controller body prevBody nextBody prevController nextController"},
    {"physics.dynamics.joints.P2DistanceJoint",
     "m_localAnchor1 m_localAnchor2 m_u m_frequencyHz m_dampingRatio m_gamma m_bias m_impulse m_mass "
     "m_length getAnchorA getAnchorB getReactionForce getReactionTorque initVelocityConstraints "
     "solveVelocityConstraints solvePositionConstraints getLength setLength getFrequency setFrequency "
     "getDampingRatio setDampingRatio"},
    {"physics.dynamics.joints.P2DistanceJointDef",
     "localAnchorA localAnchorB length frequencyHz dampingRatio initialize"},
    {"physics.dynamics.joints.P2FrictionJoint",
     "m_localAnchorA m_localAnchorB m_linearMass m_angularMass m_linearImpulse m_angularImpulse "
     "m_maxForce m_maxTorque getAnchorA getAnchorB getReactionForce getReactionTorque "
     "initVelocityConstraints solveVelocityConstraints solvePositionConstraints setMaxForce "
     "getMaxForce setMaxTorque getMaxTorque"},
    {"physics.dynamics.joints.P2FrictionJointDef", "localAnchorA localAnchorB maxForce maxTorque initialize"},
    {"physics.dynamics.joints.P2GearJoint",
     "m_ground1 m_ground2 m_revolute1 m_prismatic1 m_revolute2 m_prismatic2 m_groundAnchor1 "
     "m_groundAnchor2 m_localAnchor1 m_localAnchor2 m_J m_constant m_ratio m_mass m_impulse getAnchorA "
     "getAnchorB getReactionForce getReactionTorque initVelocityConstraints solveVelocityConstraints "
     "solvePositionConstraints getRatio setRatio"},
    {"physics.dynamics.joints.P2GearJointDef", "joint1 joint2 ratio"},
    {"physics.dynamics.joints.P2Jacobian", "linearA angularA linearB angularB setZero set compute"},
    {"physics.dynamics.joints.P2Joint",
     "m_type m_prev m_next m_edgeA m_edgeB m_bodyA m_bodyB m_islandFlag m_collideConnected "
     "m_localCenterA m_localCenterB m_invMassA m_invMassB m_invIA m_invIB ID m_userData getUserData "
     "setUserData initVelocityConstraints solveVelocityConstraints finalizeVelocityConstraints "
     "solvePositionConstraints getAnchorA getAnchorB getReactionForce getReactionTorque "
     "getGroundAnchorA getGroundAnchorB getBodyA getBodyB getType getNext isActive isDestroyed create "
     "destroy"},
    {"physics.dynamics.joints.P2JointDef", "type bodyA bodyB collideConnected userData ID actor1 actor2"},
    {"physics.dynamics.joints.P2JointEdge", "other joint prev next"},
    {"physics.dynamics.joints.P2LineJoint",
     "m_localAnchor1 m_localAnchor2 m_localXAxis1 m_localYAxis1 m_axis m_perp m_s1 m_s2 m_a1 m_a2 "
     "m_motorMass m_motorImpulse m_lowerTranslation m_upperTranslation m_maxMotorForce m_motorSpeed "
     "m_enableLimit m_enableMotor m_limitState getAnchorA getAnchorB getJointTranslation getJointSpeed "
     "isLimitEnabled getLowerLimit getUpperLimit isMotorEnabled getMotorSpeed getMotorForce "
     "enableLimit setLimits enableMotor setMotorSpeed setMaxMotorForce m_K m_impulse getReactionForce "
     "getReactionTorque initVelocityConstraints solveVelocityConstraints solvePositionConstraints "
     "getMaxMotorForce"},
    {"physics.dynamics.joints.P2LineJointDef",
     "localAnchorA localAnchorB localAxisA enableLimit lowerTranslation upperTranslation enableMotor "
     "maxMotorForce motorSpeed initialize"},
    {"physics.dynamics.joints.P2MouseJoint",
     "K K1 K2 m_localAnchor m_target m_impulse m_mass m_C m_maxForce m_frequencyHz m_dampingRatio "
     "m_beta m_gamma getAnchorA getAnchorB getReactionForce getReactionTorque initVelocityConstraints "
     "solveVelocityConstraints solvePositionConstraints getTarget setTarget getMaxForce setMaxForce "
     "getFrequency setFrequency getDampingRatio setDampingRatio"},
    {"physics.dynamics.joints.P2MouseJointDef", "target maxForce frequencyHz dampingRatio"},
    {"physics.dynamics.joints.P2PrismaticJoint",
     "m_localAnchor1 m_localAnchor2 m_localXAxis1 m_localYAxis1 m_axis m_perp m_s1 m_s2 m_a1 m_a2 "
     "m_motorMass m_motorImpulse m_lowerTranslation m_upperTranslation m_maxMotorForce m_motorSpeed "
     "m_enableLimit m_enableMotor m_limitState getAnchorA getAnchorB getJointTranslation getJointSpeed "
     "isLimitEnabled getLowerLimit getUpperLimit isMotorEnabled getMotorSpeed getMotorForce "
     "enableLimit setLimits enableMotor setMotorSpeed setMaxMotorForce m_refAngle m_K m_impulse "
     "getReactionForce getReactionTorque initVelocityConstraints solveVelocityConstraints "
     "solvePositionConstraints"},
    {"physics.dynamics.joints.P2PrismaticJointDef",
     "localAnchorA localAnchorB localAxisA referenceAngle enableLimit lowerTranslation "
     "upperTranslation enableMotor maxMotorForce motorSpeed initialize"},
    {"physics.dynamics.joints.P2PulleyJoint",
     "m_ground m_groundAnchor1 m_groundAnchor2 m_localAnchor1 m_localAnchor2 m_u1 m_u2 m_constant "
     "m_ratio m_maxLength1 m_maxLength2 m_pulleyMass m_limitMass1 m_limitMass2 m_impulse "
     "m_limitImpulse1 m_limitImpulse2 m_state m_limitState1 m_limitState2 getAnchorA getAnchorB "
     "getReactionForce getReactionTorque initVelocityConstraints solveVelocityConstraints "
     "solvePositionConstraints getGroundAnchorA getGroundAnchorB getLength1 getLength2 getRatio "
     "p2_minPulleyLength"},
    {"physics.dynamics.joints.P2PulleyJointDef",
     "groundAnchorA groundAnchorB localAnchorA localAnchorB lengthA maxLengthA lengthB maxLengthB "
     "ratio initialize"},
    {"physics.dynamics.joints.P2RevoluteJoint",
     "m_localAnchor1 m_localAnchor2 m_impulse m_motorImpulse m_mass m_motorMass m_enableMotor "
     "m_maxMotorTorque m_motorSpeed m_enableLimit m_referenceAngle m_lowerAngle m_upperAngle "
     "m_limitState m_rA m_rB K K1 K2 K3 impulse3 impulse2 reduced getAnchorA getAnchorB "
     "getReactionForce getReactionTorque initVelocityConstraints solveVelocityConstraints "
     "solvePositionConstraints getJointAngle getJointSpeed isLimitEnabled enableLimit getLowerLimit "
     "getUpperLimit setLimits isMotorEnabled enableMotor setMotorSpeed getMotorSpeed setMaxMotorTorque "
     "getMotorTorque tImpulse"},
    {"physics.dynamics.joints.P2RevoluteJointDef",
     "localAnchorA localAnchorB referenceAngle enableLimit lowerAngle upperAngle enableMotor "
     "motorSpeed maxMotorTorque initialize"},
    {"physics.dynamics.joints.P2WeldJoint",
     "m_localAnchorA m_localAnchorB m_referenceAngle m_impulse m_mass getAnchorA getAnchorB "
     "getReactionForce getReactionTorque initVelocityConstraints solveVelocityConstraints "
     "solvePositionConstraints"},
    {"physics.dynamics.joints.P2WeldJointDef", "localAnchorA localAnchorB referenceAngle initialize\n"},
};

// Joins the part of a row that `lockedWorldMembers` shows to callers with the gate, which stays
// private to this file. Keeping them in one entry means that the list that is published and the
// list that is enforced come from the same lines and can't drift apart.
struct GatedRow {
    LockedWorldRow row;
    // Called with the object and the member's name before the member runs or is written; it throws
    // to refuse and returns to allow.
    core::MemberGate gate;
};
// One line for each class and gate. P2World has two lines because its members are split between
// two gates, and the line with `whileWalked` is also the only one whose last field is true; keep
// the two together when a row is added or moved. The finder in the gate must fit the class named
// on the same line, which nothing checks at compile time. To cover a new member it is enough to
// add its name to the right array; a new class needs an array, a finder and a line here.
const GatedRow kLockedWorld[] = {
    {{"physics.dynamics.P2World", kWorld, false}, &whileLocked<&theWorld>},
    {{"physics.dynamics.P2World", kWorldStep, true}, &whileWalked<&theWorld>},
    {{"physics.dynamics.P2Body", kBody, false}, &whileLocked<&bodyWorld>},
    {{"physics.dynamics.P2Fixture", kFixture, false}, &whileLocked<&fixtureWorld>},
    {{"physics.dynamics.contacts.P2Contact", kContact, false}, &whileLocked<&contactWorld>},
    {{"physics.dynamics.P2ContactManager", kManager, false}, &whileLocked<&managerWorld>},
    {{"physics.dynamics.contacts.P2ContactFactory", kFactory, false}, &whileLocked<&factoryWorld>},
    {{"physics.dynamics.contacts.P2ContactRegister", kRegister, false}, &whileLocked<&registerWorld>},
    {{"physics.collision.P2DynamicTree", kTree, false}, &whileTreeHeld<&ownTree>},
    {{"physics.collision.P2DynamicTreeBroadPhase", kBroadPhase, false}, &whileTreeHeld<&broadPhaseTree>},
    {{"physics.collision.IBroadPhase", kBroadPhase, false}, &whileTreeHeld<&broadPhaseTree>},
    {{"physics.collision.shapes.P2Shape", kShape, false}, &whileLocked<&shapeWorld>},
    {{"physics.collision.shapes.P2CircleShape", kCircle, false}, &whileLocked<&shapeWorld>},
    {{"physics.collision.shapes.P2PolygonShape", kPolygon, false}, &whileLocked<&shapeWorld>},
    {{"physics.collision.shapes.P2EdgeShape", kEdge, false}, &whileLocked<&shapeWorld>},
    {{"com.plindex.models.Actor", kActor, false}, &whileLocked<&actorWorld>},
    {{"com.plindex.models.Region", kRegion, false}, &whileLocked<&actorWorld>},
    {{"com.plindex.models.Terrain", kRegion, false}, &whileLocked<&actorWorld>},
    {{"com.plindex.Engine", kEngine, false}, &whileLocked<&engineWorld>},
    {{"com.plindex.behavior.Script", kScript, false}, &whileLocked<&scriptWorld>},
};

// The variable exists for the work done while it is initialised: the gates are put in place during
// static initialisation, with no call from anywhere. It must stay below `kLockedWorld`, since
// variables of one file are initialised in the order they are written. The order between files is
// not fixed by the language, so this code may not count on the classes being registered already.
// Its value is not read, hence `[[maybe_unused]]`.
[[maybe_unused]] const bool lockedWorldGated = [] {
    // Hands each row's names over as a vector of strings of its own, built from the row's array of
    // literals. P2World is passed twice, once for each of its two gates, with names that do not
    // overlap.
    for (const GatedRow& r : kLockedWorld)
        core::Registry::gate(r.row.cls, std::vector<std::string>(r.row.members.begin(), r.row.members.end()),
                             r.gate);
    // Only there because the lambda has to give the constant a value.
    return true;
}();

}  // namespace

// A view of the gated rows without their gates, in the order of the table. P2World appears in it
// twice, so a caller that wants all the gated members of a class must gather them over the rows
// and not stop at the first match.
std::span<const LockedWorldRow> lockedWorldMembers() {
    // Built at the first call and kept for the rest of the program, because a span owns nothing:
    // over a local vector it would point at freed memory as soon as the function returned. The
    // language makes the first initialisation happen once, even when two threads arrive together.
    static const std::vector<LockedWorldRow> rows = [] {
        std::vector<LockedWorldRow> out;
        // The rows have to be copied out. A span needs its elements side by side, and in
        // `kLockedWorld` a gate lies between one row and the next. The copies still go back to the
        // name arrays above, which live as long as the program.
        for (const GatedRow& r : kLockedWorld) out.push_back(r.row);
        return out;
    }();
    // The vector is not touched after it is built, so each call gives a span over the same storage
    // and a caller may keep it.
    return rows;
}

// Gives the other half of the account: for each class, the members that stay usable while the
// world is locked. Nothing in this file registers these rows with the registry, so adding a name
// here does not lift a gate; a name taken off the lists above has to be moved here as well.
std::span<const OpenWhileLockedRow> openWhileLockedMembers() {
    // No copy is needed, as the array holds nothing but the rows themselves and has static
    // storage. Each row carries its names in one text, split by spaces. The compiler joins
    // neighbouring literals with nothing between them, so a literal that goes on in the next line
    // must end in a space: without it, `shakeTimer` and `shakeIntensity` in the Engine row would
    // become the single name `shakeTimershakeIntensity`.
    return kOpenWhileLocked;
}

}  // namespace plindex

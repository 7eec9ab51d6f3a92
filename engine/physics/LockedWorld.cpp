// The locked world's list. While a world steps, or runs a script's function inside one of its
// walks (a query's, ray cast's or split's callback, a contact register's function, a listener
// told in the middle of a walk), it is locked, and what the walk holds must stay as it is. By
// name, every member that would change what a walk of the world reads (its bodies, fixtures and
// their shapes, proxies and the tree, contacts, joints, and the lists that link them), on the
// physics side as on the engine side, is on this list; the registry asks the list's gate before
// such a member runs or is written, so a refusal comes before any change. A member added
// tomorrow that changes one of these is covered by a line here.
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

std::shared_ptr<void> worldHolding(const void* p, bool (*holds)(const P2World& w, const void* p));

namespace {

// ---- where each class's object finds its world (null: in none, nothing to refuse) ----
// An instance row's function takes the object the member is called on; a row of statics takes
// none (`scriptWorld`).

template <class T>
const T& nativeIn(core::Object* self) {
    // Reading it fails, as every use does, once the object has ended.
    return *static_cast<const T*>(static_cast<core::NativeBox*>(self)->get());
}
/// The live world (the engine's, or one made by name) in which `holds` finds `p`.
const P2World* worldFinding(const void* p, bool (*holds)(const P2World&, const void*)) {
    return static_cast<const P2World*>(worldHolding(p, holds).get());
}

const P2World* theWorld(core::Object* self) {
    return &nativeIn<P2World>(self);
}
const P2World* bodyWorld(core::Object* self) {
    return nativeIn<P2Body>(self).m_world;
}
const P2World* fixtureWorld(core::Object* self) {
    const P2Fixture& f = nativeIn<P2Fixture>(self);
    return f.m_body ? f.m_body->m_world : nullptr;
}
const P2World* contactWorld(core::Object* self) {
    const P2Contact& c = nativeIn<P2Contact>(self);
    return c.m_fixtureA && c.m_fixtureA->m_body ? c.m_fixtureA->m_body->m_world : nullptr;
}
const P2World* managerWorld(core::Object* self) {
    return nativeIn<P2ContactManager>(self).m_world;
}
const P2World* factoryWorld(core::Object* self) {
    return nativeIn<P2ContactFactory>(self).m_world;
}
const P2World* registerWorld(core::Object* self) {
    return worldFinding(&nativeIn<P2ContactRegister>(self), [](const P2World& w, const void* p) {
        // (registerFor only reads the table.)
        P2ContactFactory& factory = const_cast<P2World&>(w).m_contactManager.m_contactFactory;
        for (int i = 0; i < P2Shape::e_shapeTypeCount; ++i)
            for (int j = 0; j < P2Shape::e_shapeTypeCount; ++j)
                if (&factory.registerFor(i, j) == p) return true;
        return false;
    });
}
/// A fixture's shape: the world whose fixture has it.
const P2World* shapeWorld(core::Object* self) {
    return worldFinding(&nativeIn<P2Shape>(self), [](const P2World& w, const void* shape) {
        for (const P2Body* b = w.m_bodyList; b; b = b->m_next)
            for (const P2Fixture* f = b->m_fixtureList; f; f = f->m_next)
                if (f->getShape() == shape) return true;
        return false;
    });
}
const P2DynamicTree* ownTree(core::Object* self) {
    return &nativeIn<P2DynamicTree>(self);
}
const P2DynamicTree* broadPhaseTree(core::Object* self) {
    const auto* tree = dynamic_cast<const P2DynamicTreeBroadPhase*>(&nativeIn<IBroadPhase>(self));
    return tree ? &tree->m_tree : nullptr;
}
/// An actor's world: its body's, else the scene's, where it makes one.
const P2World* sceneWorld() {
    return Engine::engine ? Engine::engine->physicsBridge.world.get() : nullptr;
}
const P2World* actorWorld(core::Object* self) {
    const Actor& a = static_cast<const Actor&>(*self);
    return a.body ? a.body->getWorld() : sceneWorld();
}
const P2World* engineWorld(core::Object* self) {
    return static_cast<const Engine&>(*self).physicsBridge.world.get();
}
const P2World* scriptWorld(core::Object*) {
    return Script::engine ? Script::engine->physicsBridge.world.get() : nullptr;
}

// ---- the gates ----

[[noreturn]] void refuse(const char* why, std::string_view member) {
    throw core::ScriptError(std::string(why) + std::string(member) + " refused");
}
template <const P2World* (*WorldOf)(core::Object*)>
void whileLocked(core::Object* self, std::string_view member) {
    if (const P2World* w = WorldOf(self); w && w->isLocked()) refuse("The world is locked: ", member);
}
template <const P2World* (*WorldOf)(core::Object*)>
void whileWalked(core::Object* self, std::string_view member) {
    if (const P2World* w = WorldOf(self); w && w->heldLocks() > 0) refuse("The world is locked: ", member);
}
/// A tree keeps its leaves while the world it serves is locked, and while its own walk calls out
/// (a tree or broad phase of a script's own, queried by name).
template <const P2DynamicTree* (*TreeOf)(core::Object*)>
void whileTreeHeld(core::Object* self, std::string_view member) {
    const P2DynamicTree* tree = TreeOf(self);
    if (!tree) return;
    if (const P2World* w = tree->m_manager ? tree->m_manager->m_world : nullptr; w && w->isLocked())
        refuse("The world is locked: ", member);
    if (tree->isWalked()) refuse("The tree is being walked: ", member);
}
// ---- the list ----

constexpr const char* kWorld[] = {"createBody",    "destroyBody",     "destroyJoint",
                                  "setBroadPhase", "setScreenBounds", "m_aabb"};
constexpr const char* kWorldStep[] = {"step", "solve", "solveTOI"};
constexpr const char* kBody[] = {"createFixture",   "createFixture2",
                                 "DestroyFixture",  "setPositionAndAngle",
                                 "setPositionFast", "setTransform",
                                 "setPosition",     "setAngle",
                                 "merge",           "split",
                                 "setActive",       "setType",
                                 "setMassData",     "synchronizeFixtures"};
constexpr const char* kFixture[] = {"createProxy", "destroyProxy", "synchronize", "create", "destroy"};
constexpr const char* kContact[] = {"update"};
constexpr const char* kManager[] = {"addPair", "findNewContacts", "collide", "destroy"};
constexpr const char* kFactory[] = {"create", "destroy", "addType", "initializeRegisters"};
constexpr const char* kRegister[] = {"createFcn", "destroyFcn"};
constexpr const char* kTree[] = {"createProxy",  "destroyProxy", "moveProxy",  "rebalance",
                                 "allocateNode", "freeNode",     "insertLeaf", "removeLeaf"};
constexpr const char* kBroadPhase[] = {"createProxy", "destroyProxy", "moveProxy", "rebalance",
                                       "updatePairs"};
constexpr const char* kShape[] = {"set", "m_radius"};
constexpr const char* kCircle[] = {"set", "setRadius", "setLocalPosition", "m_p"};
constexpr const char* kPolygon[] = {"set",       "setAsArray", "setAsVector", "setAsBox",  "setAsOrientedBox",
                                    "setAsEdge", "reserve",    "m_vertices",  "m_normals", "m_vertexCount",
                                    "m_centroid"};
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
constexpr const char* kRegion[] = {"setLocation", "follow", "resetSize", "setRegionDiameter",
                                   "setRegionSize"};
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
constexpr const char* kScript[] = {"createActor",  "createRecycledActor", "createRecycledActorOnLayer",
                                   "recycleActor", "createBoxRegion",     "createCircularRegion",
                                   "setTileAt",    "createDynamicTile"};

struct GatedRow {
    LockedWorldRow row;
    core::MemberGate gate;
};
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

[[maybe_unused]] const bool lockedWorldGated = [] {
    for (const GatedRow& r : kLockedWorld)
        core::Registry::gate(r.row.cls, std::vector<std::string>(r.row.members.begin(), r.row.members.end()),
                             r.gate);
    return true;
}();

}  // namespace

std::span<const LockedWorldRow> lockedWorldMembers() {
    static const std::vector<LockedWorldRow> rows = [] {
        std::vector<LockedWorldRow> out;
        for (const GatedRow& r : kLockedWorld) out.push_back(r.row);
        return out;
    }();
    return rows;
}

}  // namespace plindex

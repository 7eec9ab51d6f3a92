// Script statics: creating, recycling and finding actors, actor types, groups and the few
// physics settings scripts change.
#include <cmath>

#include "core/Array.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Resource.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2World.h"

namespace plindex {

namespace {
/// The created actor, remembered as the last one.
core::Ref<Actor> created(core::Ref<Actor> a) {
    // The result is stored even when it is null, so after a failed creation getLastCreatedActor
    // answers null and not the actor made before it.
    Script::lastCreatedActor = a;
    return a;
}

// Null without an engine, and also while the engine's bridge holds no world. The pointer is
// borrowed from the bridge, so use it at once and do not store it.
physics::P2World* world() {
    return Script::engine ? Script::engine->physicsBridge.world.get() : nullptr;
}
}  // namespace

core::Ref<Actor> Script::getLastCreatedActor() {
    return lastCreatedActor;
}

core::Ref<Actor> Script::createActor(core::Ref<ActorType> type, double x, double y, int layerID) {
    return created(engine ? engine->createActorOfType(std::move(type), x, y, layerID) : nullptr);
}

core::Ref<Actor> Script::createRecycledActor(core::Ref<ActorType> type, double x, double y, int position) {
    return created(engine ? engine->getRecycledActorOfType(std::move(type), x, y, position) : nullptr);
}

core::Ref<Actor> Script::createRecycledActorOnLayer(core::Ref<ActorType> type, double x, double y, int refType,
                                                    const std::string& ref) {
    // A reference to no layer creates nothing: the engine needs a layer to put the actor on.
    core::Ref<RegularLayer> layer = getLayer(refType, ref);
    // The engine gets the numeric ID of the layer that getLayer found, whichever way the script
    // referred to it. A failed lookup also passes through created() and so clears the last created
    // actor.
    return created(engine && layer ? engine->getRecycledActorOfTypeOnLayer(std::move(type), x, y, layer->ID) : nullptr);
}

void Script::recycleActor(core::Ref<Actor> actor) {
    if (engine && actor) engine->recycleActor(std::move(actor));
}

void Script::createActorInNextScene(core::Ref<ActorType> type, double x, double y, int layerID) {
    if (engine) engine->createActorInNextScene(std::move(type), x, y, layerID);
}

// Searches the list in order and compares names exactly, so the first of two types with the same
// name wins. Entries that are not actor types are skipped, and an unknown name gives null.
core::Ref<ActorType> Script::getActorTypeByName(const std::string& typeName) {
    core::Ref<core::Array> all = getAllActorTypes();
    for (const core::Value& v : all->items)
        if (auto t = v.as<ActorType>(); t && t->name == typeName) return t;
    return nullptr;
}

// An ID with no resource gives null, but an ID that belongs to another kind of resource throws, so
// a script can tell a missing type from a mixed-up ID.
core::Ref<ActorType> Script::getActorType(int typeID) {
    core::Ref<Data> data = Data::instance;
    core::Ref<Resource> r = data ? data->resources.get(typeID) : nullptr;
    if (!r) return nullptr;
    auto t = std::dynamic_pointer_cast<ActorType>(r);
    if (!t) throw core::CastError("Resource " + std::to_string(typeID) + " is not an actor type");
    return t;
}

core::Ref<core::Array> Script::getAllActorTypes() {
    core::Ref<Data> data = Data::instance;
    // Without game data the answer is a new empty array and not null, because getActorTypeByName
    // walks the result without testing it.
    return data ? data->getAllActorTypes() : core::Array::make();
}

core::Ref<core::Array> Script::getActorsOfType(core::Ref<ActorType> type) {
    // The engine's own live list, which the game's scripts walk, not a copy; a type without live
    // actors gives a new empty array, so an empty answer does not fill up later.
    core::Ref<core::Array> list = engine ? engine->getActorsOfType(std::move(type)) : nullptr;
    return list && !list->empty() ? list : core::Array::make();
}

core::Ref<Actor> Script::getActor(int actorID) {
    return engine ? engine->getActor(actorID) : nullptr;
}

core::Value Script::getActorGroup(int groupID) {
    return engine ? engine->getGroup(groupID) : core::Value();
}

core::Value Script::getGroupByName(const std::string& groupName) {
    return engine ? engine->getGroupByName(groupName) : core::Value();
}

core::Ref<Region> Script::getLastCreatedRegion() {
    return lastCreatedRegion;
}

core::Ref<core::Array> Script::getAllRegions() {
    auto all = core::Array::make();
    if (engine && engine->regions)
        engine->regions->forEach([&](int32_t, const core::Ref<Region>& r) {
            // Empty slots are left out. The array is filled anew on each call, so a script can
            // create or remove regions while it walks the answer.
            if (r) all->push(core::Value(r));
        });
    return all;
}

core::Ref<Region> Script::getRegion(int regionID) {
    return engine ? engine->getRegion(regionID) : nullptr;
}

core::Ref<Region> Script::createBoxRegion(double x, double y, double width, double height) {
    // The assignment is also the return value, so a call without an engine resets the last created
    // region to null. createCircularRegion works the same way.
    return lastCreatedRegion = engine ? engine->createBoxRegion(x, y, width, height) : nullptr;
}

core::Ref<Region> Script::createCircularRegion(double x, double y, double radius) {
    return lastCreatedRegion = engine ? engine->createCircularRegion(x, y, radius) : nullptr;
}

void Script::removeRegion(int regionID) {
    if (engine) engine->removeRegion(regionID);
}

bool Script::isInRegion(core::Ref<Actor> actor, core::Ref<Region> region) {
    return engine && engine->isInRegion(std::move(actor), std::move(region));
}

core::Ref<core::Array> Script::getActorsInRegion(core::Ref<Region> region) {
    auto inside = core::Array::make();
    if (!region || !region->containedActors) return inside;
    // The table's values are actor IDs and its keys are ignored. Each ID is looked up through
    // getActor and the answer is pushed untested, so the array has one entry for each entry in the
    // table.
    region->containedActors->table.forEach(
        [&](int32_t, const core::Value& id) { inside->push(core::Value(getActor(id.toInt()))); });
    return inside;
}

void Script::setGravity(double x, double y) {
    // Gravity lives in one of two places: in the world when there is one, else in the engine's two
    // fields. getGravity chooses by the same condition, so keep the two in step.
    if (physics::P2World* w = world()) {
        w->setGravity(physics::P2Vec2(x, y));
    } else if (engine) {
        engine->gravityX = x;
        engine->gravityY = y;
    }
}

std::shared_ptr<physics::P2Vec2> Script::getGravity() {
    // The world's own vector, shared with the world, so that a script's handle keeps it alive.
    if (engine && engine->physicsBridge.world) return engine->physicsBridge.world->getSharedGravity();
    if (!dummyVec) dummyVec = std::make_shared<physics::P2Vec2>(0, 0);  // a script wrote null there
    // Without a world the one scratch vector is refilled on each call. A handle kept from an
    // earlier call therefore shows the new numbers, and writing to it does not change the engine's
    // gravity, which only setGravity sets here.
    dummyVec->x = engine ? engine->gravityX : 0;
    dummyVec->y = engine ? engine->gravityY : 0;
    return dummyVec;
}

void Script::enableContinuousCollisions() {
    // The switch is a static of the world class, so it can be set before a world exists and is not
    // tied to one scene's world.
    physics::P2World::m_continuousPhysics = true;
}

double Script::toPhysicalUnits(double value) {
    // With a scale of 10, 50 pixels become 5 physical units; toPixelUnits turns the 5 back into
    // 50.
    return value / Engine::physicsScale;
}

double Script::toPixelUnits(double value) {
    return value * Engine::physicsScale;
}

void Script::makeActorNotPassThroughTerrain(core::Ref<Actor> actor) {
    // Without the physics engine there is no body to mark, so the wish is kept as a flag on the
    // actor itself, and only for mode 1.
    if (Engine::NO_PHYSICS) {
        if (actor && actor->physicsMode == 1) actor->continuousCollision = true;
        return;
    }
    // This is switched on before the actor is tested, so even a call with a null actor, or one
    // whose mode is not 0, turns on continuous collisions for the world.
    physics::P2World::m_continuousPhysics = true;
    if (actor && actor->physicsMode == 0 && actor->body) actor->body->setBullet(true);
}

}  // namespace plindex

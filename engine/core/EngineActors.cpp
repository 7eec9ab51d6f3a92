// The engine's actor life cycle: creation, the recycling pools, removal and the HUD table. The
// tables themselves, and the one place where an actor's life in the scene ends, are
// `ActorTables`'.

#include <string>

#include "core/Array.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "core/Value.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/DeferredActor.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/P2Body.h"

namespace plindex {

namespace {
/// Tells the listeners waiting for actors of the actor's type, then of its group.
void announceCreated(Engine& e, const core::Ref<Actor>& a, const core::Ref<ActorType>& type) {
    if (!e.whenTypeGroupCreatedListeners) return;
    const core::Value forType = e.whenTypeGroupCreatedListeners->get(core::Value(type));
    core::Value forGroup;
    if (core::Ref<Group> g = a->getGroup()) forGroup = e.whenTypeGroupCreatedListeners->get(core::Value(g));
    const core::Value actor(a);
    if (!forType.isNull()) Engine::invokeListeners2(forType, actor);
    if (!forGroup.isNull()) Engine::invokeListeners2(forGroup, actor);
}
}  // namespace

void Engine::loadDeferredActors() {
    if (actorsToCreateInNextScene)
        for (const core::Value& v : core::Ref<core::Array>(actorsToCreateInNextScene)->items)
            if (auto d = v.as<DeferredActor>()) Script::lastCreatedActor = createActorOfType(d->type, d->x, d->y, d->layer);
    actorsToCreateInNextScene = core::Array::make();
}

const core::Ref<ActorType>& Engine::typeOf(const core::Ref<ActorInstance>& ai) {
    if (!ai || !ai->actorType)
        throw core::ScriptError("Actor " + std::to_string(ai ? ai->elementID : -1) + " names no actor type");
    // The counter counts on from the highest ID: it stays where that keeps to an int.
    if (ai->elementID > ActorTables::kHighestID)
        throw core::ScriptError("Actor " + std::to_string(ai->elementID) + ": an actor's ID is at most " +
                                std::to_string(ActorTables::kHighestID));
    return ai->actorType;
}

core::Ref<Actor> Engine::createActor(core::Ref<ActorInstance> ai) {
    const core::Ref<ActorType>& t = typeOf(ai);
    core::Ref<Sprite> sprite = Data::get()->resource<Sprite>(t->spriteID);
    if (!sprite)
        core::log("Engine", 1771, "Actor type " + t->name + " names no sprite (" + std::to_string(t->spriteID) + ")");

    ActorArgs args;
    args.ID = ai->elementID;
    args.groupID = ai->groupID;
    args.x = ai->x / physicsScale;
    args.y = ai->y / physicsScale;
    args.layerID = ai->layerID;
    if (sprite) {
        args.width = sprite->width;
        args.height = sprite->height;
    }
    args.sprite = sprite;
    args.behaviorValues = ai->behaviorValues ? ai->behaviorValues : t->behaviorValues;
    args.actorType = t;
    args.bodyDef = NO_PHYSICS ? nullptr : &t->bodyDef;
    args.typeID = t->ID;
    args.autoScale = t->autoScale;
    args.ignoreGravity = t->ignoreGravity;
    args.physicsMode = t->physicsMode;
    core::Ref<Actor> a = Actor::create(args);

    if (ai->angle != 0) {
        if (a->currOffset->x == 0 && a->currOffset->y == 0) {
            a->setAngle(ai->angle, false);
        } else {
            // Turned about its centre, then its origin goes back where it was.
            const int ox = core::truncToInt(a->currOrigin->x), oy = core::truncToInt(a->currOrigin->y);
            a->setOriginPoint(core::truncToInt(a->cacheWidth * 0.5), core::truncToInt(a->cacheHeight * 0.5));
            a->setAngle(ai->angle, false);
            a->setOriginPoint(ox, oy);
        }
    }
    if (ai->scaleX != 1 || ai->scaleY != 1) a->growTo(ai->scaleX, ai->scaleY, 0);
    a->name = t->name;
    layerStack.moveActorToLayer(*a, ai->layerID);
    ActorTables::listOf(*actorTables.recycledActorsOfType, t->ID).push(core::Value(a));
    if (t->physicsMode < 2)
        if (auto g = actorTables.groups->table.get(ai->groupID).as<Group>()) g->addChild(core::Value(a));
    if (ai->elementID == Utils::INTEGER_MAX) {
        a->ID = ++actorTables.nextID;
    } else {
        actorTables.nextID = std::max(actorTables.nextID, a->ID);
    }
    actorTables.allActors->set(a->ID, a);
    a->internalUpdate(0, false);
    a->updateDrawingMatrix();
    ActorTables::listOf(*actorTables.actorsOfType, t->ID).push(core::Value(a));
    return a;
}

core::Ref<Actor> Engine::createActorOfType(core::Ref<ActorType> type, double x, double y, int layerID) {
    if (!type) {
        core::log("Engine", 1812, "Tried to create actor with null or invalid type.");
        return nullptr;
    }
    // Whole pixels as scripts convert numbers: a position beyond the whole numbers, or none, is 0.
    auto ai = std::make_shared<ActorInstance>(Utils::INTEGER_MAX, core::truncToInt(x), core::truncToInt(y),
                                              1.0, 1.0, layerID, 0, type->groupID, type->ID, nullptr, false);
    // The instance finds its type by the type's ID, which a script may have written: an ID that
    // names another type of the game would make an actor of that one.
    if (ai->actorType && ai->actorType != type)
        throw core::ScriptError("Actor type " + type->name + ": its ID " + std::to_string(type->ID) +
                                " names another actor type of the game");
    core::Ref<Actor> a = createActor(ai);
    a->initScripts();
    announceCreated(*this, a, type);
    return a;
}

core::Ref<Actor> Engine::getActor(int ID) {
    return actorTables.allActors ? actorTables.allActors->get(ID) : nullptr;
}

core::Ref<core::Array> Engine::getActorsOfType(core::Ref<ActorType> type) {
    if (!type) {
        core::log("Engine", 1823, "Error: getActorsOfType was passed a null type");
        return core::Array::make();
    }
    if (actorTables.actorsOfType)
        if (auto list = actorTables.actorsOfType->table.get(type->ID).as<core::Array>()) return list;
    return core::Array::make();
}

core::Ref<core::Array> Engine::getRecycledActorsOfType(core::Ref<ActorType> type) {
    if (!type || !actorTables.recycledActorsOfType) return nullptr;
    return actorTables.recycledActorsOfType->table.get(type->ID).as<core::Array>();
}

void Engine::removeActor(core::Ref<Actor> a) {
    actorTables.remove(a);
}

namespace {
/// What parking or taking back a parked actor needs, checked before anything changes: its body's
/// world open (a world that is stepping neither parks nor wakes a body), and a switch to its
/// default animation that the actor allows.
void requireParkable(const Actor& a, const char* operation) {
    if (a.body) Actor::requireWorldOpen(a.body->getWorld(), operation);
    if (const core::Ref<Animation> anim = a.spriteDefaultAnimation()) a.requireSwitchable(anim->animName);
}
}  // namespace

void Engine::recycleActor(core::Ref<Actor> a) {
    if (!a || a->recycled || a->destroyed) return;
    requireParkable(*a, "Engine.recycleActor");
    // Looked up before any listener runs.
    core::Value forType, forGroup;
    if (whenTypeGroupDiesListeners) {
        if (auto t = a->getType()) forType = whenTypeGroupDiesListeners->get(core::Value(t));
        if (auto g = a->getGroup()) forGroup = whenTypeGroupDiesListeners->get(core::Value(g));
    }
    invokeListeners(core::Value(a->whenKilledListeners));
    const core::Value actor(a);
    if (!forType.isNull()) invokeListeners2(forType, actor);
    if (!forGroup.isNull()) invokeListeners2(forGroup, actor);
    // A listener may have ended the actor already, or locked the world by name.
    if (a->recycled || a->destroyed) return;
    requireParkable(*a, "Engine.recycleActor");

    if (a->isHUD) a->unanchorFromScreen();
    if (a->alwaysSimulate) a->makeSometimesSimulate(false);
    a->firstMove = false;
    a->setX(1000000, false, true);
    a->setY(1000000, false, true);
    a->colX = a->colY = 1000000;
    a->lastScreenState = a->lastSceneState = false;
    a->cancelTweens();
    a->clearFilters();
    a->resetBlendMode();
    // Full alpha at once rather than over 0.01 s: a parked actor is not shown, and a running tween
    // would keep an actor alive that nothing else holds.
    a->alpha = 1;
    a->realScaleX = a->realScaleY = 1.0;
    a->switchToDefaultAnimation();
    a->disableActorDrawing();
    a->removeAttachedImages();
    a->xSpeed = a->ySpeed = a->rSpeed = 0;
    a->continuousCollision = false;
    if (tasks)
        for (int i = tasks->length() - 1; i >= 0; --i)
            if (auto task = tasks->get(i).as<TimedTask>(); task && task->actor == a) removeTask(task);
    actorTables.recycle(a);
}

core::Ref<Actor> Engine::getRecycledActorOfType(core::Ref<ActorType> type, double x, double y, int layerConst) {
    const int layer = layerConst == Script::FRONT  ? getTopLayer()
                      : layerConst == Script::BACK ? getBottomLayer()
                                                   : getMiddleLayer();
    return getRecycledActorOfTypeOnLayer(std::move(type), x, y, layer);
}

core::Ref<Actor> Engine::getRecycledActorOfTypeOnLayer(core::Ref<ActorType> type, double x, double y, int layerID) {
    if (!type) return createActorOfType(nullptr, x, y, layerID);
    core::Array& pool = ActorTables::listOf(*actorTables.recycledActorsOfType, type->ID);
    core::Ref<Actor> q;
    for (const core::Value& v : pool.items)
        if (auto a = v.as<Actor>(); a && a->recycled) {
            q = a;
            break;
        }
    if (!q) return createActorOfType(type, x, y, layerID);

    // Still parked, it takes its default animation, which refuses first what it refuses.
    requireParkable(*q, "Engine.getRecycledActorOfTypeOnLayer");
    q->switchToDefaultAnimation();
    q->createTime = timer ? timer() : 0;
    actorTables.allActors->set(q->ID, q);
    q->dead = q->dying = q->recycled = q->killLeaveScreen = false;
    q->enableAllBehaviors();
    physicsBridge.unparkBody(*q);
    q->registry = core::StrMap::make();
    q->enableActorDrawing();
    q->setX(x, false, true);
    q->setY(y, false, true);
    if (q->physicsMode == 0) {
        q->colX = x;
        q->colY = y;
    }
    q->setAngle(0, false);
    q->setIgnoreGravity(q->defaultGravity);
    q->alpha = 1;
    q->realScaleX = q->realScaleY = 1.0;
    if (q->bodyDef) q->continuousCollision = q->bodyDef->bullet;
    layerStack.moveActorToLayer(*q, layerID);
    q->initScripts();
    announceCreated(*this, q, type);
    return q;
}

void Engine::optimizePool() {
    if (!actorTables.recycledActorsOfType) return;
    for (const core::Value& listValue : actorTables.recycledActorsOfType->table.values()) {
        core::Array* pool = listValue.array();
        if (!pool) continue;
        std::vector<core::Ref<Actor>> parked;
        for (const core::Value& v : pool->items)
            if (auto a = v.as<Actor>(); a && a->recycled) parked.push_back(a);
        for (const core::Ref<Actor>& a : parked) {
            pool->remove(core::Value(a));
            removeActor(a);
        }
    }
}

void Engine::addHUDActor(core::Ref<Actor> a) {
    if (a && actorTables.hudActors) actorTables.hudActors->set(a->ID, a);
}

void Engine::removeHUDActor(core::Ref<Actor> a) {
    // One of the actor's own entries, never another actor's under the same ID.
    if (a && actorTables.hudActors) dropEntriesOf<core::Ref<Actor>>(*actorTables.hudActors, a->ID, a, 1);
}

void Engine::moveActorToLayer(core::Ref<Actor> a, int layerID) {
    if (a) layerStack.moveActorToLayer(*a, layerID);
}

void Engine::removeActorFromLayer(core::Ref<Actor> a, int layerID) {
    if (a) layerStack.removeActorFromLayer(*a, layerID);
}

core::Ref<RegularLayer> Engine::getLayer(int refType, const std::string& ref) {
    return layerStack.getLayer(refType, ref);
}

void Engine::moveToLayer(core::Ref<Actor> a, int refType, const std::string& ref) {
    if (a) layerStack.moveToLayer(*a, refType, ref);
}

void Engine::sendToBack(core::Ref<Actor> a) {
    if (a) layerStack.sendToBack(*a);
}

void Engine::sendBackward(core::Ref<Actor> a) {
    if (a) layerStack.sendBackward(*a);
}

void Engine::bringToFront(core::Ref<Actor> a) {
    if (a) layerStack.bringToFront(*a);
}

void Engine::bringForward(core::Ref<Actor> a) {
    if (a) layerStack.bringForward(*a);
}

int Engine::getNumberOfActorsWithinLayer(int refType, const std::string& ref) {
    return layerStack.getNumberOfActorsWithinLayer(refType, ref);
}

int Engine::getNumberOfLayers() {
    return layerStack.getNumberOfLayers();
}

int Engine::getOrderOfLayer(int refType, const std::string& ref) {
    return layerStack.getOrderOfLayer(refType, ref);
}

void Engine::moveLayerToOrder(int refType, const std::string& ref, int order) {
    layerStack.moveLayerToOrder(refType, ref, order);
}

}  // namespace plindex

#include "engine/models/actor/Actor.h"

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/utils/Utils.h"
#include "physics/dynamics/P2Body.h"

namespace plindex {

Actor::Actor() = default;

Actor::~Actor() {
    // A parked actor's body outlives it only when nothing keeps the actor: the body must not
    // point at freed memory.
    if (!body) return;
    if (Engine::engine)
        Engine::engine->physicsBridge.releaseBody(*this);
    else
        body->setUserData(nullptr);
}

void Actor::innerUpdate(double, bool hudCheck) {
    if (paused || isCamera || dying || dead || destroyed) return;
    if (hudCheck && (isHUD || alwaysSimulate)) return;
}

void Actor::updateDrawingMatrix() {
    if (paused) return;
    drawX = realX;
    drawY = realY;
}

void Actor::setLocation(double x, double y) {
    realX = x;
    realY = y;
    colX = x;
    colY = y;
}

void Actor::pause() {
    if (pausable) paused = true;
}

void Actor::unpause() {
    if (pausable) paused = false;
}

void Actor::destroy() {
    if (destroyed) return;
    destroyed = true;
    Utils::removeAllChildren(std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this()));
    if (body && Engine::engine) Engine::engine->physicsBridge.releaseBody(*this);
    // Lists stay readable (empty) so that a script holding a destroyed actor can still touch it.
    whenDrawingListeners = core::Array::make();
    allListeners = core::IntMap::make();
    allListenerReferences = core::Array::make();
}

void Actor::registerListener(core::Ref<core::Array> list, const core::Value& closure) {
    if (!list) return;
    const core::Value ref(list);
    int index = allListenerReferences->indexOf(ref);
    if (index < 0) {
        allListenerReferences->push(ref);
        index = allListenerReferences->length() - 1;
        allListeners->table.set(index, core::Value(core::Array::make()));
    }
    if (core::Array* filed = allListeners->table.get(index).array()) filed->push(closure);
}

void Actor::removeAllListeners() {
    const int n = allListenerReferences->length();
    for (int i = 0; i < n; ++i) {
        core::Array* list = allListenerReferences->get(i).array();
        core::Array* filed = allListeners->table.get(i).array();
        if (!list || !filed) continue;
        for (const core::Value& closure : filed->items)
            for (int j = list->length() - 1; j >= 0; --j)
                if (list->items[size_t(j)] == closure) list->items.erase(list->items.begin() + j);
    }
}

void Actor::resetListeners() {
    allListeners = core::IntMap::make();
    allListenerReferences = core::Array::make();
    whenDrawingListeners = core::Array::make();
}

VOSTRIK_REGISTER(Actor, "com.plindex.models.Actor", "platform.display.Sprite") {
    c.constructor<>()
        .field("ID", &Actor::ID)
        .field("typeID", &Actor::typeID)
        .field("groupID", &Actor::groupID)
        .field("layerID", &Actor::layerID)
        .field("physicsMode", &Actor::physicsMode)
        .field("realX", &Actor::realX)
        .field("realY", &Actor::realY)
        .field("drawX", &Actor::drawX)
        .field("drawY", &Actor::drawY)
        .field("colX", &Actor::colX)
        .field("colY", &Actor::colY)
        .field("cacheWidth", &Actor::cacheWidth)
        .field("cacheHeight", &Actor::cacheHeight)
        .field("dead", &Actor::dead)
        .field("dying", &Actor::dying)
        .field("recycled", &Actor::recycled)
        .field("destroyed", &Actor::destroyed)
        .field("paused", &Actor::paused)
        .field("isCamera", &Actor::isCamera)
        .field("isHUD", &Actor::isHUD)
        .field("alwaysSimulate", &Actor::alwaysSimulate)
        .field("killLeaveScreen", &Actor::killLeaveScreen)
        .field("isOnScreenCache", &Actor::isOnScreenCache)
        .field("handlesCollisions", &Actor::handlesCollisions)
        .field("whenDrawingListeners", &Actor::whenDrawingListeners)
        .field("allListeners", &Actor::allListeners)
        .field("allListenerReferences", &Actor::allListenerReferences)
        .method<&Actor::innerUpdate>("innerUpdate")
        .method<&Actor::updateDrawingMatrix>("updateDrawingMatrix")
        .method<&Actor::setLocation>("setLocation")
        .method<&Actor::pause>("pause")
        .method<&Actor::unpause>("unpause")
        .method<&Actor::destroy>("destroy")
        .method<&Actor::registerListener>("registerListener")
        .method<&Actor::removeAllListeners>("removeAllListeners")
        .method<&Actor::resetListeners>("resetListeners");
}

}  // namespace plindex

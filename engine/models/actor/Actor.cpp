#include "engine/models/actor/Actor.h"

namespace plindex {

Actor::Actor() = default;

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
    whenDrawingListeners = core::Array::make();
}

VOSTRIK_REGISTER(Actor, "com.plindex.models.Actor", "") {
    c.constructor<>()
        .field("ID", &Actor::ID)
        .field("typeID", &Actor::typeID)
        .field("groupID", &Actor::groupID)
        .field("layerID", &Actor::layerID)
        .field("name", &Actor::name)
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
        .method<&Actor::innerUpdate>("innerUpdate")
        .method<&Actor::updateDrawingMatrix>("updateDrawingMatrix")
        .method<&Actor::setLocation>("setLocation")
        .method<&Actor::pause>("pause")
        .method<&Actor::unpause>("unpause")
        .method<&Actor::destroy>("destroy");
}

}  // namespace plindex

#pragma once
#include "core/Class.h"

namespace plindex {

class ActorType;

/// An actor asked for in the next scene: its type, position (scene pixels) and layer ID.
class DeferredActor : public core::Object {
    VOSTRIK_CLASS(DeferredActor)
    DeferredActor(core::Ref<ActorType> type, double x, double y, int layer)
        : type(std::move(type)), x(x), y(y), layer(layer) {}

    core::Ref<ActorType> type;
    double x = 0, y = 0;
    int layer = 0;
};

}  // namespace plindex

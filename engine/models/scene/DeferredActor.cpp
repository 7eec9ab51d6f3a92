/*
 * Exposes the request for an actor in the next scene by name: its constructor and four plain
 * fields, written without any check here.
 */
#include "engine/models/scene/DeferredActor.h"

#include "core/Registry.h"
#include "engine/models/actor/ActorType.h"

namespace plindex {

VOSTRIK_REGISTER(DeferredActor, "com.plindex.models.scene.DeferredActor", "") {
    c.constructor<core::Ref<ActorType>, double, double, int>()
        .field("type", &DeferredActor::type)
        .field("x", &DeferredActor::x)
        .field("y", &DeferredActor::y)
        .field("layer", &DeferredActor::layer);
}

}  // namespace plindex

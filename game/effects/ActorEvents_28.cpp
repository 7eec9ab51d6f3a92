#include "game/effects/ActorEvents_28.h"

#include "core/Array.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

namespace {

core::Ref<core::Array> dark() {
    return core::Array::make({core::Value(plindex::Script::createBrightnessFilter(-40))});
}

}  // namespace

void ActorEvents_28::init() {
    set_Speed(2);
    set_StartY(actor->getY(true));
    // Dark for the first half of every second.
    actor->setFilter(dark());
    later(500, [this] { actor->clearFilters(); });
    every(1000, [this] {
        actor->setFilter(dark());
        later(500, [this] { actor->clearFilters(); });
    });
    // Up and down between its start and 14 pixels above it.
    actor->setYVelocity(-_Speed);
    onUpdate([this] {
        const double y = actor->getY(true);
        if (y < _StartY - 14)
            actor->setYVelocity(_Speed);
        else if (y >= _StartY)
            actor->setYVelocity(-_Speed);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_28)

}  // namespace scripts

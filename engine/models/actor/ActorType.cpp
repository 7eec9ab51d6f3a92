/*
 * Builds actor types from plain values, hands graphics loading on to the sprite they name, and
 * registers the type so that it can be created and its fields reached by name. The sprite is kept
 * as an ID and looked up among Data's resources at each load and unload, so an ID without a
 * resource simply does nothing. The by-name factory checks the physics mode before it constructs;
 * the constructor does not, so direct callers must pass a known one.
 */
#include "engine/models/actor/ActorType.h"

#include <stdexcept>

#include "core/Registry.h"
#include "engine/io/Data.h"
#include "engine/models/MadeByName.h"
#include "engine/physics/PhysicsNatives.h"

namespace plindex {

// A null map is replaced by an empty one, so behaviorValues is not null after construction. The
// body definition is taken by value, and later changes to the caller's do not reach the type.
ActorType::ActorType(int ID, int atlasID, std::string name, int groupID, int spriteID,
                     core::Ref<core::StrMap> behaviorValues, physics::P2BodyDef bodyDef, int physicsMode,
                     bool autoScale, bool pausable, bool ignoreGravity)
    : Resource(ID, std::move(name), atlasID),
      groupID(groupID),
      spriteID(spriteID),
      behaviorValues(behaviorValues ? std::move(behaviorValues) : core::StrMap::make()),
      bodyDef(bodyDef),
      physicsMode(physicsMode),
      autoScale(autoScale),
      pausable(pausable),
      ignoreGravity(ignoreGravity) {}

void ActorType::loadGraphics() {
    // The sprite may itself be an actor type only through bad data; never forward to ourselves.
    auto r = Data::get()->resources.get(spriteID);
    if (r && r.get() != this && !std::dynamic_pointer_cast<ActorType>(r)) r->loadGraphics();
}

void ActorType::unloadGraphics() {
    auto r = Data::get()->resources.get(spriteID);
    // The same guard as in loadGraphics, so that unloading reaches just what loading would have.
    if (r && r.get() != this && !std::dynamic_pointer_cast<ActorType>(r)) r->unloadGraphics();
}

// The mode is checked as an integer, but the message is built from the value as it was given.
void requireKnownPhysicsMode(const core::Value& mode) {
    if (!knownPhysicsMode(mode.toInt()))
        throw std::out_of_range("physicsMode " + core::outOfRange(mode, 0, kMostPhysicsMode));
}

VOSTRIK_REGISTER(ActorType, "com.plindex.models.actor.ActorType", "com.plindex.models.Resource") {
    // By name the body definition is a script's own: the type keeps a copy of it (none: a default
    // definition).
    c.factory(madeFrom<int, int, std::string, int, int, core::Ref<core::StrMap>, std::shared_ptr<physics::P2BodyDef>,
                       int, bool, bool, bool>([](int ID, int atlasID, std::string name, int groupID, int spriteID,
                                                 core::Ref<core::StrMap> values,
                                                 const std::shared_ptr<physics::P2BodyDef>& bodyDef, int physicsMode,
                                                 bool autoScale, bool pausable, bool ignoreGravity) {
                  // Checked before the object exists, so a refused mode leaves no half-made type
                  // behind.
                  requireKnownPhysicsMode(core::Value(physicsMode));
                  return std::make_shared<ActorType>(ID, atlasID, std::move(name), groupID, spriteID,
                                                     std::move(values), bodyDef ? *bodyDef : physics::P2BodyDef(),
                                                     physicsMode, autoScale, pausable, ignoreGravity);
              }),
              11)
        .field("groupID", &ActorType::groupID)
        .field("bodyDef", &ActorType::bodyDef)
        .field("spriteID", &ActorType::spriteID)
        .field("behaviorValues", &ActorType::behaviorValues)
        // The mode its actors are made with: 0 a physics body, 1 simple collision, 2 neither.
        .fieldIn("physicsMode", &ActorType::physicsMode, 0, kMostPhysicsMode)
        .field("autoScale", &ActorType::autoScale)
        .field("pausable", &ActorType::pausable)
        .field("ignoreGravity", &ActorType::ignoreGravity);
}

}  // namespace plindex

#pragma once
#include <string>

#include "core/StrMap.h"
#include "engine/models/Resource.h"
#include "physics/dynamics/P2BodyDef.h"

namespace core {
class Value;
}

namespace plindex {

/// The physics modes the engine knows: 0 a physics body, 1 the engine's collision masks, 2 neither.
inline constexpr int kMostPhysicsMode = 2;
constexpr bool knownPhysicsMode(int mode) { return mode >= 0 && mode <= kMostPhysicsMode; }
/// Refuses (std::out_of_range, naming it) a physics mode given by name that the engine does not
/// know.
void requireKnownPhysicsMode(const core::Value& mode);

/// A kind of actor: its sprite, group, physics mode and body definition, flags, and the
/// behaviours (with their values) every actor of the type receives.
class ActorType : public Resource {
    VOSTRIK_CLASS(ActorType)
    ActorType(int ID, int atlasID, std::string name, int groupID, int spriteID,
              core::Ref<core::StrMap> behaviorValues, physics::P2BodyDef bodyDef, int physicsMode,
              bool autoScale, bool pausable, bool ignoreGravity);

    int groupID;
    /// ID of the `Sprite` resource the actors show.
    int spriteID;
    /// Behaviour ID text to `BehaviorInstance`, the type's event sheet included.
    core::Ref<core::StrMap> behaviorValues;
    /// Body of actors in physics mode 0 (physics units, as written in the data).
    physics::P2BodyDef bodyDef;
    /// 0 physics body, 1 the engine's collision masks, 2 neither.
    int physicsMode;
    bool autoScale;
    bool pausable;
    /// "ignoreg", or a static or kinematic body.
    bool ignoreGravity;

    /// Loads the sprite's graphics (an actor type has none of its own).
    void loadGraphics() override;
    void unloadGraphics() override;
    std::string toString() const override { return name; }
};

}  // namespace plindex

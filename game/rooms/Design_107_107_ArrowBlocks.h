#pragma once
#include "game/GameScript.h"

namespace scripts {

/// An arrow block: a platform that moves in its arrow's direction while the player rides it.
class Design_107_107_ArrowBlocks : public ActorGameScript<Design_107_107_ArrowBlocks> {
    VOSTRIK_GAME_SCRIPT(Design_107_107_ArrowBlocks)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (Speed, "Speed", Number, 0),
        (Colliding, "Colliding", Boolean, false),
        (CollisionCounter, "Collision Counter", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

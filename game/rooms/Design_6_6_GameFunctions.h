#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The rooms' scene behaviour "Game Functions": the zone map and room changes at the screen edges, finding or
/// spawning the player, the scene start, the hearts, the game clock, Escape and the ending.
class Design_6_6_GameFunctions : public SceneGameScript<Design_6_6_GameFunctions> {
    VOSTRIK_GAME_SCRIPT(Design_6_6_GameFunctions)
    // clang-format off
    VOSTRIK_ATTRIBUTES((ZoneMap, "Zone Map", Map, ),
        (Player, "Player", Actor, ),
        (Transitioning, "Transitioning", Boolean, false),
        (Ending, "Ending", Boolean, false))
    // clang-format on

    virtual void _customEvent_setupZoneMap();
    virtual void _customEvent_checkLeft();
    virtual void _customEvent_checkRight();
    virtual void _customEvent_checkDown();
    virtual void _customEvent_createHearts();
    virtual void _customEvent_end();
    virtual void _customEvent_debugControls();
    virtual void _customEvent_resolutionTest();
    virtual bool _customBlock_getEnding();
    VOSTRIK_CUSTOM(_customEvent_setupZoneMap, _customEvent_checkLeft, _customEvent_checkRight,
                   _customEvent_checkDown, _customEvent_createHearts, _customEvent_end,
                   _customEvent_debugControls, _customEvent_resolutionTest, _customBlock_getEnding)

    void init() override;
};

}  // namespace scripts

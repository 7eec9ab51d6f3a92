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

private:
    /// A cell of the zone map: column and row.
    struct Cell {
        long long x = 0, y = 0;
    };
    /// A room of the zone map: its name, its first (top-left) cell and its largest column.
    struct Room {
        std::string name;
        Cell first;
        long long maxX = 0;
    };

    /// Every game step: the player, the room's edges, Escape and the clock.
    void whenUpdated();
    /// Finds the player, or spawns one from "Save Location"; false when the room has none and
    /// can make none (the rest of the step is skipped).
    bool findOrSpawnPlayer();
    /// Whether solid tiles lie under the player's body with its frame's top-left corner at (x, y).
    bool bodyInWall(double x, double y);
    /// A saved location that is no usable save (`fault` says why): logged once, and the player
    /// starts where a new game does, in the start room; a room other than that switches there
    /// first, taking the player along (false then: the room has none).
    bool startAsNewGame(const std::string& saved, const char* fault);
    /// "Total Health" as a whole count of hearts. A value that is not a number, or is below 0 or
    /// more than a row of heart icons across the screen holds, counts as a new game's 3: the
    /// attribute is set to it, that is logged and `mended`, when given, is set.
    double totalHealth(bool* mended = nullptr);
    /// A room change at the left, right or bottom edge; at most one per step.
    void testEdges();
    /// Escape saves and returns to the main menu.
    void whenEscapePressed();
    /// The ending check, every 50 ms in a scene named "Boss Fight": the ending starts once no
    /// live actor of type 50 remains.
    void checkEnding(const core::Ref<plindex::TimedTask>& task);
    /// The black strip along the scene's right edge, one piece per 480 pixels of height.
    void attachRightEdgeStrip();

    /// The room the scene is, when the zone map names it.
    std::optional<Room> currentRoom() const;
    /// The room holding the cell, looked up in the map's own order.
    std::optional<Room> roomAt(const Cell& cell) const;
    /// The room of a name in the zone map.
    std::optional<Room> room(const std::string& name) const;
    /// Queues the player for the next room at the entry position and switches to it.
    void changeRoom(const Room& next, double x, double y);
};

}  // namespace scripts

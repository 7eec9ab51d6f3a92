#pragma once
// A scripted player for whole playthroughs. It crosses a room by its opening towards the next room
// of a route: set down on the floor just inside that opening, it walks (or drops) out with the
// player's own controls, and the game's room change takes it on. It picks up power-ups and saves
// by touching them and pressing jump, fights each boss with scripted shots, solves the memory
// puzzle by standing on the buttons in the order shown, and dies where the script stages it. Every
// scene it passes through is noted. Each action returns whether it got where it meant to, and adds
// a failure that names the room and what went wrong when it did not.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/play/GameHarness.h"

namespace plindex {
class Actor;
}

namespace play {

/// The type of the main menu's button the selection border is on, or -1.
int selectedMenuButton(const GameHarness& h);

class Playthrough {
public:
    // The actor types a playthrough meets by name.
    static constexpr int kPlayer = 1, kSavePoint = 23, kSpikes = 32, kPlayerShot = 88;
    static constexpr int kJumpPower = 21, kDashPower = 38, kDoubleJump = 42, kSuperDash = 44;
    static constexpr int kBoss1 = 98, kBoss2 = 115, kBoss3 = 134, kFinalBoss = 143;

    explicit Playthrough(GameHarness& h) : h_(h) {}

    // ---- time ----
    /// Runs steps, noting every scene entered.
    void step(int n = 1);
    bool stepUntil(const std::function<bool()>& done, int maxSteps);
    bool waitForScene(int sceneID, int maxSteps = 1000);
    /// The names of the scenes entered so far, in order.
    const std::vector<std::string>& scenes() const { return scenes_; }

    // ---- menus and screens ----
    /// Starts the game and waits for the main menu.
    bool startAtMenu();
    int selectedMenuButton() const { return play::selectedMenuButton(h_); }
    /// Moves the border to the button with the arrow keys and presses Enter on it.
    bool choose(int buttonType);
    /// Waits on the game-end screen until its summary is all shown, then presses the return key
    /// and waits for the main menu.
    bool returnFromGameEnd();

    // ---- rooms ----
    std::shared_ptr<plindex::Actor> player() const;
    /// Waits for the scene and for its player, and lets the player land.
    bool arriveIn(int sceneID);
    /// Leaves the running room by its opening towards `room` (a neighbour on the zone map) and
    /// waits until the player stands in it.
    bool leaveFor(const std::string& room);
    /// Walks out of the left edge of the room and waits for the scene that follows.
    bool walkOutLeftTo(int sceneID);
    /// Touches the power-up of the type and waits until it is taken.
    bool collect(int type);
    /// Stands on the room's save point, presses jump and waits until the slot names this room.
    bool save();
    /// Fights the room's boss: the player held on the highest ledge or floor under `holdX` (hearts
    /// kept full, the boss's shots taken away: the fight's own tests cover what it does to the
    /// player) while scripted shots hit the boss, or its wall segments, until it is gone and
    /// counted.
    bool fightBoss(int bossType, double holdX);
    /// Called once in each fight after its third volley (a picture of the fight, say).
    std::function<void()> midFight;
    /// Solves the memory puzzle of the room, standing on the buttons in the order the rounds
    /// show.
    bool solvePuzzle();
    /// Lets the player step onto spikes and waits for the death and the respawn that follows in
    /// `respawnScene`.
    bool dieOnSpikesAndRespawnIn(int respawnScene);

private:
    struct Spot {
        double x, y;
        bool floor;  ///< stands on a floor; otherwise held in the air
    };
    enum class Side { Right, Left, Down };
    bool solid(int col, int row) const;
    bool clear(int col0, int col1, int row0, int row1) const;
    /// The top-left corner where the player stands on the floor under column `col` at or below
    /// `fromRow`.
    std::optional<Spot> floorUnder(int col, int fromRow) const;
    void place(double x, double y) const;
    /// Where the player is set down to leave a cell of the room by one side: the cell's first
    /// column and row in tiles. None when that side has no opening.
    std::optional<Spot> openingOf(Side side, int col0, int row0) const;
    /// Sets the player down at the spot and walks (or drops) out by the side; whether the scene
    /// that follows is `sceneID`.
    bool goOut(const Spot& spot, Side side, int sceneID);

    GameHarness& h_;
    std::vector<std::string> scenes_;
};

}  // namespace play

#pragma once
#include "game/GameScript.h"

namespace plindex {
class Collision;
class G;
}  // namespace plindex

namespace scripts {

/// The player controller "Player Behavior": runs, jumps, dashes and shoots under the named controls, follows
/// the player with the camera, and handles damage, death, save points and power-ups.
class Design_3_3_PlayerBehavior : public ActorGameScript<Design_3_3_PlayerBehavior> {
    VOSTRIK_GAME_SCRIPT(Design_3_3_PlayerBehavior)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (Speed, "Speed", Number, 0),
        (FacingRight, "Facing Right", Boolean, false),
        (OnGround, "On Ground", Boolean, false),
        (RecentlyHit, "Recently Hit", Boolean, false),
        (InSavePoint, "In Save Point", Boolean, false),
        (RecentlySaved, "Recently Saved", Boolean, false),
        (LastSavePoint, "Last Save Point", Actor, ),
        (Blink, "Blink", Boolean, false),
        (Dashing, "Dashing", Boolean, false),
        (DashCounterL, "Dash Counter L", Number, 0),
        (DashCounterR, "Dash Counter R", Number, 0),
        (DashLock, "Dash Lock", Boolean, false),
        (CanAirJump, "Can Air Jump", Boolean, false),
        (PowerupText, "Powerup Text", Text, ),
        (NextSceneName, "Next Scene Name", Text, ),
        (CollidedActor, "Collided Actor", Actor, ),
        (auxX, "auxX", Number, 0),
        (auxY, "auxY", Number, 0),
        (FireLock, "Fire Lock", Boolean, false),
        (Left, "Left", Control, ),
        (Right, "Right", Control, ),
        (Jump, "Jump", Control, ),
        (Shoot, "Shoot", Control, ),
        (DashCooldown, "Dash Cooldown", Number, 0))
    // clang-format on

    virtual void _customEvent_enemyCollision();
    virtual void _customEvent_controls();
    virtual void _customEvent_saveGame();
    virtual void _customEvent_left();
    virtual void _customEvent_right();
    virtual void _customEvent_dashLeft();
    virtual void _customEvent_dashRight();
    virtual void _customEvent_shoot();
    virtual void _customEvent_hitEffect();
    virtual void _customEvent_mainMenu();
    VOSTRIK_CUSTOM(_customEvent_enemyCollision, _customEvent_controls, _customEvent_saveGame,
                   _customEvent_left, _customEvent_right, _customEvent_dashLeft, _customEvent_dashRight,
                   _customEvent_shoot, _customEvent_hitEffect, _customEvent_mainMenu)

    void init() override;

private:
    /// Every step: the title-screen walk, the camera, the controls, blinking, the save prompt and
    /// the one-step flags.
    void whenUpdated();
    /// Every contact of the player: ground, enemies, power-ups and save points.
    void whenColliding(const core::Ref<plindex::Collision>& event);
    /// The "Game Saved" and power-up texts.
    void whenDrawing(plindex::G& g);

    /// A dash to the left (-1) or the right (+1), with its checks.
    void dash(int direction);
    void airJump();
    void blink();
    void deathSequence();
    /// Once the dead player has fallen out of view: back to the last save, or to the start.
    void checkFall();
    void touchSavePoint(const core::Ref<plindex::Actor>& savePoint);
    void removeSavePrompt();
    void collectPowerup(const core::Ref<plindex::Actor>& powerup);
    /// The save's completion: whether the slot was written.
    void whenSaved(bool ok);

    /// The death sequence has run: later contacts neither hurt nor kill again.
    bool dead_ = false;
    /// The last save reported success; "Game Saved" shows only then.
    bool saveSucceeded_ = false;
};

}  // namespace scripts

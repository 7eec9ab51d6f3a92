/*
 * Drives the player through three handlers set up in init: one per step, one per contact and one
 * for drawing. Contacts raise the ground and save-point flags; the next step reads them for
 * jumping, saving and the prompt, then clears them, so they last only while contacts keep coming.
 * Timed effects such as the dash, the hit and the fire delay set a flag at once and undo it in a
 * later callback. Progress lives in game attributes, and hearts, deaths and play time in the
 * global blocks. After death the "Death" animation diverts the step to checkFall, which changes
 * the scene.
 */
#include "game/player/Design_3_3_PlayerBehavior.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "platform/achievements/Achievements.h"

namespace scripts {

namespace {

using Blocks = Design_19_19_GlobalCustomBlocks;
using plindex::Actor;
using plindex::Script;

constexpr int kPuffType = 65;
constexpr int kPlayerShotType = 88;
constexpr int kSavePromptType = 28;
constexpr int kDeathFadeColor = 0xFF6464;

/// A game attribute that converts to the boolean true.
bool isTrue(const std::string& name) {
    return Script::asBoolean(Script::getGameAttribute(name));
}

/// "Dash Level" as a number above 0: the dash exists.
bool canDash() {
    // A missing or non-numeric level gives an empty optional, which counts as no dash.
    const std::optional<double> level = numberAttribute("Dash Level");
    return level && *level > 0;
}

void tellSoundManager(const char* block) {
    Script::sayToScene("Sound Manager", block);
}

/// A filter list of one filter description.
core::Ref<core::Array> oneFilter(const core::Ref<core::Array>& filter) {
    return core::Array::make({core::Value(filter)});
}

/// Whole numbers in text without a decimal part ("120").
std::string wholeText(double v) {
    return core::Value(v).toText();
}

/// A text's width in game pixels in a font (the font's own measure is in drawn pixels).
double textWidth(const core::Ref<plindex::Font>& font, const std::string& text) {
    // With no usable font the width is 0, so centred text starts at the middle instead of crashing
    // the draw.
    if (!font || !font->font) return 0;
    return font->font->getTextWidth(text) / plindex::Engine::SCALE;
}

/// Hearts a contact with an actor of the type takes (the first match counts).
int heartsLost(int type) {
    // Types not listed cost nothing, yet the contact still starts the hit effect and its grace
    // time in _customEvent_enemyCollision.
    switch (type) {
        case 12: return 1;
        case 124: return 2;
        case 36: return 2;
        case 94: return 2;
        case 98: return 2;
        case 100: return 1;
        case 113: return 1;
        case 40: return 1;
        case 117: return 1;
        case 121: return 1;
        case 119: return 2;
        case 149: return 2;
        case 134: return 2;
        case 143: return 1;
        case 145: return 1;
        default: return 0;
    }
}

int typeOf(const core::Ref<Actor>& a) {
    const core::Ref<plindex::ActorType> type = a ? a->getType() : nullptr;
    // -1 stands for no actor or no type and matches none of the type cases, so callers need no
    // null check of their own.
    return type ? type->ID : -1;
}

}  // namespace

void Design_3_3_PlayerBehavior::init() {
    set_RecentlyHit(false);
    set_RecentlySaved(false);
    set_FacingRight(true);
    set_Blink(false);
    set_Dashing(false);
    set_DashLock(false);
    set_CanAirJump(false);
    set_FireLock(false);
    set_Speed(15.0);
    // The camera point starts on the player; otherwise the view would glide in from wherever the
    // point was before.
    set_auxX(actor->getXCenter());
    set_auxY(actor->getYCenter());
    actor->makeAlwaysSimulate(true);
    set_Left(std::string("Left"));
    set_Right(std::string("Right"));
    set_Jump(std::string("Up"));
    set_Shoot(std::string("X"));
    onUpdate([this] { whenUpdated(); });
    onDraw([this](const core::Ref<plindex::G>& g) { whenDrawing(*g); });
    onCollision([this](const core::Ref<plindex::Collision>& event) { whenColliding(event); });
}

// ---- the step ----

void Design_3_3_PlayerBehavior::whenUpdated() {
    if (getCurrentSceneName() == "Main Menu") {
        _customEvent_mainMenu();
        return;
    }
    // The animation name is the state here: deathSequence sets "Death", and skipping the controls
    // from then on keeps them from replacing it.
    const bool dying = actor->getAnimation() == "Death";
    if (!dying) {
        // Moves the camera point a fifteenth of the remaining distance each step. If the player is
        // 150 pixels away it moves 10, then 140 / 15, about 9.3, and so on. A dying player is not
        // followed, so he can fall out of view.
        set_auxX(_auxX + (actor->getXCenter() - _auxX) / 15);
        set_auxY(_auxY + (actor->getYCenter() - _auxY) / 15);
        moveCameraTo(_auxX, _auxY);
    }
    if (isTransitioning()) return;
    if (dying) {
        checkFall();
        return;
    }
    // Controls run before the flags are cleared at the end of this method, as they need the
    // contacts reported since the last step.
    if (!asBoolean(sayToScene("Game Functions", "_customBlock_getEnding"))) _customEvent_controls();
    blink();
    removeSavePrompt();
    // The tap counters may run below 0; only a value above 0 means that a first tap is still
    // fresh.
    set_DashCounterL(_DashCounterL - 1);
    set_DashCounterR(_DashCounterR - 1);
    set_DashCooldown(_DashCooldown + 1);
    // Cleared last, so that a player who has left the ground or the save point is noticed one step
    // later.
    set_OnGround(false);
    set_InSavePoint(false);
}

void Design_3_3_PlayerBehavior::whenColliding(const core::Ref<plindex::Collision>& event) {
    const core::Ref<Actor> other = event->otherActor.lock();
    set_CollidedActor(other);
    if (getCurrentSceneName() == "Main Menu") {
        // On the title screen a contact on one side turns the player to the other, which makes him
        // walk back and forth.
        if (event->thisFromLeft)
            set_FacingRight(true);
        else if (event->thisFromRight)
            set_FacingRight(false);
        return;
    }
    if (isTransitioning()) return;
    // Sensors do not count as ground, so passing over one neither allows a jump nor releases the
    // dash lock.
    if (event->thisFromBottom && !event->thisCollidedWithSensor) {
        set_OnGround(true);
        // Ground contact is what releases the lock, which limits the player to one dash per time
        // in the air. During a dash it stays locked.
        if (!_Dashing) set_DashLock(false);
        if (isTrue("Double Jump")) set_CanAirJump(true);
    }
    const int group = otherGroupID(event);
    if (group == 4 || group == 11 || group == 13) {
        _customEvent_enemyCollision();
        return;
    }
    if (group == 7) {
        collectPowerup(other);
        return;
    }
    if (group == 8) touchSavePoint(other);
}

// ---- controls, running and jumping ----

void Design_3_3_PlayerBehavior::_customEvent_controls() {
    // Double taps.
    if (isControlPressed("G Left") && !_Dashing) {
        if (canDash() && isTrue("Double Tap Dash")) {
            // A tap clears the other side's counter, so left, right, left is no double tap.
            set_DashCounterR(0.0);
            // The first tap sets 30 and every step takes 1 off, so a second tap dashes up to 29
            // steps later.
            if (_DashCounterL > 0)
                _customEvent_dashLeft();
            else
                set_DashCounterL(30.0);
        }
    } else if (isControlPressed("G Right") && !_Dashing) {
        if (canDash() && isTrue("Double Tap Dash")) {
            set_DashCounterL(0.0);
            if (_DashCounterR > 0)
                _customEvent_dashRight();
            else
                set_DashCounterR(30.0);
        }
    }

    // Running.
    if (isControlDown("G Left")) {
        _customEvent_left();
    } else if (isControlDown("G Right")) {
        _customEvent_right();
    } else if (!_Dashing) {
        // With almost no friction the player would slide on after the key is released, so he is
        // stopped here; otherwise the velocity is left alone.
        if (actor->getFriction() < 0.1) actor->setXVelocity(0);
        if (_OnGround)
            actor->setAnimation(_FacingRight ? "Idle Right" : "Idle Left");
        else
            actor->setAnimation(_FacingRight ? "Jump Right" : "Jump Left");
    }

    // Jumping, or saving in a save point.
    if (isControlPressed("G Jump")) {
        if (_OnGround && !_Dashing) {
            // Inside a save point the jump control saves instead of jumping, and does nothing
            // while the last save is still recent.
            if (_InSavePoint) {
                if (!_RecentlySaved) _customEvent_saveGame();
            } else {
                const double height = asNumber(getGameAttribute("Jump Height"));
                // Only 2 and 3 are known heights; with another value the press gives no ground
                // jump and no sound.
                if (height == 2 || height == 3) {
                    actor->setYVelocity(height == 2 ? -30 : -34);
                    tellSoundManager("_customBlock_playJumpSound");
                }
            }
        } else if (!_OnGround && _CanAirJump && !_Dashing) {
            airJump();
        }
    } else if (isKeyPressed("Up") || isKeyPressed("Menu Up")) {
        if (_OnGround && !_Dashing && _InSavePoint && !_RecentlySaved) _customEvent_saveGame();
    }

    // Shooting.
    if (isControlPressed("G Shoot")) {
        if (!_Dashing) _customEvent_shoot();
    } else if (isControlDown("G Shoot") && isTrue("Rapid Fire") && !_Dashing) {
        _customEvent_shoot();
    }

    // The dash key.
    if (isControlPressed("G Dash") && canDash()) {
        // Left or right was handled above and may have changed the facing, so the dash follows the
        // direction held in this step.
        if (_FacingRight)
            _customEvent_dashRight();
        else
            _customEvent_dashLeft();
    }
}

void Design_3_3_PlayerBehavior::airJump() {
    actor->setYVelocity(-34);
    tellSoundManager("_customBlock_playJumpSound");
    const double x = actor->getX(true), y = actor->getY(true);
    // Rounds to whole pixels and keeps the puffs 5 pixels inside the edges: x 100.3 and width 40
    // give 105 to 135.
    const double from = std::floor(x + 5 + 0.5), to = std::floor(x + actor->getWidth() - 5 + 0.5);
    for (int i = 0; i < 7; ++i)
        createRecycledActor(getActorType(kPuffType), randomInt(from, to), y + actor->getHeight() - 3, MIDDLE);
    // Spent until the next ground contact with "Double Jump" owned grants it again.
    set_CanAirJump(false);
}

void Design_3_3_PlayerBehavior::_customEvent_left() {
    if (_Dashing) return;
    set_FacingRight(false);
    // Friction of exactly 1 halves the speed, 15 to 7.5.
    actor->setXVelocity(actor->getFriction() == 1 ? -_Speed * 0.5 : -_Speed);
    actor->setAnimation(_OnGround ? "Move Left" : "Jump Left");
}

void Design_3_3_PlayerBehavior::_customEvent_right() {
    if (_Dashing) return;
    set_FacingRight(true);
    actor->setXVelocity(actor->getFriction() == 1 ? _Speed * 0.5 : _Speed);
    actor->setAnimation(_OnGround ? "Move Right" : "Jump Right");
}

void Design_3_3_PlayerBehavior::_customEvent_mainMenu() {
    actor->setXVelocity(_FacingRight ? _Speed : -_Speed);
    actor->setAnimation(_FacingRight ? "Move Right" : "Move Left");
}

// ---- the dash and the shot ----

void Design_3_3_PlayerBehavior::_customEvent_dashLeft() {
    dash(-1);
}

void Design_3_3_PlayerBehavior::_customEvent_dashRight() {
    dash(1);
}

void Design_3_3_PlayerBehavior::dash(int direction) {
    if (_DashLock) return;
    // The counter restarts at 0 with each dash and gains 1 per step, so dashes are at least 40
    // steps apart even on the ground.
    if (_DashCooldown < 40) return;
    set_Dashing(true);
    set_DashLock(true);
    set_DashCooldown(0.0);
    // Without gravity and with the vertical velocity at 0, the dash runs level until the callback
    // restores gravity.
    actor->setIgnoreGravity(true);
    const double level = asNumber(getGameAttribute("Dash Level"));
    // At speed 15, level 1 gives 15 * 2 = 30 and level 2 gives 15 * 2.5 = 37.5.
    actor->setXVelocity(direction * _Speed * ((level - 1) * 0.5 + 2));
    actor->setYVelocity(0);
    tellSoundManager("_customBlock_playDashSound");
    actor->setAnimation(direction < 0 ? "Jump Left" : "Jump Right");
    if (level == 2) {
        actor->clearFilters();
        actor->setFilter(oneFilter(createHueFilter(310)));
    }
    actor->say("After Image", "_customEvent_StartAfterImage", nullptr);
    later(300, [this] {
        // Ends the dash but leaves the dash lock set; whenColliding releases it on the ground.
        set_Dashing(false);
        actor->setIgnoreGravity(false);
        actor->clearFilters();
        actor->say("After Image", "_customEvent_StopAfterImage", nullptr);
    });
}

void Design_3_3_PlayerBehavior::_customEvent_shoot() {
    if (_FireLock) return;
    set_FireLock(true);
    const bool rapidFire = isTrue("Rapid Fire");
    // The delay starts before the shot limit is checked, so a press refused by the limit also has
    // to wait it out.
    later(rapidFire ? 150 : 100, [this] { set_FireLock(false); });
    // Without rapid fire at most three shots are alive; a fourth has to wait until one is
    // recycled.
    if (liveActorsOfType(kPlayerShotType).size() >= 3 && !rapidFire) return;
    const double x = actor->getX(true), y = actor->getY(true);
    createRecycledActor(getActorType(kPlayerShotType), _FacingRight ? x + 20 : x + 5, y + 17, BACK);
    const double speed = rapidFire ? 30 : 25;
    if (const core::Ref<Actor> shot = getLastCreatedActor()) shot->setXVelocity(_FacingRight ? speed : -speed);
    tellSoundManager("_customBlock_playBulletSound");
}

// ---- damage, death and the return ----

void Design_3_3_PlayerBehavior::_customEvent_enemyCollision() {
    // Once dead, the player is out of the fight: a contact neither hurts nor kills again.
    if (dead_) return;
    // A level 2 dash passes through enemies unharmed, including the two types that take 20 hearts
    // below.
    if (_Dashing && numberAttribute("Dash Level") == 2.0) return;
    const int type = typeOf(_CollidedActor);
    // _customEvent_hitEffect sets the flag, so further contacts cost no hearts for the next 1.5
    // seconds.
    if (!_RecentlyHit) {
        Blocks::_customBlock_setCurrHealth(Blocks::_customBlock_getCurrHealth() - heartsLost(type));
        _customEvent_hitEffect();
    }
    // Stands outside the recently-hit check, so the grace time gives no protection: 7 hearts drop
    // to -13 and the player dies.
    if (type == 32 || type == 115) Blocks::_customBlock_setCurrHealth(Blocks::_customBlock_getCurrHealth() - 20);
    if (Blocks::_customBlock_getCurrHealth() <= 0) deathSequence();
}

void Design_3_3_PlayerBehavior::_customEvent_hitEffect() {
    actor->setFilter(oneFilter(createSepiaFilter()));
    tellSoundManager("_customBlock_playHitSound");
    set_RecentlyHit(true);
    later(1500, [this] {
        actor->clearFilters();
        // Restores full opacity, as blink may have left the actor half transparent.
        actor->fadeTo(1, 0);
        set_RecentlyHit(false);
    });
}

void Design_3_3_PlayerBehavior::blink() {
    // One blink lasts 500 ms: opacity 0.5 for the first half, 0.8 for the second. The flag keeps
    // the per-step call from starting overlapping ones.
    if (!_RecentlyHit || _Blink) return;
    actor->fadeTo(0.5, 0);
    set_Blink(true);
    later(250, [this] {
        // Checked again because the hit may have ended meanwhile; fading then would leave the
        // player at 0.8.
        if (_RecentlyHit) actor->fadeTo(0.8, 0);
    });
    later(500, [this] { set_Blink(false); });
}

void Design_3_3_PlayerBehavior::deathSequence() {
    // Set first, so that contacts during the fall cannot count a second death.
    dead_ = true;
    actor->clearFilters();
    actor->fadeTo(1, 0);
    actor->setAnimation("Death");
    actor->setXVelocity(0);
    actor->setYVelocity(-45);
    // Comes before the death sound is requested, since stopping all sounds afterwards would cut
    // that one too.
    stopAllSounds();
    Blocks::_customBlock_setDeaths(Blocks::_customBlock_getDeaths() + 1);
    tellSoundManager("_customBlock_playDeathSound");
}

void Design_3_3_PlayerBehavior::checkFall() {
    // Waits until the player's top edge is below the bottom of the screen.
    if (actor->getY(true) <= getScreenY() + getScreenHeight()) return;
    Blocks::_customBlock_setStartMusic(true);
    // An absent location is no save, as an empty one is.
    const core::Value location = getGameAttribute("Save Location");
    const bool saved = !location.isNull() && !location.toText().empty();
    if (!saved) {
        switchScene(23, createFadeOut(1.0, kDeathFadeColor), createFadeIn(0.5, kDeathFadeColor));
        Blocks::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
    } else {
        switchScene(22, createFadeOut(1.0, kDeathFadeColor), createFadeIn(0.5, kDeathFadeColor));
    }
}

// ---- save points and power-ups ----

void Design_3_3_PlayerBehavior::touchSavePoint(const core::Ref<Actor>& savePoint) {
    set_InSavePoint(true);
    set_LastSavePoint(savePoint);
    // Contacts can repeat at every step, so a new prompt is made only when none is alive.
    if (!liveActorsOfType(kSavePromptType).empty()) return;
    if (!_RecentlySaved && savePoint)
        createRecycledActor(getActorType(kSavePromptType), savePoint->getX(true) + 10, savePoint->getY(true) - 22,
                            FRONT);
}

void Design_3_3_PlayerBehavior::removeSavePrompt() {
    // Keeps the prompt only while the player touches the save point and has not just saved.
    if (_InSavePoint && !_RecentlySaved) return;
    for (const core::Ref<Actor>& prompt : liveActorsOfType(kSavePromptType)) recycleActor(prompt);
}

void Design_3_3_PlayerBehavior::_customEvent_saveGame() {
    // Joins scene name, x and y with dashes, such as "Cave-120-340". checkFall takes a non-empty
    // text here as proof of a save.
    setGameAttribute("Save Location", getCurrentSceneName() + "-" + wholeText(actor->getX(true)) + "-" +
                                          wholeText(actor->getY(true)));
    Blocks::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
    // Time and deaths are copied into attributes before saveGame is called, so that the save
    // carries their current values.
    setGameAttribute("Time", Blocks::_customBlock_getGameTime());
    setGameAttribute("Deaths", Blocks::_customBlock_getDeaths());
    // Cleared before the call, so an earlier success cannot show "Game Saved", and a completion
    // arriving during the call is not overwritten.
    saveSucceeded_ = false;
    saveGame("mySave", core::Value(core::closure(this, &Design_3_3_PlayerBehavior::whenSaved)));
    tellSoundManager("_customBlock_playPowerupSound");
    // For two seconds this blocks another save, hides the prompt and allows the "Game Saved" text.
    set_RecentlySaved(true);
    later(2000, [this] { set_RecentlySaved(false); });
}

void Design_3_3_PlayerBehavior::whenSaved(bool ok) {
    saveSucceeded_ = ok;
}

void Design_3_3_PlayerBehavior::collectPowerup(const core::Ref<Actor>& powerup) {
    switch (typeOf(powerup)) {
        case 21:
            // Counts up by one, so 2 becomes 3, the value at which ActorEvents_21 removes its
            // pickup.
            setGameAttribute("Jump Height", asNumber(getGameAttribute("Jump Height")) + 1);
            set_PowerupText(std::string("Now you can jump higher!"));
            platform::Achievements::current().setAchievement("Jump_Higher");
            break;
        case 34: {
            const double total = asNumber(getGameAttribute("Total Health")) + 1;
            setGameAttribute("Total Health", total);
            set_PowerupText(std::string("You got another life heart!"));
            if (total == 7) platform::Achievements::current().setAchievement("Full_Life");
            Blocks::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
            shoutToScene("_customEvent_createHearts");
            // Marks this room's heart as taken under the scene name, which ActorEvents_34 checks
            // on init. Without a map nothing is marked.
            if (const auto healthMap = getGameAttribute("Health Map").as<core::StrMap>())
                healthMap->set(getCurrentSceneName(), core::Value(1));
            break;
        }
        case 38:
            setGameAttribute("Dash Level", 1);
            set_PowerupText("Dash by pressing " + Blocks::_customBlock_keyNameOfControl("G Dash") + "!");
            platform::Achievements::current().setAchievement("Dash");
            break;
        case 42:
            setGameAttribute("Double Jump", true);
            set_PowerupText(std::string("You can now double jump!"));
            platform::Achievements::current().setAchievement("Double_Jump");
            break;
        case 44:
            setGameAttribute("Dash Level", 2);
            set_PowerupText(std::string("Dash now makes you invulnerable!"));
            platform::Achievements::current().setAchievement("Super_Dash");
            break;
        case 147:
            setGameAttribute("Rapid Fire", true);
            set_PowerupText(std::string("Hold down shoot to rapid fire!"));
            platform::Achievements::current().setAchievement("Rapid_Fire");
            break;
        default: break;
    }
    // Runs for unlisted types too: they vanish with the sound but grant nothing.
    if (powerup) recycleActor(powerup);
    tellSoundManager("_customBlock_playPowerupSound");
    later(3000, [this] { set_PowerupText(std::string()); });
}

void Design_3_3_PlayerBehavior::whenDrawing(plindex::G& g) {
    g.translateToScreen();
    if (_RecentlySaved && saveSucceeded_ && _LastSavePoint) {
        const core::Ref<plindex::Font> font = getFont(30);
        g.setFont(font);
        const std::string text = "Game Saved";
        // Centres the text over the save point: at screen x 200 and width 40, a text 80 wide
        // starts at 200 + (40 - 80) * 0.5 = 180.
        g.drawString(text, _LastSavePoint->getScreenX() + (_LastSavePoint->getWidth() - textWidth(font, text)) * 0.5,
                     _LastSavePoint->getScreenY() - 30);
    }
    if (!_PowerupText.empty()) {
        const core::Ref<plindex::Font> font = getFont(57);
        g.setFont(font);
        g.drawString(_PowerupText, (getScreenWidth() - textWidth(font, _PowerupText)) * 0.5, 60);
    }
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_3_3_PlayerBehavior)

}  // namespace scripts

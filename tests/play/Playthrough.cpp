/*
 * Plays the running game for long tests by pressing controls and putting the player where a room
 * needs it. Time passes through Playthrough::step, which records the scenes met, and waits are
 * bounded loops over it, so a stuck game ends in a test failure and not a hang. To change rooms,
 * leaveFor picks an opening from the zone map and the live tile layer, goOut moves the player
 * through it, and arriveIn waits for the new room's player to settle. Fights and puzzles read the
 * game's own actors, attributes and behaviors to decide the next move and to check the result.
 */
#include "tests/play/Playthrough.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/menus/SceneEvents_21.h"
#include "game/rooms/Design_86_86_SimonBehavior.h"
#include "tests/support/ZoneMap.h"

using plindex::Actor;
using plindex::Script;

namespace play {

namespace {

// A map cell is 40 by 30 tiles of 16 pixels, so 640 by 480 pixels.
constexpr int kTile = 16, kCellCols = 40, kCellRows = 30;
// The player needs two tile columns and two rows: 24 pixels centred in 32 leave 4 on each side,
// hence the + 4.0 in the spots below.
constexpr double kPlayerWidth = 24, kPlayerHeight = 32;
constexpr int kMainMenu = 21, kGameEnd = 64;
constexpr int kBossShots[] = {100, 145};
constexpr int kWallSegment = 117;

const zonemap::Room* roomNamed(const std::string& name) {
    for (const zonemap::Room& r : zonemap::kRooms)
        if (name == r.name) return &r;
    return nullptr;
}

// Looked up afresh on each call, since the layer belongs to the current scene. Null when "Tiles"
// is not a tile-bearing layer, which callers must check.
core::Ref<plindex::TileLayer> tileLayer() {
    const auto& e = *plindex::Engine::engine;
    auto layer = std::dynamic_pointer_cast<plindex::Layer>(
        e.layerStack.layersByName->get("Tiles").as<plindex::RegularLayer>());
    return layer ? layer->tiles : nullptr;
}

// Only a real boolean true counts; a number or a text does not, and neither does an attribute that
// was never set.
bool isTrue(const core::Value& v) {
    return v.isBool() && v.rawBool();
}

}  // namespace

// ---- time ----

void Playthrough::step(int n) {
    // The name is read after each single step, so a scene that lasts only briefly is still
    // recorded. Only consecutive repeats are merged: going from A to B and back to A gives three
    // entries.
    for (int i = 0; i < n; ++i) {
        h_.step();
        const std::string name = h_.sceneName();
        if (!name.empty() && (scenes_.empty() || scenes_.back() != name)) scenes_.push_back(name);
    }
}

// Tests the condition before each step and once more after the last, so a condition already true
// costs no step and a limit of 0 only checks. It reports no failure itself; callers add their own
// message.
bool Playthrough::stepUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

bool Playthrough::waitForScene(int sceneID, int maxSteps) {
    return stepUntil([&] { return h_.inScene(sceneID); }, maxSteps);
}

// ---- menus and screens ----

bool Playthrough::startAtMenu() {
    h_.start();
    // A fatal assertion inside start() returns only from start(), so it has to be asked about
    // here.
    if (testing::Test::HasFatalFailure() || h_.windowFailed()) return false;
    if (waitForScene(kMainMenu, 300)) return true;
    ADD_FAILURE() << "the start-up never reached the main menu";
    return false;
}

// The border marks the selection by sharing its button's y exactly. Returns -1 without a border,
// or while it is level with none of the buttons.
int selectedMenuButton(const GameHarness& h) {
    using Menu = scripts::SceneEvents_21;
    const auto border = h.actorOfType(Menu::BORDER);
    if (!border) return -1;
    for (int type : {Menu::NEW_GAME, Menu::CONTINUE, Menu::CONTROLS, Menu::VOLUME, Menu::EXIT_GAME})
        if (auto b = h.actorOfType(type); b && b->getY() == border->getY()) return type;
    return -1;
}

bool Playthrough::choose(int buttonType) {
    const auto target = h_.actorOfType(buttonType);
    const auto border = h_.actorOfType(scripts::SceneEvents_21::BORDER);
    if (!target || !border) {
        ADD_FAILURE() << "no menu button of type " << buttonType;
        return false;
    }
    // The direction is worked out anew on each pass from the border's current y, where a smaller y
    // is higher up. The step after the release lets the game see the key up, so the next pass
    // counts as a new press. Six tries are enough to cross the five buttons.
    for (int i = 0; i < 6 && selectedMenuButton() != buttonType; ++i) {
        const char* key = target->getY() < border->getY() ? "Up" : "Down";
        h_.pressControl(key);
        step();
        h_.releaseControl(key);
        step();
    }
    if (selectedMenuButton() != buttonType) {
        ADD_FAILURE() << "the border never reached button " << buttonType;
        return false;
    }
    h_.pressControl("Enter");
    step();
    h_.releaseControl("Enter");
    return true;
}

bool Playthrough::returnFromGameEnd() {
    if (!waitForScene(kGameEnd, 300)) {
        ADD_FAILURE() << "not on the game-end screen but in " << h_.sceneName();
        return false;
    }
    // The summary's last line comes 3.1 s after the screen's start; the key counts from then on.
    step(350);
    h_.pressControl("Enter");
    step();
    h_.releaseControl("Enter");
    if (waitForScene(kMainMenu, 400)) return true;
    ADD_FAILURE() << "the return key never led back to the main menu";
    return false;
}

// ---- rooms ----

std::shared_ptr<Actor> Playthrough::player() const {
    return h_.actorOfType(kPlayer);
}

// Everything outside the map counts as solid, and so does every tile when there is no layer. A
// search at the map's edge therefore finds no free space there instead of reading out of range.
bool Playthrough::solid(int col, int row) const {
    const auto layer = tileLayer();
    if (!layer || col < 0 || row < 0 || col >= layer->numCols || row >= layer->numRows) return true;
    const auto tile = layer->getTileAt(row, col);
    return tile && tile->collisionID >= 0;
}

// Both ranges include their ends.
bool Playthrough::clear(int col0, int col1, int row0, int row1) const {
    for (int c = col0; c <= col1; ++c)
        for (int r = row0; r <= row1; ++r)
            if (solid(c, r)) return false;
    return true;
}

// Searches downwards for the first two-tile floor with two free rows above it. For column 2 and a
// floor in row 25 the spot is x 36, y 400 - 32 - 1 = 367: the feet end one pixel above the floor,
// and the player drops onto it. Starting at row 2 or lower keeps r - 2 inside the map.
std::optional<Playthrough::Spot> Playthrough::floorUnder(int col, int fromRow) const {
    const auto layer = tileLayer();
    if (!layer) return std::nullopt;
    for (int r = std::max(fromRow, 2); r < layer->numRows; ++r)
        if (clear(col, col + 1, r - 2, r - 1) && solid(col, r) && solid(col + 1, r))
            return Spot{col * kTile + 4.0, r * kTile - kPlayerHeight - 1, true};
    return std::nullopt;
}

void Playthrough::place(double x, double y) const {
    const auto p = player();
    if (!p) return;
    p->setX(x, true, true);
    p->setY(y, true, true);
    // Speed left from an earlier run or fall would carry the player off the spot.
    p->setXVelocity(0);
    p->setYVelocity(0);
}

bool Playthrough::arriveIn(int sceneID) {
    if (!waitForScene(sceneID, 300)) {
        ADD_FAILURE() << "expected scene " << sceneID << ", still in " << h_.sceneName();
        return false;
    }
    // The room's functions take up the player made for it; it lands.
    if (!stepUntil([&] { return player() != nullptr; }, 60)) {
        ADD_FAILURE() << "no player in " << h_.sceneName();
        return false;
    }
    step(30);
    return true;
}

// (col0, row0) is the cell's top-left tile. The spot's floor flag tells goOut whether the player
// can stand there or has to be held up.
std::optional<Playthrough::Spot> Playthrough::openingOf(Side side, int col0, int row0) const {
    if (side == Side::Down) {
        // A gap of two tiles in the bottom row, open above: the player drops through.
        const int bottom = row0 + kCellRows - 1;
        for (int c = col0; c < col0 + kCellCols - 1; ++c)
            if (clear(c, c + 1, bottom - 3, bottom))
                return Spot{c * kTile + 4.0, (bottom - 3) * kTile + 0.0, false};
        return std::nullopt;
    }
    // The lowest opening in the edge column with a floor just inside it, else the lowest opening.
    const int edge = side == Side::Right ? col0 + kCellCols - 1 : col0;
    // The opening must be free for four columns inwards from the edge. With col0 0, the right side
    // checks columns 36 to 39 and stands at 36; the left side checks 0 to 3 and stands at 2.
    const int in0 = side == Side::Right ? edge - 3 : edge, in1 = side == Side::Right ? edge : edge + 3;
    const int stand = side == Side::Right ? edge - 3 : edge + 2;
    // Starting at the second-lowest row keeps the floor row r + 1 inside the cell, and stopping at
    // row0 + 2 does the same for r - 2.
    for (int r = row0 + kCellRows - 2; r >= row0 + 2; --r)
        if (clear(in0, in1, r - 2, r) && solid(stand, r + 1) && solid(stand + 1, r + 1))
            return Spot{stand * kTile + 4.0, (r + 1) * kTile - kPlayerHeight - 1, true};
    // Without a floor the player hangs in the middle of the three-row opening: 48 pixels less its
    // 32 leave 8 above and 8 below.
    for (int r = row0 + kCellRows - 2; r >= row0 + 2; --r)
        if (clear(in0, in1, r - 2, r)) return Spot{stand * kTile + 4.0, (r - 2) * kTile + 8.0, false};
    return std::nullopt;
}

// Callers must have made sure that there is a player. Success means only that the scene ID has
// changed; the new room's player may not exist yet.
bool Playthrough::goOut(const Spot& spot, Side side, int sceneID) {
    const std::string from = h_.sceneName();
    place(spot.x, spot.y);
    // A drop falls by gravity; a walk out of an opening in mid-air is held level.
    const bool level = side != Side::Down && !spot.floor;
    if (level) player()->setIgnoreGravity(true);
    const char* control = side == Side::Right ? "G Right" : side == Side::Left ? "G Left" : nullptr;
    if (control) h_.pressControl(control);
    const bool left = stepUntil(
        [&] {
            // Done before every step: x is kept as the run has moved it and only the height is
            // restored. place also clears the speed, which the held control sets again.
            if (level && player()) place(player()->getX(), spot.y);
            return h_.sceneID() == sceneID;
        },
        300);
    // Released on failure too, or the control would stay down for whatever the test does next.
    if (control) h_.releaseControl(control);
    if (!left)
        ADD_FAILURE() << "leaving " << from << " never led to scene " << sceneID << " (now in "
                      << h_.sceneName() << ")";
    return left;
}

bool Playthrough::leaveFor(const std::string& room) {
    const std::string from = h_.sceneName();
    const zonemap::Room* here = roomNamed(from);
    const zonemap::Room* there = roomNamed(room);
    if (!here || !there) {
        ADD_FAILURE() << "no room named \"" << (here ? room : from) << "\"";
        return false;
    }
    if (!player()) {
        ADD_FAILURE() << "no player in " << from;
        return false;
    }
    // A room covers a rectangle of map cells, both ends included.
    const auto inThere = [&](int x, int y) {
        return x >= there->x0 && x <= there->x1 && y >= there->y0 && y <= there->y1;
    };
    for (int cy = here->y0; cy <= here->y1; ++cy)
        for (int cx = here->x0; cx <= here->x1; ++cx)
            for (Side side : {Side::Right, Side::Left, Side::Down}) {
                // The neighbouring cell on that side: from (3, 2), Right gives (4, 2) and Down
                // gives (3, 3). Ways up are not tried.
                const int nx = cx + (side == Side::Right) - (side == Side::Left),
                          ny = cy + (side == Side::Down);
                if (!inThere(nx, ny)) continue;
                // Map cells are turned into tiles of this room: in a room whose x0 is 3, the cell
                // at cx 4 starts at tile column 40.
                const auto spot = openingOf(side, (cx - here->x0) * kCellCols, (cy - here->y0) * kCellRows);
                // The first opening found decides the result; if going through it fails, no other
                // is tried.
                if (spot) return goOut(*spot, side, there->id) && arriveIn(there->id);
            }
    ADD_FAILURE() << "no opening from " << from << " towards " << room;
    return false;
}

// For a target given by scene ID alone, without the zone map. It does not wait for a player there,
// as leaveFor does.
bool Playthrough::walkOutLeftTo(int sceneID) {
    const auto spot = floorUnder(2, 2);
    if (!spot || !player()) {
        ADD_FAILURE() << "no floor by the left edge of " << h_.sceneName();
        return false;
    }
    return goOut(*spot, Side::Left, sceneID);
}

bool Playthrough::collect(int type) {
    const auto item = h_.actorOfType(type);
    if (!item || !player()) {
        ADD_FAILURE() << "no power-up of type " << type << " in " << h_.sceneName();
        return false;
    }
    // Centre on centre, so the two overlap whatever the item's size.
    place(item->getXCenter() - kPlayerWidth / 2, item->getYCenter() - kPlayerHeight / 2);
    if (stepUntil([&] { return !item->isAlive(); }, 60)) {
        step(30);
        return true;
    }
    ADD_FAILURE() << "the power-up of type " << type << " in " << h_.sceneName() << " was never taken";
    return false;
}

bool Playthrough::save() {
    const auto point = h_.actorOfType(kSavePoint);
    if (!point || !player()) {
        ADD_FAILURE() << "no save point in " << h_.sceneName();
        return false;
    }
    const std::string room = h_.sceneName();
    place(point->getXCenter() - kPlayerWidth / 2, point->getY() + point->getHeight() - kPlayerHeight - 2);
    // Time to come to rest at the save point before the jump key, which does the saving here, is
    // pressed.
    step(20);
    h_.pressControl("G Jump");
    step();
    h_.releaseControl("G Jump");
    const bool saved = stepUntil(
        [&] {
            const auto slot = h_.saveSlot();
            // A prefix test. The dash keeps a room from matching another whose name merely begins
            // the same way: "Room 1-" does not fit "Room 10-".
            return slot && slot->get("Save Location").toText().rfind(room + "-", 0) == 0;
        },
        30);
    if (!saved) ADD_FAILURE() << "the save point in " << room << " never saved";
    step(20);
    return saved;
}

bool Playthrough::fightBoss(int bossType, double holdX) {
    using Globals = scripts::Design_19_19_GlobalCustomBlocks;
    const std::string arena = h_.sceneName();
    const auto boss = h_.actorOfType(bossType);
    const auto spot = floorUnder(int(holdX / kTile), 2);
    if (!boss || !spot || !player()) {
        ADD_FAILURE() << "no boss of type " << bossType << " or no floor at x " << holdX << " in " << arena;
        return false;
    }
    // Taken before the fight, as the end is judged by this count going up by exactly one.
    const double killed = h_.attribute("Bosses Killed").toFloat();
    // The player keeps its spot and its hearts, and the boss's shots never land.
    const auto fighting = std::make_shared<bool>(true);
    // Shared with the listener, which outlives this call: the loop below moves the held spot
    // through it, and the flag turns the listener idle after the fight.
    const auto at = std::make_shared<Spot>(*spot);
    h_.addStepListener([this, fighting, at] {
        if (!*fighting) return;
        if (const auto p = player()) {
            p->setIgnoreGravity(true);
            place(at->x, at->y);
        }
        for (int type : kBossShots)
            for (const auto& shot : h_.actorsOfType(type)) Script::recycleActor(shot);
        Globals::_customBlock_setCurrHealth(h_.attribute("Total Health").toFloat());
    });
    step();
    if (!stepUntil([&] { return isTrue(boss->getActorValue("Active")); }, 100)) {
        ADD_FAILURE() << "the fight in " << arena << " never started";
        return false;
    }
    step(110);  // the boss begins a second after the doors shut
    int volleys = 0;
    // The limit of 120 volleys, 25 steps each, bounds the fight at 3000 steps.
    while (boss->isAlive() && boss->getAnimation() != "Death" && volleys < 120) {
        std::vector<std::shared_ptr<Actor>> targets = h_.actorsOfType(kWallSegment);
        // In the kBoss2 fight the wall segments are shot while there are any, and the boss itself
        // only when none are left.
        if (bossType != kBoss2 || targets.empty()) targets = {boss};
        // The wall creeps on: the player keeps a few steps ahead of it, in its own sight.
        if (bossType == kBoss2 && !targets.empty())
            if (const auto ahead = floorUnder(int((targets[0]->getX() - 220) / kTile), 2)) *at = *ahead;
        // Every target hit at once by a shot flying at it from the player's side, and again once
        // the 200 ms a hit shields it are over.
        const double playerX = player() ? player()->getXCenter() : 0;
        for (const auto& t : targets) {
            // The shot starts 40 pixels from the target on the player's side and flies towards it.
            // With the target at 300 and the player at 200, side is -1, the shot's x is 300 - 40 -
            // 6 = 254 and its speed 25.
            const double side = t->getXCenter() < playerX ? 1 : -1;
            const auto shot = Script::createRecycledActor(Script::getActorType(kPlayerShot),
                                                          t->getXCenter() + side * 40 - 6,
                                                          t->getYCenter() - 3, Script::MIDDLE);
            if (shot) shot->setXVelocity(-side * 25);
        }
        ++volleys;
        step(25);
        // Runs once, after the third volley, if the test has set it.
        if (volleys == 3 && midFight) midFight();
    }
    // The loop may end at the death animation already, so the boss's removal and the kill count
    // are awaited here.
    const bool over = stepUntil(
        [&] { return !boss->isAlive() && h_.attribute("Bosses Killed").toFloat() == killed + 1; }, 200);
    *fighting = false;
    // The listener switched gravity off in every step of the fight, so it is given back only once
    // the flag is down.
    if (const auto p = player()) p->setIgnoreGravity(false);
    if (!over) {
        ADD_FAILURE() << "the boss in " << arena << " was not beaten after " << volleys << " volleys";
        return false;
    }
    step(30);
    return true;
}

bool Playthrough::solvePuzzle() {
    const std::string room = h_.sceneName();
    const auto& behaviors = h_.engine().behaviors;
    const auto b = behaviors ? behaviors->find("Simon Behavior") : nullptr;
    const auto simon =
        b ? std::dynamic_pointer_cast<scripts::Design_86_86_SimonBehavior>(b->script) : nullptr;
    const auto aside = floorUnder(2, 2);
    if (!simon || !aside || !player()) {
        ADD_FAILURE() << "no memory puzzle in " << room;
        return false;
    }
    // Just past the gate (x 100), short of the first button, the rounds are drawn; the player
    // waits aside, off every button.
    place(101, aside->y);
    if (!stepUntil([&] { return simon->_Started; }, 60)) {
        ADD_FAILURE() << "the puzzle in " << room << " never started";
        return false;
    }
    place(aside->x, aside->y);
    // The rounds are copied out before the first press. Entry 0 of the list is skipped; each later
    // one is a text of button indices separated by commas.
    std::vector<std::string> rounds;
    for (int r = 1; r < simon->_SequenceList->length(); ++r)
        rounds.push_back(simon->_SequenceList->get(r).toText());
    for (size_t round = 0; round < rounds.size(); ++round) {
        step(60);
        // Cuts the text at its commas. For "3,1,4" from goes 0, 2, 4 and then 6, which is past the
        // length of 5 and ends the loop; the last number runs to the end of the text.
        for (size_t from = 0; from <= rounds[round].size();) {
            const size_t comma = std::min(rounds[round].find(',', from), rounds[round].size());
            const int index = std::stoi(rounds[round].substr(from, comma - from));
            from = comma + 1;
            const auto button = simon->_ButtonList->get(index).as<Actor>();
            if (!button) {
                ADD_FAILURE() << "round " << round + 1 << " names button " << index << ", which " << room
                              << " lacks";
                return false;
            }
            // One pixel above the button, so the player falls onto it.
            place(button->getXCenter() - kPlayerWidth / 2, button->getY() - kPlayerHeight - 1);
            if (!stepUntil([&] { return button->getAnimation() == "Down"; }, 40)) {
                ADD_FAILURE() << "button " << index << " in " << room << " never went down";
                return false;
            }
            step(2);
            // Stepping off between presses lets the button come up. If a round names the same
            // button twice, one still down would pass the next wait without a new press.
            place(aside->x, aside->y);
            step(25);
        }
    }
    const auto map = h_.attribute("Simon Map").map();
    if (map && map->get(room) == core::Value(1)) return true;
    ADD_FAILURE() << "the puzzle in " << room << " was not solved (round " << simon->_Round << ")";
    return false;
}

// Must be called in respawnScene itself: the player dies there, the game leaves for another scene
// and then comes back. Started elsewhere, the first wait ends at once and the death check fails.
bool Playthrough::dieOnSpikesAndRespawnIn(int respawnScene) {
    const auto p = player();
    if (!p) {
        ADD_FAILURE() << "no player in " << h_.sceneName();
        return false;
    }
    // The spikes reach 8 pixels up into the player's feet, so they touch without any movement.
    Script::createRecycledActor(Script::getActorType(kSpikes), p->getX(), p->getY() + kPlayerHeight - 8,
                                Script::MIDDLE);
    const bool died =
        stepUntil([&] { return h_.sceneID() != respawnScene || p->getAnimation() == "Death"; }, 60);
    if (!died || p->getAnimation() != "Death") {
        ADD_FAILURE() << "the spikes in " << h_.sceneName() << " did not kill";
        return false;
    }
    // The departure has to be seen first, or arriveIn would take the room of the death for the
    // respawn.
    if (!stepUntil([&] { return h_.sceneID() != respawnScene; }, 400)) {
        ADD_FAILURE() << "the dead player never left " << h_.sceneName();
        return false;
    }
    return arriveIn(respawnScene);
}

}  // namespace play

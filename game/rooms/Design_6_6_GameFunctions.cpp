#include "game/rooms/Design_6_6_GameFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "core/Value.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/MyAssets.h"
#include "game/ScriptRegistration.h"
#include "game/menus/SavedGame.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

namespace scripts {

namespace {

using G = Design_19_19_GlobalCustomBlocks;

constexpr double kCellWidth = 640;
constexpr double kCellHeight = 480;
constexpr int kPlayerActorType = 1;
constexpr int kHeartType = 14;
constexpr int kEndingType = 50;
constexpr int kMusic = 80;
constexpr int kGameEndSound = 87;
constexpr int kLoadingScene = 7;
constexpr int kMainMenu = 21;
constexpr int kTrailerEnd = 49;
constexpr int kGameEnd = 64;
constexpr int kWhite = 0xFFFFFF;
constexpr int kNewGameHealth = 3;
constexpr double kHeartSpacing = 25;  ///< between the heart icons along the top of the screen
constexpr double kNewGameX = 120, kNewGameY = 360;  ///< where a new game's player starts, in the start room
/// The player's collision box within its frame, and how far into a wall a saved body may reach.
constexpr double kBodyLeft = 5, kBodyTop = 2, kBodyRight = 19, kBodyBottom = 32, kBodyMargin = 2;

/// The rooms in the order the map is built: name, then the cells, top-left first.
constexpr std::string_view kRooms[][2] = {
    {"Start Zone", "9-10"},
    {"Intro to Cubes", "10-10"},
    {"First Tower", "11-8 11-9 11-10 11-11"},
    {"Push Blocks", "9-9 10-9"},
    {"Jump Power", "8-9"},
    {"Intro to Spiky", "12-8 13-8"},
    {"Boss 1 Save", "14-8"},
    {"Boss 1 Fight", "15-8"},
    {"Dash Power Room", "16-8"},
    {"Spike Pit 1", "12-10 13-10 14-10"},
    {"Extra Heart 1", "15-10"},
    {"Spike Pit 2", "12-9"},
    {"Simon Says 1", "13-9"},
    {"Spinner Room 1", "14-9 15-9"},
    {"Boss 2 Save", "16-9"},
    {"Drop Down", "16-10"},
    {"Boss 2 Fight", "13-11 14-11 15-11 16-11 17-11"},
    {"Double Jump Room", "12-11"},
    {"Push More Blocks", "9-8 10-8"},
    {"More Cubes", "7-8 8-8"},
    {"Rapid Fire Room", "6-8"},
    {"Going Deeper", "10-11 10-12"},
    {"Simon Says 2", "9-12"},
    {"Crush Room 1", "8-12"},
    {"Extra Heart 2", "7-12"},
    {"Spike Pit 3", "11-12 12-12 13-12"},
    {"Second Tower", "14-12 14-13 14-14"},
    {"Crush Room 2", "13-14"},
    {"Spike Pit 4", "12-14"},
    {"Extra Heart 4", "11-14"},
    {"Arrow Room 1", "15-14 16-14"},
    {"Spinner Room 2", "17-14 18-14"},
    {"Boss 3 Save", "19-14"},
    {"Boss 3 Fight", "20-14"},
    {"Super Dash Room", "21-14"},
    {"Arrow Room 2", "15-12 16-12"},
    {"Simon Says 3", "17-12"},
    {"Final Gauntlet", "18-12 19-12"},
    {"Final Save", "20-12"},
    {"Final Fight", "21-12"},
};

/// The pieces of a text between the separators (an empty text gives one empty piece).
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t cut; (cut = text.find(separator, start)) != std::string_view::npos; start = cut + 1)
        parts.emplace_back(text.substr(start, cut - start));
    parts.emplace_back(text.substr(start));
    return parts;
}

/// A text read as a number; none when it does not start with one.
double numberOf(const std::string& text) {
    return core::Value(text).toFloat();
}

/// A cell's text, "11-8": both numbers whole, in decimal.
std::string cellText(long long x, long long y) {
    return std::to_string(x) + "-" + std::to_string(y);
}

/// The cell a place lies in along one axis; none for a place of no number, or one so far off
/// that no cell is there.
std::optional<long long> floorDiv(double value, double by) {
    const double cell = std::floor(value / by);
    if (!(cell >= -1e15 && cell <= 1e15)) return std::nullopt;
    return static_cast<long long>(cell);
}

}  // namespace

void Design_6_6_GameFunctions::init() {
    set_Transitioning(false);
    set_Ending(false);
    setVolumeForAllSounds(settingsVolume());
    _customEvent_setupZoneMap();
    attachRightEdgeStrip();
    if (G::startMusic) {
        loopSound(getSound(kMusic));
        G::startMusic = false;
    }
    // A health filled from a "Total Health" that had to be mended is filled anew.
    bool mended = false;
    const double total = totalHealth(&mended);
    if (G::currHealth == -1 || mended) G::currHealth = total;
    _customEvent_createHearts();
    if (getCurrentSceneName() == "Boss Fight")
        every(50, [this](const core::Ref<plindex::TimedTask>& task) { checkEnding(task); });
    onUpdate([this] { whenUpdated(); });
}

void Design_6_6_GameFunctions::attachRightEdgeStrip() {
    const double scale = plindex::Engine::SCALE;
    auto strip = std::make_shared<platform::BitmapData>(static_cast<int>(6 * scale),
                                                        static_cast<int>(kCellHeight * scale), true, 0);
    fillImage(strip, 0);
    const int pieces = static_cast<int>(std::floor(getSceneHeight() / kCellHeight + 0.5));
    for (int i = 0; i < pieces; ++i) {
        auto piece = std::make_shared<plindex::BitmapWrapper>(std::make_shared<platform::Bitmap>(strip));
        attachImageToLayer(piece, 0, "0", getSceneWidth() - 1, static_cast<int>(kCellHeight) * i, BACK);
    }
}

// ---- every game step ----

void Design_6_6_GameFunctions::whenUpdated() {
    if (!findOrSpawnPlayer()) return;
    if (isTransitioning() || _Transitioning) return;
    testEdges();
    whenEscapePressed();
    G::gameTime += 1;
}

bool Design_6_6_GameFunctions::findOrSpawnPlayer() {
    if (!_Player)
        for (const core::Ref<plindex::Actor>& a : liveActorsOfType(kPlayerActorType)) set_Player(a);
    if (_Player) return true;

    // An absent location is no save, as an empty one is (its text would read "null").
    const core::Value location = getGameAttribute("Save Location");
    const std::string saved = location.isNull() ? std::string() : location.toText();
    if (saved.empty()) {
        if (getCurrentSceneName() != kStartRoom) return false;
        createRecycledActor(getActorType(kPlayerActorType), kNewGameX, kNewGameY, MIDDLE);
    } else {
        // "Room-x-y": the player is made at the saved spot moved by (5, 10). A spot that cannot be
        // read, lies outside the room or inside its walls is no usable save.
        const std::vector<std::string> parts = split(saved, '-');
        const double x = parts.size() > 1 ? numberOf(parts[1]) : NAN;
        const double y = parts.size() > 2 ? numberOf(parts[2]) : NAN;
        const char* fault = nullptr;
        if (!std::isfinite(x) || !std::isfinite(y))
            fault = "gives no position that can be read";
        else if (x < 0 || x > getSceneWidth() || y < 0 || y > getSceneHeight())
            fault = "lies outside the room";
        else if (bodyInWall(x, y))
            fault = "lies inside a wall";
        if (fault) {
            if (!startAsNewGame(saved, fault)) return false;
        } else {
            createRecycledActor(getActorType(kPlayerActorType), x + 5, y + 10, MIDDLE);
        }
    }
    set_Player(getLastCreatedActor());
    return true;
}

bool Design_6_6_GameFunctions::bodyInWall(double x, double y) {
    // The solid tiles under the player's body standing at (x, y), less a margin: the saved numbers
    // are rounded to whole pixels, and a body resting on a floor or against a wall may reach a
    // little way into it.
    const auto cell = [](int axis, double at) { return getTilePosition(core::Value(axis), core::Value(at)); };
    const int left = cell(0, x + kBodyLeft + kBodyMargin), right = cell(0, x + kBodyRight - kBodyMargin);
    const int top = cell(1, y + kBodyTop + kBodyMargin), bottom = cell(1, y + kBodyBottom - kBodyMargin);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            if (tileCollisionAt(row, col, 0, "-1")) return true;
    return false;
}

bool Design_6_6_GameFunctions::startAsNewGame(const std::string& saved, const char* fault) {
    const bool inStartRoom = getCurrentSceneName() == kStartRoom;
    // A switch asked for during the room's own fade-in would be dropped: it waits for its end, and
    // is asked (and logged) once.
    if (!inStartRoom && (isTransitioning() || _Transitioning)) return false;
    core::log("Design_6_6_GameFunctions", 1,
              "The saved location \"" + saved + "\" " + fault + "; starting in \"" + kStartRoom + "\" instead.");
    if (!inStartRoom) {
        // The player goes along, so the start room finds it and does not read the location again.
        createActorInNextScene(getActorType(kPlayerActorType), kNewGameX, kNewGameY, MIDDLE);
        switchScene(getIDForScene(kStartRoom), createFadeOut(0, 0), createFadeIn(0, 0));
        set_Transitioning(true);
        return false;
    }
    createRecycledActor(getActorType(kPlayerActorType), kNewGameX, kNewGameY, MIDDLE);
    return true;
}

void Design_6_6_GameFunctions::testEdges() {
    if (_Player->getXCenter() < 3)
        _customEvent_checkLeft();
    else if (_Player->getXCenter() > getSceneWidth() - 3)
        _customEvent_checkRight();
    // A player beyond a side and the bottom at once changes room once: the side wins.
    if (_Transitioning || isTransitioning()) return;
    if (_Player->getY() > getSceneHeight()) _customEvent_checkDown();
}

void Design_6_6_GameFunctions::whenEscapePressed() {
    // A room change begun earlier in this step counts as a transition.
    if (!isKeyPressed("Escape") || isTransitioning() || _Transitioning) return;
    stopAllSounds();
    // The slot keeps the last save point's location but the play time and deaths of now.
    setGameAttribute("Time", core::Value(G::gameTime));
    setGameAttribute("Deaths", core::Value(G::deaths));
    saveGame("mySave");
    switchScene(kMainMenu, createFadeOut(1, 0), createFadeIn(1, 0));
}

// ---- the zone map and room changes ----

void Design_6_6_GameFunctions::_customEvent_setupZoneMap() {
    set_ZoneMap(core::StrMap::make());
    for (const auto& [name, cells] : kRooms) {
        core::Ref<core::Array> list = core::Array::make();
        for (const std::string& cell : split(cells, ' ')) list->push(core::Value(cell));
        _ZoneMap->set(std::string(name), core::Value(list));
    }
}

std::optional<Design_6_6_GameFunctions::Room> Design_6_6_GameFunctions::room(const std::string& name) const {
    if (!_ZoneMap) return std::nullopt;
    const core::Array* cells = _ZoneMap->get(name).array();
    if (!cells || cells->length() == 0) return std::nullopt;
    Room r{name, {}, 0};
    // A cell whose column or row is no whole number within the int range names no place: its
    // room is none of the map's (no room change leads to or from it).
    constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
    for (int i = 0; i < cells->length(); ++i) {
        const std::vector<std::string> xy = split(cells->get(i).toText(), '-');
        const std::optional<int> x = wholeNumberIn(numberOf(xy[0]), kLeast, kMost);
        const std::optional<int> y = xy.size() > 1 ? wholeNumberIn(numberOf(xy[1]), kLeast, kMost) : 0;
        if (!x || !y) return std::nullopt;
        const Cell c{*x, *y};
        if (i == 0) r.first = c;
        r.maxX = i == 0 ? c.x : std::max(r.maxX, c.x);
    }
    return r;
}

std::optional<Design_6_6_GameFunctions::Room> Design_6_6_GameFunctions::currentRoom() const {
    return room(getCurrentSceneName());
}

std::optional<Design_6_6_GameFunctions::Room> Design_6_6_GameFunctions::roomAt(const Cell& cell) const {
    if (!_ZoneMap) return std::nullopt;
    const core::Value target(cellText(cell.x, cell.y));
    std::optional<std::string> found;
    _ZoneMap->map.forEach([&](const std::string& name, const core::Value& cells) {
        if (found || !cells.array()) return;
        for (const core::Value& c : cells.array()->items)
            if (c == target) found = name;
    });
    return found ? room(*found) : std::nullopt;
}

void Design_6_6_GameFunctions::changeRoom(const Room& next, double x, double y) {
    createActorInNextScene(getActorType(kPlayerActorType), x, y, MIDDLE);
    switchScene(getIDForScene(next.name), createFadeOut(0, 0), createFadeIn(0, 0));
    set_Transitioning(true);
}

void Design_6_6_GameFunctions::_customEvent_checkLeft() {
    if (getCurrentSceneName() == "Final Fight" && numberAttribute("Bosses Killed") == 4) {
        switchScene(kGameEnd, createFadeOut(1, 0), createFadeIn(1, 0));
        return;
    }
    const std::optional<Room> here = currentRoom();
    if (!here || !_Player) return;
    const std::optional<long long> cx = floorDiv(_Player->getXCenter() + 20, kCellWidth),
                                   cy = floorDiv(_Player->getYCenter(), kCellHeight);
    if (!cx || !cy) return;
    const long long gy = here->first.y + *cy;
    const std::optional<Room> next = roomAt({here->first.x + *cx - 1, gy});
    if (!next) return;
    const double x = double(next->maxX - next->first.x + 1) * kCellWidth - _Player->getWidth() + 6;
    const double y = std::fmod(_Player->getY(), kCellHeight) + double(gy - next->first.y) * kCellHeight;
    changeRoom(*next, x, y);
}

void Design_6_6_GameFunctions::_customEvent_checkRight() {
    const std::optional<Room> here = currentRoom();
    if (!here || !_Player) return;
    const std::optional<long long> cx = floorDiv(_Player->getXCenter() - 20, kCellWidth),
                                   cy = floorDiv(_Player->getYCenter(), kCellHeight);
    if (!cx || !cy) return;
    const long long gy = here->first.y + *cy;
    const std::optional<Room> next = roomAt({here->first.x + *cx + 1, gy});
    if (!next) return;
    const double y = std::fmod(_Player->getY(), kCellHeight) + double(gy - next->first.y) * kCellHeight;
    changeRoom(*next, -6, y);
}

void Design_6_6_GameFunctions::_customEvent_checkDown() {
    const std::optional<Room> here = currentRoom();
    if (!here || !_Player) return;
    const std::optional<long long> cx = floorDiv(_Player->getXCenter(), kCellWidth),
                                   cy = floorDiv(_Player->getY() - 20, kCellHeight);
    if (!cx || !cy) return;
    const long long gx = here->first.x + *cx;
    const std::optional<Room> next = roomAt({gx, here->first.y + *cy + 1});
    if (!next) return;
    const double x = std::fmod(_Player->getX(), kCellWidth) + double(gx - next->first.x) * kCellWidth;
    changeRoom(*next, x, -6);
}

// ---- hearts and the ending ----

void Design_6_6_GameFunctions::_customEvent_createHearts() {
    for (const core::Ref<plindex::Actor>& icon : liveActorsOfType(kHeartType)) recycleActor(icon);
    const double total = totalHealth();
    for (int j = 0; j < total; ++j) {
        const core::Ref<plindex::Actor> heart = createRecycledActor(getActorType(kHeartType), kHeartSpacing * j, 0, FRONT);
        if (!heart) return;  // none can be made (no scene, or its type is gone)
        heart->setActorValue("Number", core::Value(j + 1));
    }
}

double Design_6_6_GameFunctions::totalHealth(bool* mended) {
    const core::Value value = getGameAttribute("Total Health");
    const double most = std::max(1.0, std::floor(getScreenWidth() / kHeartSpacing));
    const double total = value.isNumber() ? std::trunc(value.toFloat()) : NAN;
    if (total >= 0 && total <= most) return total;
    core::log("Design_6_6_GameFunctions", 1,
              "\"Total Health\" " + value.toText() + " is no count of hearts; it counts as " +
                  std::to_string(kNewGameHealth) + ".");
    setGameAttribute("Total Health", core::Value(kNewGameHealth));
    if (mended) *mended = true;
    return kNewGameHealth;
}

void Design_6_6_GameFunctions::checkEnding(const core::Ref<plindex::TimedTask>& task) {
    set_Ending(true);
    for (size_t n = liveActorsOfType(kEndingType).size(); n > 0; --n) set_Ending(false);
    if (!_Ending) return;
    _customEvent_end();
    task->repeats = false;
}

bool Design_6_6_GameFunctions::_customBlock_getEnding() {
    return _Ending;
}

void Design_6_6_GameFunctions::_customEvent_end() {
    if (!_Player) return;
    _Player->setXVelocity(0);
    stopAllSounds();
    // The player field may be emptied by name meanwhile.
    later(1000, [this] {
        if (!_Player) return;
        _Player->setXVelocity(13);
        _Player->setAnimation("Move Right");
        playSound(getSound(kGameEndSound));
    });
    every(50, [this] {
        if (_Player && _Player->getX() > getScreenWidth())
            switchScene(kMainMenu, createFadeOut(1, kWhite), createFadeIn(1, kWhite));
    });
}

// ---- developer keys ----

void Design_6_6_GameFunctions::_customEvent_debugControls() {
    if (isTransitioning()) return;
    if (isKeyPressed("R")) {
        if (isKeyDown("Shift")) {
            if (const core::Ref<core::StrMap> hearts = getGameAttribute("Health Map").as<core::StrMap>())
                for (const std::string& room : hearts->map.keys()) hearts->set(room, core::Value(0));
            setGameAttribute("Double Jump", core::Value(false));
            setGameAttribute("Total Health", core::Value(3));
            setGameAttribute("Jump Height", core::Value(2));
            setGameAttribute("Dash Level", core::Value(0));
            setGameAttribute("Bosses Killed", core::Value(0));
            setGameAttribute("Save Location", core::Value(""));
            saveGame("mySave");
        }
        switchScene(kLoadingScene, createFadeOut(1, 0), createFadeIn(1, 0));
    }
    if (isKeyPressed("H")) G::currHealth = totalHealth();
    if (isKeyPressed("P"))
        for (const core::Ref<plindex::Actor>& player : liveActorsOfType(kPlayerActorType))
            core::log("Game Functions", 0, player->toString());
    if (isKeyPressed("F")) _customEvent_resolutionTest();
    if (isKeyPressed("E")) switchScene(kTrailerEnd, createFadeOut(1, 0), createFadeIn(1, 0));
}

void Design_6_6_GameFunctions::_customEvent_resolutionTest() {
    MyAssets::stageWidth = 320;
    core::log("Game Functions", 0, "320");
    if (engine && engine->root) {
        const core::Value windowed(false);
        if (core::Registry::has(*engine->root, "initScreen"))
            core::Registry::call(*engine->root, "initScreen", std::span(&windowed, 1));
    }
    plindex::Engine::screenWidth = 320;
    plindex::Engine::screenWidthHalf = 160;
    core::log("Game Functions", 0, "320");
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_6_6_GameFunctions)

}  // namespace scripts

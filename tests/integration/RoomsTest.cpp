// The rooms as a player meets them: every opening leads into the room beyond, every room can be
// crossed with the abilities the game gives on the way to it and in the game's order, what a
// room's notes promise is within reach from the stage they name, what stands in its picture
// stands on the floor, and a body dropped anywhere a player can stand comes to rest there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Array.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectTable.h"
#include "engine/io/Data.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/scene/ActorInstance.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "platform/app/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "physics/dynamics/P2Body.h"
#include "tests/integration/ProgramFixture.h"
#include "tests/support/ZoneMap.h"

using plindex::Engine;
using zonemap::kRooms;
using zonemap::Room;

namespace {

constexpr int kTile = 16, kCellCols = 40, kCellRows = 30;
constexpr int kMapX0 = 6, kMapY0 = 8, kMapCellsX = 16, kMapCellsY = 7;  // columns 6-21, rows 8-14

// The player as the controller moves it (pixels, seconds): its collision box within its sprite,
// running speed, jump speeds by "Jump Height" and for the air jump, dash speeds by "Dash Level"
// and the dash's length.
constexpr double kBoxX = 5, kBoxY = 2, kBoxW = 14, kBoxH = 30;
constexpr double kRun = 150, kJump2 = 300, kJump3 = 340, kAirJump = 340;
constexpr double kDash1 = 300, kDash2 = 375, kDashTime = 0.3, kStep = 0.01;

// Actor types by what they are to a player crossing a room.
enum class Role { None, Solid, Hazard, Door, Button, Pickup, Boss };
Role roleOf(int type) {
    switch (type) {
        case 32: return Role::Hazard;  // deadly spikes
        case 96: return Role::Door;
        case 110: return Role::Button;
        case 21: case 34: case 38: case 42: case 44: case 147: return Role::Pickup;
        case 98: case 115: case 134: case 143: return Role::Boss;
        case 8: case 10: case 92: case 94: case 126: case 128: case 130: case 132: case 46: case 50: case 121:
            return Role::Solid;  // cubes, crushers, arrow blocks, barriers, the turret: stood on where placed
        default: return Role::None;
    }
}

// Pick-ups of the abilities, the arenas in the order of their bosses.
constexpr int kHigherJump = 21, kHeart = 34, kDash = 38, kDoubleJump = 42, kSuperDash = 44, kRapidFire = 147;
constexpr int kArenas[] = {29, 38, 48, 55};

// The stages of the game, each with the abilities the one before gave.
enum class Stage { FirstJump, HigherJump, FirstBoss, Dash, SecondBoss, DoubleJump, ThirdBoss, SuperDash, AllBosses };

/// What a room's notes promise a player from a stage on: every ledge of the tile (a run of it
/// with room above) is stood on, and has head room above it for the stage's ground jump (the
/// player's body over the jump's height, across the ledge and a tile to either side).
struct Promise {
    int sceneID;
    Stage stage;
    int tile;
    const char* what;
};
constexpr Promise kPromises[] = {
    {23, Stage::FirstJump, 2, "Start Zone's stair of easy ledges for practice, with the first jump"},
};

/// Placed actors whose picture rests on the ground (a door, a save point, a torch or lamp on its
/// post, a pick-up on its stand): each stands on a solid cell.
bool standsInItsPicture(int type) {
    switch (type) {
        case 96: case 23: case 6: case 54: case 21: case 34: case 38: case 42: case 44: case 147: return true;
        default: return false;
    }
}

struct Box {
    double x0, y0, x1, y1;
    bool overlaps(const Box& o, double grow = 0) const {
        return x0 - grow < o.x1 && o.x0 < x1 + grow && y0 - grow < o.y1 && o.y0 < y1 + grow;
    }
};

struct PlacedActor {
    int type;
    Role role;
    int room;
    Box box;  ///< world pixels
};

/// What the player can do at a point of the game.
struct Abilities {
    double jump = kJump2;
    int dash = 0;  ///< "Dash Level"
    bool doubleJump = false;
    int bossesBeaten = 0;
};

/// Every room on one tile grid in world pixels (the zone map's cell 6-8 at the origin).
class World {
public:
    int cols = kMapCellsX * kCellCols, rows = kMapCellsY * kCellRows;
    std::vector<int> room;  ///< index into kRooms per tile, -1 outside every room
    std::vector<char> solid;
    std::vector<int> tile;      ///< the tile ID per tile, -1 none
    std::vector<int> doorRoom;  ///< the room whose gate a door tile belongs to, -1 none
    std::vector<PlacedActor> actors;
    std::vector<std::vector<int>> actorsAt;  ///< per tile, the actors that a player there may touch
    std::vector<double> gravity;  ///< per room, pixels per second squared

    World()
        : room(size_t(cols * rows), -1),
          solid(size_t(cols * rows), 0),
          tile(size_t(cols * rows), -1),
          doorRoom(size_t(cols * rows), -1),
          actorsAt(size_t(cols * rows)) {}
    /// Files the actor under every tile it covers and those around them.
    void add(const PlacedActor& a) {
        actors.push_back(a);
        for (int c = int(a.box.x0) / kTile - 2; c <= int(a.box.x1) / kTile + 2; ++c)
            for (int r = int(a.box.y0) / kTile - 2; r <= int(a.box.y1) / kTile + 2; ++r)
                if (inside(c, r)) actorsAt[at(c, r)].push_back(int(actors.size()) - 1);
    }
    size_t at(int c, int r) const { return size_t(r) * size_t(cols) + size_t(c); }
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows; }
    int roomAt(double x, double y) const {
        const int c = int(std::floor(x / kTile)), r = int(std::floor(y / kTile));
        return inside(c, r) ? room[at(c, r)] : -1;
    }
    static int originX(const Room& r) { return (r.x0 - kMapX0) * kCellCols * kTile; }
    static int originY(const Room& r) { return (r.y0 - kMapY0) * kCellRows * kTile; }
};

/// The gates of the rooms: an arena's doors open once its boss is beaten, a puzzle room's once
/// its buttons were reached, the start's never.
struct Gates {
    std::set<int> open;  ///< room indexes
};

int roomIndex(int sceneID) {
    for (size_t i = 0; i < std::size(kRooms); ++i)
        if (kRooms[i].id == sceneID) return int(i);
    return -1;
}

/// The outcome of a flood over the world with some abilities.
struct Reach {
    std::set<int> rooms;    ///< rooms where the player stood
    std::set<int> pickups;  ///< types touched
    std::vector<std::pair<double, double>> spots;  ///< where the player stood: its box's top-left
    size_t states = 0;
};

class Explorer {
public:
    Explorer(const World& w, const Abilities& a, Gates& g) : world(w), can(a), gates(g) {}

    Reach flood(double startX, double startY) {
        Reach out;
        std::deque<std::pair<double, double>> todo;
        std::vector<std::pair<double, double>> states;
        std::set<std::pair<int, int>> seen;
        auto visit = [&](double x, double y, bool edge = false) {
            // Ordinary states a tile apart; the last spot on a ledge's edge is kept as it is.
            const std::pair<int, int> key{int(std::lround(x / 16)) + (edge ? 1000000 : 0), int(std::lround(y))};
            if (!seen.insert(key).second) return;
            todo.emplace_back(x, y);
            states.emplace_back(x, y);
            out.rooms.insert(world.roomAt(x + kBoxW / 2, y + kBoxH - 1));
        };
        double x = startX, y = startY;
        if (fall(x, y, 0, out)) visit(x, y);
        while (!todo.empty()) {
            auto [sx, sy] = todo.front();
            todo.pop_front();
            // A puzzle solved opens its doors: every state in or next to its room moves again.
            for (int room : opened)
                for (auto& [x, y] : states)
                    if (near(x, y, room))
                        todo.emplace_back(x, y);
            opened.clear();
            for (int dir : {-1, 1}) {
                for (Walk how : {Walk::ToEdge, Walk::RunOff, Walk::DropOff}) {
                    double nx = sx, ny = sy;
                    if (int got = walk(nx, ny, dir, how, out)) visit(nx, ny, got == 2);
                }
                for (auto [airJump, dashAt] : jumpPlans()) {
                    double nx = sx, ny = sy;
                    if (jump(nx, ny, dir * kRun, airJump, dashAt, dir, out)) visit(nx, ny);
                }
                double nx = sx, ny = sy;  // a short hop
                if (jump(nx, ny, dir * kRun * 0.4, -1, -1, dir, out)) visit(nx, ny);
                if (can.dash > 0) {
                    double nx = sx, ny = sy;
                    if (flight(nx, ny, dir * kRun, 0, -1, 0, dir, out)) visit(nx, ny);
                }
            }
        }
        out.states = seen.size();
        out.spots = std::move(states);
        return out;
    }

private:
    const World& world;
    Abilities can;
    Gates& gates;
    mutable std::vector<int> opened;  ///< gates that opened during the flood, not yet followed up

    /// Whether the point is within the room's cells or one cell around them.
    bool near(double x, double y, int room) const {
        const Room& r = kRooms[size_t(room)];
        const double x0 = World::originX(r) - kCellCols * kTile, y0 = World::originY(r) - kCellRows * kTile;
        const double x1 = World::originX(r) + (r.x1 - r.x0 + 2) * kCellCols * kTile;
        const double y1 = World::originY(r) + (r.y1 - r.y0 + 2) * kCellRows * kTile;
        return x >= x0 && x < x1 && y >= y0 && y < y1;
    }

    /// The jumps tried from every spot: (air jump, dash) times in seconds, negative for none.
    std::vector<std::pair<double, double>> jumpPlans() const {
        std::vector<std::pair<double, double>> plans{{-1, -1}};
        if (can.doubleJump) plans.insert(plans.end(), {{0.3, -1}, {0.45, -1}});
        if (can.dash > 0) plans.insert(plans.end(), {{-1, 0.1}, {-1, 0.4}});
        if (can.doubleJump && can.dash > 0) plans.push_back({0.3, 0.55});
        return plans;
    }

    /// Whether the tile stops the player, who is in room `from` and moves up when `up`.
    bool blocks(int c, int r, int from, bool up) const {
        if (!world.inside(c, r)) return true;
        const size_t i = world.at(c, r);
        if (world.room[i] < 0 || world.solid[i]) return true;
        if (world.doorRoom[i] >= 0 && !gates.open.count(world.doorRoom[i])) return true;
        // No room is left through its top: above the ceiling of a room is still that room.
        return up && world.room[i] != from;
    }
    bool blocked(double x, double y, int from, bool up) const {
        const int c0 = int(std::floor(x / kTile)), c1 = int(std::floor((x + kBoxW - 1e-6) / kTile));
        const int r0 = int(std::floor(y / kTile)), r1 = int(std::floor((y + kBoxH - 1e-6) / kTile));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (blocks(c, r, from, up)) return true;
        return false;
    }

    /// One step of the player's box; false when it died. Sets `landed` on meeting a floor.
    bool step(double& x, double& y, double& vx, double& vy, bool gravityOn, bool immune, bool& landed,
              Reach& out) const {
        const int from = world.roomAt(x + kBoxW / 2, y + kBoxH / 2);
        const double g = from >= 0 ? world.gravity[size_t(from)] : 0;
        double nx = x + vx * kStep;
        // A body a hair below a floor's top meets its corner and rides up onto it.
        const double sunk = y + kBoxH - std::floor((y + kBoxH) / kTile) * kTile;
        if (sunk > 0 && sunk < 0.5 && blocked(nx, y, from, false) && !blocked(nx, y - sunk, from, true)) {
            y -= sunk;
        } else if (blocked(nx, y, from, false)) {
            nx = vx > 0 ? std::floor((nx + kBoxW) / kTile) * kTile - kBoxW - 1e-3 : std::ceil(nx / kTile) * kTile + 1e-3;
            if (blocked(nx, y, from, false)) nx = x;
        }
        x = nx;
        if (gravityOn) vy += g * kStep;
        double ny = y + vy * kStep;
        landed = false;
        if (blocked(x, ny, from, vy < 0)) {
            if (vy > 0) {
                ny = std::floor((ny + kBoxH) / kTile) * kTile - kBoxH;
                landed = true;
            } else {
                ny = std::ceil(ny / kTile) * kTile;
            }
            if (blocked(x, ny, from, false)) ny = y;
            vy = 0;
        }
        y = ny;
        const Box me{x, y, x + kBoxW, y + kBoxH};
        const int cx = int(std::floor((x + kBoxW / 2) / kTile)), cy = int(std::floor((y + kBoxH / 2) / kTile));
        if (!world.inside(cx, cy)) return false;
        for (int k : world.actorsAt[world.at(cx, cy)]) {
            const PlacedActor& a = world.actors[size_t(k)];
            if (a.role == Role::None || a.role == Role::Solid || a.role == Role::Door || a.role == Role::Boss) continue;
            if (a.role == Role::Hazard && me.overlaps(a.box, 0.5) && !immune) return false;
            if (a.role == Role::Pickup && me.overlaps(a.box)) out.pickups.insert(a.type);
            if (a.role == Role::Button && me.overlaps(a.box, 2) && gates.open.insert(a.room).second)
                opened.push_back(a.room);
        }
        return world.roomAt(x + kBoxW / 2, y + kBoxH / 2) >= 0 || world.roomAt(x + kBoxW / 2, y) >= 0;
    }

    /// Falls (steering `vx`) until the player stands; false on death or after 4 s in the air.
    bool fall(double& x, double& y, double vx, Reach& out) const {
        double vy = 0;
        bool landed = false;
        for (int i = 0; i < 400; ++i) {
            if (!step(x, y, vx, vy, true, false, landed, out)) return false;
            if (landed) return true;
        }
        return false;
    }

    /// Runs one tile's width along the floor, stopping at its edge, or off the edge and down
    /// (running on or letting go).
    enum class Walk { ToEdge, RunOff, DropOff };
    /// 0: no new spot; 1: a spot; 2: the last spot before an edge.
    int walk(double& x, double& y, int dir, Walk how, Reach& out) const {
        const double startX = x;
        double vx = dir * kRun, vy = 0;
        bool landed = false;
        const int from = world.roomAt(x + kBoxW / 2, y + kBoxH / 2);
        for (int i = 0; i < 400; ++i) {
            const double beforeX = x, beforeY = y;
            if (!step(x, y, vx, vy, true, false, landed, out)) return 0;
            if (landed) {
                if (std::abs(x - startX) >= kTile) return 1;
                if (x == beforeX) return 0;  // against a wall
                if (how == Walk::ToEdge && !blocked(x + dir * kRun * kStep, y + 1, from, false)) return x != startX ? 2 : 0;
            } else if (how == Walk::ToEdge) {
                x = beforeX, y = beforeY;
                return x != startX ? 2 : 0;
            } else if (how == Walk::DropOff) {
                vx = 0;
            }
        }
        return 0;
    }

    /// A jump (or, with `jumpSpeed` 0, a dash from standing) steering `vx`, with an air jump and a
    /// dash at the given times (negative: none); false when it ends in death or in the air.
    bool jump(double& x, double& y, double vx, double airJumpAt, double dashAt, int dir, Reach& out) const {
        return flight(x, y, vx, can.jump, airJumpAt, dashAt, dir, out);
    }
    bool flight(double& x, double& y, double vx, double jumpSpeed, double airJumpAt, double dashAt, int dir,
                Reach& out) const {
        double vy = -jumpSpeed;
        const double run = vx;

        double dashEnd = -1;
        bool landed = false;
        for (int i = 0; i < 400; ++i) {
            const double t = i * kStep;
            if (airJumpAt >= 0 && std::abs(t - airJumpAt) < kStep / 2 && !(dashEnd >= 0 && t < dashEnd)) vy = -kAirJump;
            if (dashAt >= 0 && std::abs(t - dashAt) < kStep / 2) {
                dashEnd = t + kDashTime;
                vx = dir * (can.dash >= 2 ? kDash2 : kDash1);
                vy = 0;
            }
            const bool dashing = dashEnd >= 0 && t < dashEnd;
            if (dashEnd >= 0 && !dashing) vx = run;
            if (!step(x, y, vx, vy, !dashing, dashing && can.dash >= 2, landed, out)) return false;
            if (landed && i > 0) return true;
        }
        return false;
    }
};

/// The compiled rooms read through the engine's scene reader, on one world grid.
class RoomsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        headless = start();
        auto scenes = plindex::GameModel::get()->scenes;
        for (size_t i = 0; i < std::size(kRooms); ++i) {
            const Room& r = kRooms[i];
            auto scene = scenes.get(r.id);
            ASSERT_TRUE(scene) << r.name;
            scene->load();
            world.gravity.push_back(scene->gravityY * 10);
            const int ox = World::originX(r) / kTile, oy = World::originY(r) / kTile;
            const int cols = scene->sceneWidth / kTile, rows = scene->sceneHeight / kTile;
            ASSERT_EQ(cols, (r.x1 - r.x0 + 1) * kCellCols) << r.name;
            ASSERT_EQ(rows, (r.y1 - r.y0 + 1) * kCellRows) << r.name;
            std::vector<core::Ref<plindex::TileLayer>> tiles;
            for (auto& layer : scene->layers->values())
                if (auto l = std::dynamic_pointer_cast<plindex::Layer>(layer); l && l->tiles) tiles.push_back(l->tiles);
            for (int row = 0; row < rows; ++row)
                for (int col = 0; col < cols; ++col) {
                    const size_t k = world.at(ox + col, oy + row);
                    world.room[k] = int(i);
                    for (auto& layer : tiles)
                        if (auto t = layer->getTileAt(row, col)) {
                            world.tile[k] = t->tileID;
                            if (t->collisionID >= 0) world.solid[k] = 1;
                        }
                }
            for (auto& inst : scene->actors->values()) {
                const Role role = roleOf(inst->actorID);
                auto type = plindex::Data::get()->resource<plindex::ActorType>(inst->actorID);
                auto sprite = type ? plindex::Data::get()->resource<plindex::Sprite>(type->spriteID) : nullptr;
                const double w = sprite ? sprite->width : kTile, h = sprite ? sprite->height : kTile;
                const double x = World::originX(r) + inst->x, y = World::originY(r) + inst->y;
                Box box{x, y, x + w, y + h};
                if (inst->actorID == 32) box.y0 += 4;  // the spikes' points start 4 pixels down
                world.add({inst->actorID, role, int(i), box});
                if (role == Role::Solid || role == Role::Door)
                    for (int c = int(box.x0) / kTile; c < int(std::ceil(box.x1 / kTile)); ++c)
                        for (int rr = int(box.y0) / kTile; rr < int(std::ceil(box.y1 / kTile)); ++rr)
                            if (world.inside(c, rr)) {
                                if (role == Role::Solid) world.solid[world.at(c, rr)] = 1;
                                else world.doorRoom[world.at(c, rr)] = int(i);
                            }
            }
            scene->unload();
        }
    }

    /// One frame of 16 ms on the headless clock.
    void frame() {
        headless->advance(16);
        ApplicationMain::app().frame();
    }
    /// Switches to the scene and runs frames until it is entered.
    Engine& enter(int id) {
        Engine& e = *Engine::engine;
        for (int i = 0; i < 100 && e.isTransitioning(); ++i) frame();
        e.switchScene(id, nullptr, nullptr);
        for (int i = 0; i < 10 && (!e.scene || e.scene->ID != id); ++i) frame();
        return e;
    }

    /// Floods the world from the start of a new game, opening puzzle rooms' doors as their
    /// buttons are reached.
    Reach explore(const Abilities& a) {
        Gates gates;
        for (int k = 0; k < a.bossesBeaten; ++k) gates.open.insert(roomIndex(kArenas[k]));
        return Explorer(world, a, gates).flood(World::originX(kRooms[0]) + 120 + kBoxX,
                                               World::originY(kRooms[0]) + 360 + kBoxY);
    }

    static bool reaches(const Reach& r, int sceneID) { return r.rooms.count(roomIndex(sceneID)) > 0; }

    /// Checks the promises made for this stage: each ledge they name has a spot of the reach on it.
    void expectPromisesKept(Stage stage, const Reach& r) const {
        for (const Promise& p : kPromises) {
            if (p.stage != stage) continue;
            const Room& room = kRooms[size_t(roomIndex(p.sceneID))];
            const int c0 = World::originX(room) / kTile, r0 = World::originY(room) / kTile;
            const int cols = (room.x1 - room.x0 + 1) * kCellCols, rows = (room.y1 - room.y0 + 1) * kCellRows;
            auto ledgeAt = [&](int c, int row) {
                return world.tile[world.at(c0 + c, r0 + row)] == p.tile && !world.solid[world.at(c0 + c, r0 + row - 1)];
            };
            int ledges = 0;
            for (int row = 1; row < rows; ++row)
                for (int c = 0; c < cols; ++c) {
                    if (!ledgeAt(c, row)) continue;
                    const int first = c;
                    while (c + 1 < cols && ledgeAt(c + 1, row)) ++c;
                    const double x0 = (c0 + first) * kTile, x1 = (c0 + c + 1) * kTile, top = (r0 + row) * kTile;
                    const bool stoodOn = std::any_of(r.spots.begin(), r.spots.end(), [&](const auto& spot) {
                        return std::abs(spot.second + kBoxH - top) < 0.5 && spot.first < x1 && spot.first + kBoxW > x0;
                    });
                    EXPECT_TRUE(stoodOn) << p.what << ": the ledge on row " << row << ", columns " << first << "-" << c
                                         << ", is out of reach";
                    // A jump from the ledge rises its height without meeting a tile with its head.
                    const double jump = stage >= Stage::HigherJump ? kJump3 : kJump2;
                    const double g = world.gravity[size_t(roomIndex(p.sceneID))];
                    const int above = int(std::ceil((jump * jump / (2 * g) + kBoxH) / kTile));
                    for (int cc = first - 1; cc <= c + 1; ++cc)
                        for (int rr = row - above; rr < row; ++rr)
                            EXPECT_FALSE(world.solid[world.at(c0 + cc, r0 + rr)])
                                << p.what << ": the ledge on row " << row << ", columns " << first << "-" << c
                                << ", has a solid tile at column " << cc << ", row " << rr << " within a jump above it";
                    ++ledges;
                }
            EXPECT_GT(ledges, 0) << p.what << ": the room has no ledge of tile " << p.tile;
        }
    }

    /// Spots of a room where a player stands (tile column, floor row, room-local), a few tiles
    /// apart and clear of the actors placed there.
    std::vector<std::pair<int, int>> standingSpots(size_t i) const {
        const Room& r = kRooms[i];
        const int c0 = World::originX(r) / kTile, r0 = World::originY(r) / kTile;
        const int cols = (r.x1 - r.x0 + 1) * kCellCols, rows = (r.y1 - r.y0 + 1) * kCellRows;
        std::vector<std::pair<int, int>> out;
        for (int c = 1; c < cols - 1; c += 3)
            for (int row = 3; row < rows; ++row) {
                auto solid = [&](int cc, int rr) { return world.solid[world.at(c0 + cc, r0 + rr)] != 0; };
                if (!solid(c, row) || solid(c, row - 1) || solid(c, row - 2) || solid(c, row - 3)) continue;
                const double x = (c0 + c) * kTile, y = (r0 + row) * kTile;
                const Box room{x - kTile, y - 3 * kTile, x + 2 * kTile, y + kTile};
                bool clear = true;
                for (const PlacedActor& a : world.actors) clear = clear && (a.role == Role::None || !room.overlaps(a.box));
                if (clear) out.emplace_back(c, row);
            }
        return out;
    }

    platform::HeadlessBackend* headless = nullptr;
    World world;
};

std::string names(const std::set<int>& rooms) {
    std::string out;
    for (int i : rooms)
        if (i >= 0) out += std::string(out.empty() ? "" : ", ") + kRooms[i].name;
    return out;
}

}  // namespace

TEST_F(RoomsTest, EveryOpeningLeadsIntoTheRoomBeyondIt) {
    // Side openings into the neighbour's opening on the same rows, floor holes into the room
    // below's open ceiling; a ceiling is open only under such a hole.
    for (size_t i = 0; i < std::size(kRooms); ++i) {
        const Room& r = kRooms[i];
        SCOPED_TRACE(r.name);
        const int c0 = World::originX(r) / kTile, r0 = World::originY(r) / kTile;
        const int c1 = c0 + (r.x1 - r.x0 + 1) * kCellCols - 1, r1 = r0 + (r.y1 - r.y0 + 1) * kCellRows - 1;
        auto open = [&](int c, int row) { return world.inside(c, row) && world.room[world.at(c, row)] >= 0 && !world.solid[world.at(c, row)]; };
        for (int row = r0; row <= r1; ++row) {
            EXPECT_TRUE(!open(c0, row) || open(c0 - 1, row)) << "left edge, row " << row - r0 << " leads nowhere";
            EXPECT_TRUE(!open(c1, row) || open(c1 + 1, row)) << "right edge, row " << row - r0 << " leads nowhere";
        }
        for (int c = c0; c <= c1; ++c) {
            EXPECT_TRUE(!open(c, r1) || open(c, r1 + 1)) << "floor, column " << c - c0 << " leads nowhere";
            EXPECT_TRUE(!open(c, r0) || open(c, r0 - 1)) << "ceiling, column " << c - c0 << " is open under no hole";
        }
    }
}

TEST_F(RoomsTest, EveryRoomIsPlayableWithTheAbilitiesGivenOnTheWayAndInTheGamesOrder) {
    // Each stage: what the abilities so far must reach, and what must stay out of reach until the
    // next boss has led to its ability.
    Abilities a;
    Reach r = explore(a);
    expectPromisesKept(Stage::FirstJump, r);
    EXPECT_TRUE(r.pickups.count(kHigherJump)) << "reached: " << names(r.rooms);
    for (int arena : kArenas) EXPECT_FALSE(reaches(r, arena)) << "arena " << arena << " before the higher jump";

    a.jump = kJump3;
    r = explore(a);
    expectPromisesKept(Stage::HigherJump, r);
    EXPECT_TRUE(reaches(r, kArenas[0])) << "reached: " << names(r.rooms);
    for (int k = 1; k < 4; ++k) EXPECT_FALSE(reaches(r, kArenas[k])) << "arena " << k + 1 << " before the first boss";

    a.bossesBeaten = 1;
    r = explore(a);
    expectPromisesKept(Stage::FirstBoss, r);
    EXPECT_TRUE(r.pickups.count(kDash)) << "reached: " << names(r.rooms);
    for (int k = 1; k < 4; ++k) EXPECT_FALSE(reaches(r, kArenas[k])) << "arena " << k + 1 << " without the dash";
    a.dash = 1;
    r = explore(a);
    expectPromisesKept(Stage::Dash, r);
    EXPECT_TRUE(reaches(r, kArenas[1])) << "reached: " << names(r.rooms);
    for (int k = 2; k < 4; ++k) EXPECT_FALSE(reaches(r, kArenas[k])) << "arena " << k + 1 << " before the second boss";

    a.bossesBeaten = 2;
    r = explore(a);
    expectPromisesKept(Stage::SecondBoss, r);
    EXPECT_TRUE(r.pickups.count(kDoubleJump)) << "reached: " << names(r.rooms);
    for (int k = 2; k < 4; ++k) EXPECT_FALSE(reaches(r, kArenas[k])) << "arena " << k + 1 << " without the double jump";
    a.doubleJump = true;
    r = explore(a);
    expectPromisesKept(Stage::DoubleJump, r);
    EXPECT_TRUE(reaches(r, kArenas[2])) << "reached: " << names(r.rooms);
    EXPECT_FALSE(reaches(r, kArenas[3])) << "the final arena before the third boss";

    a.bossesBeaten = 3;
    r = explore(a);
    expectPromisesKept(Stage::ThirdBoss, r);
    EXPECT_TRUE(r.pickups.count(kSuperDash)) << "reached: " << names(r.rooms);
    EXPECT_FALSE(reaches(r, kArenas[3])) << "the final arena without the super dash";
    a.dash = 2;
    r = explore(a);
    expectPromisesKept(Stage::SuperDash, r);
    EXPECT_TRUE(reaches(r, kArenas[3])) << "reached: " << names(r.rooms);

    // By the end every room and every pick-up is within reach.
    a.bossesBeaten = 4;
    r = explore(a);
    expectPromisesKept(Stage::AllBosses, r);
    std::set<int> missing;
    for (size_t i = 0; i < std::size(kRooms); ++i)
        if (!r.rooms.count(int(i))) missing.insert(int(i));
    EXPECT_TRUE(missing.empty()) << "never reached: " << names(missing);
    for (int type : {kHeart, kRapidFire}) EXPECT_TRUE(r.pickups.count(type)) << "pick-up " << type;
    int hearts = 0;
    for (const PlacedActor& p : world.actors) hearts += p.type == kHeart;
    EXPECT_EQ(hearts, 4) << "the four extra hearts";
}

TEST_F(RoomsTest, WhatRestsOnTheGroundInItsPictureStandsOnASolidCell) {
    int standing = 0;
    for (const PlacedActor& a : world.actors) {
        if (!standsInItsPicture(a.type)) continue;
        ++standing;
        const Room& room = kRooms[size_t(a.room)];
        const int c = int(std::floor((a.box.x0 + a.box.x1) / 2 / kTile)), row = int(std::floor(a.box.y1 / kTile));
        const bool onACell = std::fmod(a.box.y1, kTile) == 0 && world.inside(c, row) && world.solid[world.at(c, row)];
        EXPECT_TRUE(onACell) << "actor type " << a.type << " in " << room.name << " hangs over column "
                             << c - World::originX(room) / kTile << ", row " << row - World::originY(room) / kTile;
    }
    EXPECT_GT(standing, 0);
}

TEST_F(RoomsTest, TheStartHasAFloorUnderThePlayersFirstSpotAndNoPlayerIsPlaced) {
    for (const PlacedActor& a : world.actors) EXPECT_NE(a.type, 1) << "a player placed in " << kRooms[a.room].name;
    // A new game puts the player at (120, 360) of Start Zone; the floor is right below.
    const int c = (World::originX(kRooms[0]) + 120 + int(kBoxX + kBoxW / 2)) / kTile;
    int row = (World::originY(kRooms[0]) + 360 + int(kBoxY + kBoxH)) / kTile;
    while (!world.solid[world.at(c, row)]) ++row;
    EXPECT_LT(row * kTile - (World::originY(kRooms[0]) + 360 + kBoxY + kBoxH), 2 * kTile) << "a short drop";
}

TEST_F(RoomsTest, ABodyDroppedWhereAPlayerStandsComesToRestOnTheFloor) {
    // A small cube (a box body of the blocks' group, which meets the terrain) dropped half a tile
    // above each spot rests on the floor there: the outlines hold everything, with no gaps at
    // seams, in every room.
    auto cube = plindex::Script::getActorType(10);
    ASSERT_TRUE(cube);
    for (size_t i = 0; i < std::size(kRooms); ++i) {
        const Room& r = kRooms[i];
        SCOPED_TRACE(r.name);
        Engine& e = enter(r.id);
        ASSERT_TRUE(e.scene && e.scene->ID == r.id);
        ASSERT_TRUE(e.physicsBridge.world) << "a physics room";
        std::vector<std::pair<core::Ref<plindex::Actor>, int>> dropped;
        for (auto [c, row] : standingSpots(i)) {
            auto a = plindex::Script::createRecycledActor(cube, c * kTile, row * kTile - kTile - 8, plindex::Script::MIDDLE);
            ASSERT_TRUE(a);
            a->makeAlwaysSimulate(true);  // off screen too
            dropped.emplace_back(a, row);
        }
        ASSERT_FALSE(dropped.empty());
        for (int f = 0; f < 90; ++f) frame();
        int resting = 0;
        for (auto& [a, row] : dropped) {
            const double bottom = a->getY(false) + kTile;
            if (std::abs(bottom - row * kTile) < 1.5 && std::abs(a->getYVelocity()) < 0.05) ++resting;
            else ADD_FAILURE() << "the body dropped at column " << a->getX(false) / kTile << " over row " << row
                               << " is at y " << a->getY(false) << " moving " << a->getYVelocity();
        }
        EXPECT_EQ(resting, int(dropped.size()));
    }
}

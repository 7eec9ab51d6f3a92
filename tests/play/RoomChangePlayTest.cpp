// Room changes of "Game Functions" as they are played: the player found or spawned when a room
// starts, and the change to the room beyond the left, right or bottom edge, landing in the right
// room at the right place. The player is moved by hand, as a test of the rooms and not of
// walking.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Array.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/DeferredActor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kPlayer = 1;

/// The zone map as the rooms lie: name, scene ID, cells (top-left first).
struct ZoneRoom {
    const char* name;
    int sceneID;
    std::vector<std::pair<int, int>> cells;
};

const std::vector<ZoneRoom>& zone() {
    static const std::vector<ZoneRoom> rooms = {
        {"Start Zone", 23, {{9, 10}}},
        {"Intro to Cubes", 62, {{10, 10}}},
        {"First Tower", 24, {{11, 8}, {11, 9}, {11, 10}, {11, 11}}},
        {"Push Blocks", 25, {{9, 9}, {10, 9}}},
        {"Jump Power", 26, {{8, 9}}},
        {"Intro to Spiky", 27, {{12, 8}, {13, 8}}},
        {"Boss 1 Save", 28, {{14, 8}}},
        {"Boss 1 Fight", 29, {{15, 8}}},
        {"Dash Power Room", 30, {{16, 8}}},
        {"Spike Pit 1", 31, {{12, 10}, {13, 10}, {14, 10}}},
        {"Extra Heart 1", 32, {{15, 10}}},
        {"Spike Pit 2", 33, {{12, 9}}},
        {"Simon Says 1", 34, {{13, 9}}},
        {"Spinner Room 1", 35, {{14, 9}, {15, 9}}},
        {"Boss 2 Save", 36, {{16, 9}}},
        {"Drop Down", 37, {{16, 10}}},
        {"Boss 2 Fight", 38, {{13, 11}, {14, 11}, {15, 11}, {16, 11}, {17, 11}}},
        {"Double Jump Room", 39, {{12, 11}}},
        {"Push More Blocks", 56, {{9, 8}, {10, 8}}},
        {"More Cubes", 57, {{7, 8}, {8, 8}}},
        {"Rapid Fire Room", 58, {{6, 8}}},
        {"Going Deeper", 40, {{10, 11}, {10, 12}}},
        {"Simon Says 2", 41, {{9, 12}}},
        {"Crush Room 1", 61, {{8, 12}}},
        {"Extra Heart 2", 42, {{7, 12}}},
        {"Spike Pit 3", 43, {{11, 12}, {12, 12}, {13, 12}}},
        {"Second Tower", 44, {{14, 12}, {14, 13}, {14, 14}}},
        {"Crush Room 2", 59, {{13, 14}}},
        {"Spike Pit 4", 60, {{12, 14}}},
        {"Extra Heart 4", 63, {{11, 14}}},
        {"Arrow Room 1", 45, {{15, 14}, {16, 14}}},
        {"Spinner Room 2", 46, {{17, 14}, {18, 14}}},
        {"Boss 3 Save", 47, {{19, 14}}},
        {"Boss 3 Fight", 48, {{20, 14}}},
        {"Super Dash Room", 50, {{21, 14}}},
        {"Arrow Room 2", 51, {{15, 12}, {16, 12}}},
        {"Simon Says 3", 52, {{17, 12}}},
        {"Final Gauntlet", 53, {{18, 12}, {19, 12}}},
        {"Final Save", 54, {{20, 12}}},
        {"Final Fight", 55, {{21, 12}}},
    };
    return rooms;
}

const ZoneRoom* roomAt(int x, int y) {
    for (const ZoneRoom& r : zone())
        for (const auto& [cx, cy] : r.cells)
            if (cx == x && cy == y) return &r;
    return nullptr;
}

const ZoneRoom& roomByScene(int sceneID) {
    for (const ZoneRoom& r : zone())
        if (r.sceneID == sceneID) return r;
    throw std::runtime_error("no room of scene " + std::to_string(sceneID));
}

/// The player, live in the running scene.
core::Ref<plindex::Actor> player(GameHarness& h) {
    return h.actorOfType(kPlayer);
}

/// Puts a player into the running room, as the room's own start would find it.
core::Ref<plindex::Actor> addPlayer(double x, double y) {
    Script::createRecycledActor(Script::getActorType(kPlayer), x, y, Script::MIDDLE);
    return Script::getLastCreatedActor();
}

/// Places the player's frame with its top-left corner at (x, y), at rest.
void place(const core::Ref<plindex::Actor>& a, double x, double y) {
    a->setX(x, true);
    a->setY(y, true);
    a->setXVelocity(0);
    a->setYVelocity(0);
}

/// The actors queued for the next scene.
std::vector<core::Ref<plindex::DeferredActor>> queued(GameHarness& h) {
    std::vector<core::Ref<plindex::DeferredActor>> out;
    for (const core::Value& v : h.engine().actorsToCreateInNextScene->items)
        if (auto d = v.as<plindex::DeferredActor>()) out.push_back(d);
    return out;
}

/// The game in a room with a player in it, found by the room at its next step.
void startIn(GameHarness& h, int sceneID) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(sceneID));
    addPlayer(100, 100);
    h.step();
    ASSERT_TRUE(player(h));
}

enum class Exit { Left, Right, Down };

const char* exitName(Exit e) {
    return e == Exit::Left ? "left" : e == Exit::Right ? "right" : "down";
}

/// One way out of a room: the cell the player leaves from and the edge it crosses.
struct Move {
    int column, row;
    Exit exit;
    const ZoneRoom* next;
};

/// Every way out of a room: the left edge of its first column, the right edge of its last and
/// the bottom of its lowest row, wherever another room lies beyond.
std::vector<Move> movesOutOf(const ZoneRoom& here) {
    int minX = 1000, maxX = -1, maxY = -1;
    for (const auto& [cx, cy] : here.cells)
        minX = std::min(minX, cx), maxX = std::max(maxX, cx), maxY = std::max(maxY, cy);
    std::vector<Move> moves;
    for (const auto& [cx, cy] : here.cells) {
        if (cx == minX)
            if (const ZoneRoom* r = roomAt(cx - 1, cy)) moves.push_back({cx, cy, Exit::Left, r});
        if (cx == maxX)
            if (const ZoneRoom* r = roomAt(cx + 1, cy)) moves.push_back({cx, cy, Exit::Right, r});
        if (cy == maxY)
            if (const ZoneRoom* r = roomAt(cx, cy + 1)) moves.push_back({cx, cy, Exit::Down, r});
    }
    return moves;
}

/// Where the player is put beyond the edge, and where the next room must create it.
struct Crossing {
    double left, top;  ///< the player's frame, beyond the edge
    double entryX, entryY;
};

/// The crossing of a move with the player 120 pixels into its cell along the edge, the entry
/// worked out from the cells of both rooms.
Crossing crossing(const ZoneRoom& here, const Move& m, double width) {
    const int x0 = here.cells[0].first, y0 = here.cells[0].second;
    int maxX = x0, maxY = y0;
    for (const auto& [cx, cy] : here.cells) maxX = std::max(maxX, cx), maxY = std::max(maxY, cy);
    const int x1 = m.next->cells[0].first, y1 = m.next->cells[0].second;
    int nextMaxX = x1;
    for (const auto& [cx, cy] : m.next->cells) nextMaxX = std::max(nextMaxX, cx);
    Crossing c{};
    if (m.exit == Exit::Down) {
        c.left = (m.column - x0) * 640.0 + 120;
        c.top = (maxY - y0 + 1) * 480.0 + 2;
        c.entryX = 120 + (m.column - x1) * 640.0;
        c.entryY = -6;
    } else {
        c.top = (m.row - y0) * 480.0 + 120;
        c.left = m.exit == Exit::Left ? 1 - width / 2 : (maxX - x0 + 1) * 640.0 - 1 - width / 2;
        c.entryX = m.exit == Exit::Left ? (nextMaxX - x1 + 1) * 640.0 - width + 6 : -6;
        c.entryY = 120 + (m.row - y1) * 480.0;
    }
    return c;
}

}  // namespace

// The worked examples in numbers: Intro to Cubes to the right enters First Tower at x -6 and y
// (top y rem 480) + 960; First Tower's third cell to the left enters Intro to Cubes at 646 -
// width; falling out of Drop Down enters Boss 2 Fight at (left x rem 640) + 1920, y -6; the left
// of "Final Fight" with three bosses beaten is an ordinary change into "Final Save".
TEST(RoomChangePlay, TheWorkedExamplesLandInTheRightRoomAtTheEntryPosition) {
    struct Case {
        int from;
        double left, top;  // the player's frame, beyond the edge
        int to;
        double entryX;  // NaN: 646 - width
        double entryY;
    };
    const double byWidth = std::nan("");
    const Case cases[] = {
        {62, 630, 300, 24, -6, 300 + 960},
        {24, -10, 1000, 62, byWidth, 40},
        {37, 200, 490, 38, 200 + 1920, -6},
        {55, -10, 250, 54, byWidth, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(roomByScene(c.from).name);
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(startIn(h, c.from));
        h.setAttribute("Bosses Killed", core::Value(3));
        const core::Ref<plindex::Actor> p = player(h);
        const double width = p->getWidth();
        place(p, c.left, c.top);
        h.step();
        const auto q = queued(h);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0]->type, Script::getActorType(kPlayer));
        EXPECT_EQ(q[0]->x, std::isnan(c.entryX) ? 646 - width : c.entryX);
        EXPECT_EQ(q[0]->y, c.entryY);
        EXPECT_EQ(q[0]->layer, Script::MIDDLE);
        EXPECT_EQ(Script::getValueForScene("Game Functions", "Transitioning"), core::Value(true));
        ASSERT_TRUE(h.waitForScene(c.to, 50));
        EXPECT_EQ(h.actorsOfType(kPlayer).size(), 1u) << "the queued player, found and not spawned again";
    }
}

// With the four bosses beaten the left of "Final Fight" leads to the game-end screen through 1 s
// fades, queuing no player and leaving the room's change flag down.
TEST(RoomChangePlay, TheLeftOfTheFinalFightEndsTheGameOnceFourBossesAreBeaten) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(startIn(h, 55));
    h.setAttribute("Bosses Killed", core::Value(4));
    place(player(h), -10, 250);
    h.step();
    EXPECT_TRUE(queued(h).empty());
    EXPECT_EQ(Script::getValueForScene("Game Functions", "Transitioning"), core::Value(false));
    EXPECT_TRUE(h.engine().isTransitioning());
    h.step(60);
    EXPECT_EQ(h.sceneID(), 55) << "still fading out after 0.6 s";
    EXPECT_TRUE(h.waitForScene(64, 200));
}

// A player beyond the left edge and below the bottom in one step changes room once: the side
// wins, one player is queued. Beyond an edge with no room behind it nothing changes, and the
// test repeats in the next steps.
TEST(RoomChangePlay, OneRoomChangePerStepAndNoneWhereNoRoomLiesBeyond) {
    {
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(startIn(h, 24));
        // First Tower's bottom cell: Going Deeper's lower cell to the left (the centre is already
        // in the row below), Spike Pit 3 below.
        place(player(h), -10, 1925);
        h.step();
        ASSERT_EQ(queued(h).size(), 1u);
        EXPECT_TRUE(h.waitForScene(40, 50));
        EXPECT_EQ(h.actorsOfType(kPlayer).size(), 1u);
    }
    {
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(startIn(h, 23));
        place(player(h), -10, 300);  // Start Zone's left: 8-10 belongs to no room
        h.step(3);
        EXPECT_TRUE(queued(h).empty());
        EXPECT_EQ(Script::getValueForScene("Game Functions", "Transitioning"), core::Value(false));
        place(player(h), 630, 300);  // its right: Intro to Cubes
        h.step();
        EXPECT_EQ(queued(h).size(), 1u);
        EXPECT_TRUE(h.waitForScene(62, 50));
    }
}

// A room without a player finds the one already there, else spawns one from "Save Location":
// a new game in "Start Zone" at (120, 360), a continued game at the saved place moved by (5, 10),
// any other room with no saved place makes none and runs nothing else of its step (the clock
// stands still). A saved place that is no usable save: LoadingScenesPlayTest.
TEST(RoomChangePlay, TheRoomFindsOrSpawnsItsPlayer) {
    struct Case {
        int scene;
        const char* saveLocation;
        bool spawns;
        double x, y;
    };
    const Case cases[] = {
        {23, "", true, 120, 360},
        {26, "Boss 1 Save-300-200", true, 305, 210},
        {26, "", false, 0, 0},
        {26, nullptr, false, 0, 0},  // no "Save Location" at all: no save either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + " " + (c.saveLocation ? "\"" + std::string(c.saveLocation) + "\"" : "absent"));
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(h.start());
        h.setAttribute("Save Location", c.saveLocation ? core::Value(c.saveLocation) : core::Value());
        ASSERT_TRUE(h.enterScene(c.scene));
        h.step();
        const auto players = h.actorsOfType(kPlayer);
        const double clock = scripts::Design_19_19_GlobalCustomBlocks::gameTime;
        if (!c.spawns) {
            EXPECT_TRUE(players.empty());
            EXPECT_EQ(clock, 0);
            continue;
        }
        ASSERT_EQ(players.size(), 1u);
        EXPECT_EQ(Script::getValueForScene("Game Functions", "Player").object(), players[0]);
        EXPECT_EQ(players[0]->getX(false), c.x);
        EXPECT_NEAR(players[0]->getY(false), c.y, 2) << "it has fallen for a step or two at most";
        EXPECT_GT(clock, 0);
        h.step();
        EXPECT_EQ(h.actorsOfType(kPlayer).size(), 1u) << "one spawn, then the room keeps it";
    }
}

// The whole zone map walked from a new game in "Start Zone": room after room, the player is
// carried across an edge towards the nearest room not yet seen; each change lands in the room the
// map puts beyond that edge, with the player queued at the entry worked out from the two rooms'
// cells, until all forty rooms have been entered.
TEST(RoomChangePlay, WalkingTheZoneMapVisitsAllFortyRooms) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    h.setAttribute("Save Location", core::Value(""));
    ASSERT_TRUE(h.enterScene(23));
    h.step();
    std::set<std::string> seen = {"Start Zone"};
    const ZoneRoom* here = &roomByScene(23);
    std::string route = here->name;
    while (seen.size() < zone().size()) {
        // The first move of a shortest way to a room not seen yet.
        std::map<const ZoneRoom*, Move> firstMove;
        std::deque<const ZoneRoom*> open = {here};
        std::set<const ZoneRoom*> reached = {here};
        const Move* take = nullptr;
        while (!open.empty() && !take) {
            const ZoneRoom* r = open.front();
            open.pop_front();
            for (const Move& m : movesOutOf(*r)) {
                if (!reached.insert(m.next).second) continue;
                firstMove[m.next] = r == here ? m : firstMove[r];
                if (!seen.count(m.next->name)) {
                    take = &firstMove[m.next];
                    break;
                }
                open.push_back(m.next);
            }
        }
        ASSERT_TRUE(take) << "no way on from " << here->name << " after " << route;
        const Move m = *take;
        SCOPED_TRACE(std::string(here->name) + " " + exitName(m.exit) + " from cell " +
                     std::to_string(m.column) + "-" + std::to_string(m.row));
        const core::Ref<plindex::Actor> p = player(h);
        ASSERT_TRUE(p);
        const Crossing c = crossing(*here, m, p->getWidth());
        place(p, c.left, c.top);
        h.step();
        const auto q = queued(h);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0]->x, c.entryX);
        EXPECT_EQ(q[0]->y, c.entryY);
        ASSERT_TRUE(h.waitForScene(m.next->sceneID, 50)) << "in " << h.sceneName();
        ASSERT_EQ(h.actorsOfType(kPlayer).size(), 1u);
        here = m.next;
        seen.insert(here->name);
        route += std::string(" > ") + here->name;
    }
    EXPECT_EQ(seen.size(), 40u);
}

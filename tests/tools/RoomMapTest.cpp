// Room maps: the legend's letters, the refusals that name file and line, and the outlines made
// of the solid cells.
#include <gtest/gtest.h>

#include <algorithm>

#include "../../tools/contentc/RoomMap.h"

using namespace contentc;

namespace {

// Parses the legend anew on each call. The letters cover each kind the tests place: an empty cell,
// a solid tile, a tile without collision, an actor and a region.
Legend legend() {
    auto tree = parseTextTree(R"(legend
  empty ch=.
  tile ch=# tile=1
  tile ch=: tile=0
  actor ch=D type=96
  region ch=r name=Exit
)",
                              "legend.vc");
    // The map pairs each tile id of the set with whether it has a collision shape: tile 0 has
    // none, tile 1 has one.
    return Legend::read(*tree->children[0], {{0, false}, {1, true}});
}

// Returns the message of the ContentError, or "accepted" when the map is read.
std::string refusal(const std::string& text, int cols, int rows) {
    try {
        readRoomMap(text, "rooms/cave.vc", legend(), cols, rows);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

}  // namespace

TEST(RoomMap, LettersPlaceTilesActorsAndRegions) {
    // The note and the blank line are not map rows, which leaves ".D.r" and ":##r" for the 4 x 2
    // room.
    const RoomMap map = readRoomMap("; a note\n.D.r\n\n:##r\n", "rooms/cave.vc", legend(), 4, 2);
    // Tiles are stored row by row, with -1 for no tile. Cells holding an actor or region letter
    // also get -1, as those letters place no tile.
    EXPECT_EQ(map.tiles, (std::vector<int>{-1, -1, -1, -1, 0, 1, 1, -1}));
    EXPECT_FALSE(map.isSolid(0, 1)) << "a tile without a collision shape";
    EXPECT_TRUE(map.isSolid(1, 1));
    ASSERT_EQ(map.actors.size(), 1u);
    EXPECT_EQ(map.actors[0].type, 96);
    EXPECT_EQ(map.actors[0].col, 1);
    EXPECT_EQ(map.actors[0].row, 0);
    ASSERT_EQ(map.regions.size(), 1u);
    EXPECT_EQ(map.regions[0].name, "Exit");
    EXPECT_EQ(map.regions[0].col0, 3);
    // The letter r stands at column 3 in both rows, giving one region whose last row is 1 and not
    // two regions.
    EXPECT_EQ(map.regions[0].row1, 1) << "every cell of the letter in one box";
}

TEST(RoomMap, FaultsAreRefusedWithFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"; note\n..\n.Q\n", "rooms/cave.vc:3: unknown letter 'Q' in column 2"},
        {"..\n...\n", "rooms/cave.vc:2: a map row is 2 characters wide, this one 3"},
        {"..\n..\n..\n", "rooms/cave.vc:3: the map has more than its 2 rows"},
        {"..\n", "rooms/cave.vc:1: the map has 1 rows, the room needs 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.text, 2, 2), c.message) << c.text;
}

TEST(RoomMap, LegendFaultsAreRefusedWithFileAndLine) {
    // The set here holds tile 1 only, so tile 9 is missing from it.
    auto read = [](const std::string& text) -> std::string {
        try {
            auto tree = parseTextTree(text, "legend.vc");
            Legend::read(*tree->children[0], {{1, true}});
        } catch (const ContentError& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_EQ(read("legend\n  tile ch=# tile=1\n  tile ch=# tile=1\n"), "legend.vc:3: tile: letter '#' is defined twice");
    EXPECT_EQ(read("legend\n  tile ch=x tile=9\n"), "legend.vc:2: tile: tile 9 is not in tile set 0");
    EXPECT_EQ(read("legend\n  actor ch=x\n"), "legend.vc:2: actor needs an actor type");
}

// Corners are in pixels at 16 per cell. With y pointing down, an outside loop runs clockwise and a
// hole the other way, so the solid side is always on the right of the direction of travel. Corners
// within a straight run are dropped: a floor of three cells has four corners, from x 0 to 48.
TEST(RoomMap, OutlinesMergeStraightRunsAndCloseEveryBoundary) {
    struct Case {
        const char* name;
        const char* text;
        int cols, rows;
        std::vector<Outline> outlines;
    } cases[] = {
        {"a floor of three cells is one box", "...\n###\n", 3, 2, {{{0, 16}, {48, 16}, {48, 32}, {0, 32}}}},
        {"a step keeps its corners",
         "..#\n###\n",
         3,
         2,
         {{{32, 0}, {48, 0}, {48, 32}, {0, 32}, {0, 16}, {32, 16}}}},
        {"walls round a hollow: the outside and the hole",
         "###\n#.#\n###\n",
         3,
         3,
         {{{0, 0}, {48, 0}, {48, 48}, {0, 48}}, {{16, 16}, {16, 32}, {32, 32}, {32, 16}}}},
        {"cells touching at a corner keep loops of their own",
         "#.\n.#\n",
         2,
         2,
         {{{0, 0}, {16, 0}, {16, 16}, {0, 16}}, {{16, 16}, {32, 16}, {32, 32}, {16, 32}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = solidOutlines(readRoomMap(c.text, "rooms/cave.vc", legend(), c.cols, c.rows), 16, 16);
        ASSERT_EQ(got.size(), c.outlines.size());
        // The order of the loops is part of the expectation; only the starting corner of each is
        // free.
        for (size_t i = 0; i < got.size(); ++i) {
            // The same loop from whichever corner it starts.
            auto want = c.outlines[i];
            auto at = std::find(want.begin(), want.end(), got[i].front());
            // If the first corner found is not in the wanted loop, no rotation could make them
            // equal.
            ASSERT_NE(at, want.end());
            // Brings the shared corner to the front. The direction is not changed, so a loop wound
            // the wrong way still fails.
            std::rotate(want.begin(), at, want.end());
            EXPECT_EQ(got[i], want) << "loop " << i;
        }
    }
}

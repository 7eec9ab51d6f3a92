/*
 * Keeps a constant table of rooms, each with an id, a name and the rectangle of grid cells it
 * covers, and no functions. Both ends of a rectangle are inclusive, so a room is x1 - x0 + 1 cells
 * wide and y1 - y0 + 1 cells high.
 */
#pragma once
// The zone map: the forty rooms of the game on cells of 640 x 480 pixels.

namespace zonemap {

// The table fills this aggregate by position, so the order of the fields must match the order
// within its rows.
struct Room {
    int id;
    const char* name;
    int x0, y0, x1, y1;  ///< first and last cell column and row
};

// The rows are not sorted by id (62 comes second) and 49 is absent, so look an id up by searching,
// not by index. No two rooms share a cell. First Tower, 11, 8 to 11, 11, is one cell wide and four
// high.
inline const Room kRooms[] = {
    {23, "Start Zone", 9, 10, 9, 10},        {62, "Intro to Cubes", 10, 10, 10, 10},
    {24, "First Tower", 11, 8, 11, 11},      {25, "Push Blocks", 9, 9, 10, 9},
    {26, "Jump Power", 8, 9, 8, 9},          {27, "Intro to Spiky", 12, 8, 13, 8},
    {28, "Boss 1 Save", 14, 8, 14, 8},       {29, "Boss 1 Fight", 15, 8, 15, 8},
    {30, "Dash Power Room", 16, 8, 16, 8},   {31, "Spike Pit 1", 12, 10, 14, 10},
    {32, "Extra Heart 1", 15, 10, 15, 10},   {33, "Spike Pit 2", 12, 9, 12, 9},
    {34, "Simon Says 1", 13, 9, 13, 9},      {35, "Spinner Room 1", 14, 9, 15, 9},
    {36, "Boss 2 Save", 16, 9, 16, 9},       {37, "Drop Down", 16, 10, 16, 10},
    {38, "Boss 2 Fight", 13, 11, 17, 11},    {39, "Double Jump Room", 12, 11, 12, 11},
    {56, "Push More Blocks", 9, 8, 10, 8},   {57, "More Cubes", 7, 8, 8, 8},
    {58, "Rapid Fire Room", 6, 8, 6, 8},     {40, "Going Deeper", 10, 11, 10, 12},
    {41, "Simon Says 2", 9, 12, 9, 12},      {61, "Crush Room 1", 8, 12, 8, 12},
    {42, "Extra Heart 2", 7, 12, 7, 12},     {43, "Spike Pit 3", 11, 12, 13, 12},
    {44, "Second Tower", 14, 12, 14, 14},    {59, "Crush Room 2", 13, 14, 13, 14},
    {60, "Spike Pit 4", 12, 14, 12, 14},     {63, "Extra Heart 4", 11, 14, 11, 14},
    {45, "Arrow Room 1", 15, 14, 16, 14},    {46, "Spinner Room 2", 17, 14, 18, 14},
    {47, "Boss 3 Save", 19, 14, 19, 14},     {48, "Boss 3 Fight", 20, 14, 20, 14},
    {50, "Super Dash Room", 21, 14, 21, 14}, {51, "Arrow Room 2", 15, 12, 16, 12},
    {52, "Simon Says 3", 17, 12, 17, 12},    {53, "Final Gauntlet", 18, 12, 19, 12},
    {54, "Final Save", 20, 12, 20, 12},      {55, "Final Fight", 21, 12, 21, 12},
};

}  // namespace zonemap

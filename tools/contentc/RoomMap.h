#pragma once
// Rooms authored as readable maps: one character a tile, letters placing actors and regions.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TextTree.h"

namespace contentc {

/// What one character of a room map stands for (content/rooms/legend.vc).
struct LegendEntry {
    enum class Kind { Empty, Tile, Actor, Region };
    Kind kind = Kind::Empty;
    int tile = -1;         ///< the tile of tile set 0 drawn in the cell; -1 none
    bool solid = false;    ///< the tile has a collision shape: it joins the room's outlines
    int type = -1;         ///< actor type placed with its bottom-left corner at the cell's
    std::string name;      ///< region name; all cells of one region letter make one box
};

/// The letters of every room map.
struct Legend {
    std::map<char, LegendEntry> entries;
    /// Reads the legend's root element; `tileSolid` tells whether a tile of tile set 0 has a
    /// collision shape (tiles the tile set lacks are refused).
    static Legend read(const Node& root, const std::map<int, bool>& tileSolid);
};

/// An actor that a room map places: its type and the cell of its letter.
struct MapActor {
    int type = -1;
    int col = 0, row = 0;
};

/// A region of a room map: the box (in cells) that its letter's cells span.
struct MapRegion {
    std::string name;
    int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
};

/// A room map read against the legend: a tile per cell (-1 empty), which cells are solid, and
/// the actors and regions its letters place.
struct RoomMap {
    int cols = 0, rows = 0;
    std::vector<int> tiles;
    std::vector<char> solid;
    std::vector<MapActor> actors;
    std::vector<MapRegion> regions;
    bool isSolid(int c, int r) const { return c >= 0 && r >= 0 && c < cols && r < rows && solid[size_t(r * cols + c)]; }
};

/// Reads a room map file: `cols` characters on each of `rows` map lines; lines beginning with
/// ";" and empty lines are comments. Throws a `ContentError` naming the file and line for an
/// unknown letter, a line of the wrong width and a wrong number of lines.
RoomMap readRoomMap(const std::string& text, const std::string& file, const Legend& legend, int cols, int rows);

/// A closed outline in pixels, one vertex per corner.
using Outline = std::vector<std::pair<int, int>>;

/// The outlines of the map's solid cells: one closed loop per boundary (outer edges and holes),
/// each straight run of boundary merged into one edge, so a body slides along a floor without
/// meeting a seam. Cells that touch only at a corner get loops of their own.
std::vector<Outline> solidOutlines(const RoomMap& map, int tileW, int tileH);

}  // namespace contentc

/*
 * Turns the text of a drawn room into cell grids, placed actors, region boxes and pixel outlines.
 * Legend::read first builds the table of letters, readRoomMap looks up each character in it and
 * fills a RoomMap whose `tiles` and `solid` share one row-major index, and solidOutlines then
 * walks the borders of the solid cells. Nothing is kept between calls, so the caller holds the
 * Legend and passes it on. Bad input ends in a ContentError rather than a partly filled result.
 */
#include "RoomMap.h"

#include <set>

namespace contentc {

namespace {

std::string quoted(char c) {
    return std::string("'") + c + "'";
}

}  // namespace

Legend Legend::read(const Node& root, const std::map<int, bool>& tileSolid) {
    Legend legend;
    for (auto& n : root.children) {
        const std::string& ch = n->at("ch");
        // A ';' letter in the first column would make readRoomMap skip the whole row as a comment,
        // so it is refused here.
        if (ch.size() != 1 || ch[0] == ' ' || ch[0] == ';')
            throw ContentError(n->where() + ": ch must be one printable character other than ';'");
        LegendEntry e;
        if (n->name == "empty") {
            e.kind = LegendEntry::Kind::Empty;
        } else if (n->name == "tile") {
            e.kind = LegendEntry::Kind::Tile;
        } else if (n->name == "actor") {
            e.kind = LegendEntry::Kind::Actor;
            // The default of -1 makes a missing type fail the same test as a negative one.
            e.type = int(n->num("type", -1));
            if (e.type < 0) throw ContentError(n->where() + " needs an actor type");
        } else if (n->name == "region") {
            e.kind = LegendEntry::Kind::Region;
            e.name = n->at("name");
        } else {
            throw ContentError(n->where() + ": a legend entry is empty, tile, actor or region");
        }
        // A tile drawn in the cell: the tile itself, or the one an actor or region stands on.
        e.tile = int(n->num("tile", -1));
        // This runs for all four kinds, so an actor or region letter whose tile has a collision
        // shape also makes its cell solid.
        if (e.tile >= 0) {
            auto it = tileSolid.find(e.tile);
            if (it == tileSolid.end())
                throw ContentError(n->where() + ": tile " + std::to_string(e.tile) + " is not in tile set 0");
            e.solid = it->second;
        } else if (e.kind == LegendEntry::Kind::Tile) {
            throw ContentError(n->where() + " needs a tile");
        }
        // emplace keeps the first entry and reports false for a repeated letter, which is how
        // duplicates are found.
        if (!legend.entries.emplace(ch[0], e).second)
            throw ContentError(n->where() + ": letter " + quoted(ch[0]) + " is defined twice");
    }
    return legend;
}

RoomMap readRoomMap(const std::string& text, const std::string& file, const Legend& legend, int cols, int rows) {
    RoomMap map;
    map.cols = cols;
    map.rows = rows;
    // Both grids get their full size up front, so the loop below can write by index.
    map.tiles.assign(size_t(cols) * size_t(rows), -1);
    map.solid.assign(size_t(cols) * size_t(rows), 0);
    std::map<char, MapRegion> regions;
    std::vector<char> regionOrder;
    size_t pos = 0;
    int line = 0, row = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string s = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        // After a final newline `pos` equals the text size, so no extra empty line is read.
        pos = nl == std::string::npos ? text.size() : nl + 1;
        ++line;
        // The width check counts characters, so the '\r' of a "\r\n" ending has to go first.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (s.empty() || s[0] == ';') continue;
        const std::string where = file + ":" + std::to_string(line) + ": ";
        // Tested before any cell is written: a surplus row would index past the end of both grids.
        if (row >= rows)
            throw ContentError(where + "the map has more than its " + std::to_string(rows) + " rows");
        if (int(s.size()) != cols)
            throw ContentError(where + "a map row is " + std::to_string(cols) + " characters wide, this one " +
                               std::to_string(s.size()));
        for (int c = 0; c < cols; ++c) {
            auto it = legend.entries.find(s[size_t(c)]);
            if (it == legend.entries.end())
                throw ContentError(where + "unknown letter " + quoted(s[size_t(c)]) + " in column " +
                                   std::to_string(c + 1));
            const LegendEntry& e = it->second;
            const size_t i = size_t(row) * size_t(cols) + size_t(c);
            map.tiles[i] = e.tile;
            map.solid[i] = e.solid ? 1 : 0;
            if (e.kind == LegendEntry::Kind::Actor) map.actors.push_back({e.type, c, row});
            if (e.kind == LegendEntry::Kind::Region) {
                // The first cell of a letter creates a one-cell box and later ones stretch it.
                // Cells at (2,1) and (5,3) give columns 2 to 5 and rows 1 to 3, whatever letters
                // lie between them.
                auto [r, added] = regions.try_emplace(s[size_t(c)], MapRegion{e.name, c, row, c, row});
                // `regions` is sorted by letter, so the order of first appearance is kept
                // separately; the result lists regions in that order.
                if (added) regionOrder.push_back(s[size_t(c)]);
                MapRegion& box = r->second;
                box.col0 = std::min(box.col0, c), box.col1 = std::max(box.col1, c);
                box.row0 = std::min(box.row0, row), box.row1 = std::max(box.row1, row);
            }
        }
        ++row;
    }
    // Too many rows were refused inside the loop, so a mismatch here means too few.
    if (row != rows)
        throw ContentError(file + ":" + std::to_string(line) + ": the map has " + std::to_string(row) +
                           " rows, the room needs " + std::to_string(rows));
    for (char k : regionOrder) map.regions.push_back(regions[k]);
    return map;
}

std::vector<Outline> solidOutlines(const RoomMap& map, int tileW, int tileH) {
    using P = std::pair<int, int>;
    // Boundary edges between a solid cell and a non-solid one (or the map's edge), directed so
    // that the solid side is on the right (screen coordinates, y down): clockwise around solid.
    std::multimap<P, P> edges;
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.cols; ++c) {
            // isSolid is false outside the grid, so solid cells on the rim get border edges
            // without a special case.
            if (!map.isSolid(c, r)) continue;
            if (!map.isSolid(c, r - 1)) edges.emplace(P{c, r}, P{c + 1, r});
            if (!map.isSolid(c + 1, r)) edges.emplace(P{c + 1, r}, P{c + 1, r + 1});
            if (!map.isSolid(c, r + 1)) edges.emplace(P{c + 1, r + 1}, P{c, r + 1});
            if (!map.isSolid(c - 1, r)) edges.emplace(P{c, r + 1}, P{c, r});
        }
    std::vector<Outline> out;
    while (!edges.empty()) {
        // Any remaining edge belongs to a loop not yet traced. Each edge is erased once it is
        // walked, so the outer loop ends when all are used.
        auto first = edges.begin();
        const P start = first->first;
        P at = first->second, dir{first->second.first - start.first, first->second.second - start.second};
        edges.erase(first);
        std::vector<P> corners{start};
        while (at != start) {
            // Where two loops meet at a corner, turn right first (towards the solid side), so
            // each loop keeps to its own cells; then straight on, then left.
            const P turns[] = {{-dir.second, dir.first}, dir, {dir.second, -dir.first}};
            auto range = edges.equal_range(at);
            // The end of the range stands for "no edge found yet"; it is still that after the
            // three turns only if the loop cannot continue.
            auto pick = range.second;
            for (const P& t : turns) {
                for (auto it = range.first; it != range.second; ++it)
                    if (it->second == P{at.first + t.first, at.second + t.second}) {
                        pick = it;
                        break;
                    }
                if (pick != range.second) break;
            }
            if (pick == range.second) throw ContentError("a room outline does not close");
            // `next` is copied out because the erase below invalidates `pick`.
            const P next = pick->second, nd{next.first - at.first, next.second - at.second};
            edges.erase(pick);
            // Only a change of direction records a corner. Three solid cells in a row give (0,0),
            // (3,0), (3,1) and (0,1), not eight points.
            if (nd != dir) corners.push_back(at);
            dir = nd;
            at = next;
        }
        // The start may sit in the middle of a straight run: drop it then.
        if (corners.size() > 2) {
            // Compares the slopes of the edges before and after the start by cross-multiplying;
            // equal products mean the three points lie on one line.
            const P &a = corners.back(), &b = corners[0], &c = corners[1];
            if ((b.first - a.first) * (c.second - b.second) == (b.second - a.second) * (c.first - b.first))
                corners.erase(corners.begin());
        }
        Outline loop;
        for (const P& p : corners) loop.emplace_back(p.first * tileW, p.second * tileH);
        out.push_back(std::move(loop));
    }
    return out;
}

}  // namespace contentc

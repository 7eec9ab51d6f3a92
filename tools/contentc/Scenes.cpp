// Scene files from the scene source: the zone map's rooms, drawn as maps or given generated tile
// shells, and the small shell scenes.
#include "Scenes.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "RoomMap.h"

namespace contentc {

namespace {

namespace fs = std::filesystem;

/// A cell of the zone map: column, row.
using Cell = std::pair<int, int>;

// `node` points into the scene tree, which must outlive the Room. The cells form a full rectangle
// once mapRooms has accepted them.
struct Room {
    const Node* node;
    std::vector<Cell> cells;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  ///< first and last cell column and row
};

// An absent attribute reads as 0, so callers that must tell "absent" from 0 use num with another
// default.
int toInt(const Node& n, const std::string& k) {
    return int(n.num(k, 0));
}

// Empty pieces are dropped, so doubled separators do no harm and an empty string gives an empty
// list. Pieces are not trimmed: splitting "a, b" at commas yields " b" with its space.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Splits at the first dash, so "3-12" is column 3, row 12. A missing dash throws inside the try,
// so that it gives the same located message as a number stoi refuses.
Cell parseCell(const Node& n, const std::string& text) {
    auto dash = text.find('-');
    try {
        if (dash == std::string::npos) throw std::invalid_argument(text);
        return {std::stoi(text.substr(0, dash)), std::stoi(text.substr(dash + 1))};
    } catch (const std::exception&) {
        throw ContentError(n.where() + ": cell \"" + text + "\" is not column-row");
    }
}

std::unique_ptr<Node> element(const std::string& name, std::vector<std::pair<std::string, std::string>> attrs) {
    auto n = std::make_unique<Node>();
    n->name = name;
    n->attrs = std::move(attrs);
    return n;
}

// Recursive, because a node owns its children and each needs a new owner. Only the name,
// attributes and children are carried over.
std::unique_ptr<Node> copyOf(const Node& n) {
    auto c = element(n.name, n.attrs);
    for (auto& ch : n.children) c->children.push_back(copyOf(*ch));
    return c;
}

/// The tile grid of one layer: a tile ID per cell, -1 for empty.
struct Grid {
    int cols, rows;
    std::vector<int> cells;
    Grid(int cols, int rows) : cols(cols), rows(rows), cells(size_t(cols) * size_t(rows), -1) {}
    void set(int c, int r, int tile) {
        // Writes outside the grid are dropped, so callers may pass runs that stick out past an
        // edge.
        if (c >= 0 && r >= 0 && c < cols && r < rows) cells[size_t(r) * size_t(cols) + size_t(c)] = tile;
    }
    // Both ends are included, and a run whose end lies before its start writes nothing; column
    // works the same way.
    void row(int r, int c0, int c1, int tile) {
        for (int c = c0; c <= c1; ++c) set(c, r, tile);
    }
    void column(int c, int r0, int r1, int tile) {
        for (int r = r0; r <= r1; ++r) set(c, r, tile);
    }
};

// Writes the highest byte first, in two's complement: 300 in two bytes is 01 2C and -1 is FF FF.
// Bits above the given width are cut off.
void putInt(std::string& out, int64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char(uint64_t(v) >> (8 * i) & 0xFF));
}

/// One block of the tile-layer file: the grid run-length coded in row-major order.
std::string layerBlock(int layerID, int zOrder, int tileset, const Grid& g) {
    std::string block;
    putInt(block, layerID, 4);
    putInt(block, zOrder, 4);
    size_t i = 0;
    while (i < g.cells.size()) {
        // The first comparison is a cell with itself, so a run has at least one cell and the outer
        // loop always advances. The cap of 32767 is the largest positive value of a signed
        // two-byte field; longer runs continue in another record.
        size_t j = i;
        while (j < g.cells.size() && g.cells[j] == g.cells[i] && j - i < 32767) ++j;
        const int tile = g.cells[i];
        putInt(block, 0, 2);
        // Empty cells carry -1 as both tile set and tile. With tile set 2, the cells 5 5 5 -1
        // become the records 0,2,5,3 and 0,-1,-1,1.
        putInt(block, tile < 0 ? -1 : tileset, 2);
        putInt(block, tile, 2);
        putInt(block, int64_t(j - i), 2);
        i = j;
    }
    return block;
}

// Binary mode keeps the bytes as built; text mode could expand a 0x0A byte on Windows.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    if (!out || !(out << bytes)) throw ContentError("cannot write " + p.string());
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw ContentError("cannot read " + p.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Holds the settings of the scene source's root element and what scenes share: the rooms, the cell
// owners and the legend. The root and the inputs are kept by reference and must outlive it. Call
// mapRooms once before shell, which asks `owner` about neighbours.
struct SceneCompiler {
    const Node& root;
    fs::path dataDir;
    const SceneInputs& inputs;
    // The first four are sizes in pixels; `solid` and `ledge` are the tile IDs that shell draws
    // with.
    int tileW, tileH, cellW, cellH, tileset, solid, ledge;
    // Points into `rooms`, so that vector must not grow or be reordered once this is filled.
    std::map<Cell, const Room*> owner;
    std::vector<Room> rooms;
    std::unique_ptr<Node> legendTree;
    Legend legend;
    bool legendRead = false;

    explicit SceneCompiler(const Node& r, fs::path dir, const SceneInputs& in)
        : root(r),
          dataDir(std::move(dir)),
          inputs(in),
          tileW(toInt(r, "tilew")),
          tileH(toInt(r, "tileh")),
          cellW(toInt(r, "cellw")),
          cellH(toInt(r, "cellh")),
          tileset(toInt(r, "tileset")),
          solid(toInt(r, "solid")),
          ledge(toInt(r, "ledge")) {
        // The tile sizes are tested first, so the remainders never divide by zero.
        if (tileW <= 0 || tileH <= 0 || cellW % tileW || cellH % tileH)
            throw ContentError(r.where() + ": cells must be whole numbers of tiles");
    }

    // Reads every room element and records which room owns each cell of the zone map. Rooms are
    // stored in document order, one per element, which compileScenes relies on to pair them up
    // again.
    void mapRooms() {
        for (auto& n : root.children)
            if (n->name == "room") {
                Room room{n.get(), {}};
                for (auto& t : split(n->at("cells"), ' ')) room.cells.push_back(parseCell(*n, t));
                if (room.cells.empty()) throw ContentError(n->where() + ": a room needs cells");
                room.x0 = room.x1 = room.cells[0].first;
                room.y0 = room.y1 = room.cells[0].second;
                for (auto& c : room.cells) {
                    room.x0 = std::min(room.x0, c.first), room.x1 = std::max(room.x1, c.first);
                    room.y0 = std::min(room.y0, c.second), room.y1 = std::max(room.y1, c.second);
                }
                if (room.cells[0] != Cell(room.x0, room.y0))
                    throw ContentError(n->where() + ": the first cell must be the top-left one");
                // A rectangle has exactly as many cells as its bounding box. An L of three cells
                // has a box of 2 by 2, and 3 is not 4, so it is refused.
                if (room.cells.size() != size_t(room.x1 - room.x0 + 1) * size_t(room.y1 - room.y0 + 1))
                    throw ContentError(n->where() + ": a room's cells must fill a straight run");
                rooms.push_back(std::move(room));
            }
        // A second pass, because adding rooms in the first may move them in memory and leave
        // stored pointers dangling.
        for (auto& room : rooms)
            for (auto& c : room.cells) {
                // Also catches a cell listed twice within one room, which the count above could
                // miss if the repeat made up for a gap.
                if (owner.count(c)) throw ContentError(room.node->where() + ": cell already belongs to a room");
                owner[c] = &room;
            }
    }

    // True only for a different room, so shell makes openings towards neighbours and not towards
    // the room's own cells.
    bool roomAt(int x, int y, const Room& self) const {
        auto it = owner.find({x, y});
        return it != owner.end() && it->second != &self;
    }

    /// Floor, ceiling, side walls with openings towards neighbouring rooms, and ledges every few
    /// rows so that each cell can be climbed and crossed.
    Grid shell(const Room& room) const {
        // Sizes in tiles. The examples below use a cell 30 tiles wide and 24 high.
        const int cw = cellW / tileW, ch = cellH / tileH;
        const int cellsX = room.x1 - room.x0 + 1, cellsY = room.y1 - room.y0 + 1;
        Grid g(cellsX * cw, cellsY * ch);
        // Six columns around the middle: 12 to 17 when the cell is 30 wide.
        const int hole0 = cw / 2 - 3, hole1 = cw / 2 + 2;     // floor and ceiling holes
        // A third of the cell's height but at least three rows: 8 when the cell is 24 high.
        const int door = std::max(3, ch / 3);                  // rows of a side opening
        for (int i = 0; i < cellsX; ++i)
            for (int j = 0; j < cellsY; ++j) {
                // `X` and `Y` locate the cell on the zone map, for roomAt; `ox`, `oy` and `bottom`
                // are tile positions within this room's grid.
                const int X = room.x0 + i, Y = room.y0 + j, ox = i * cw, oy = j * ch, bottom = oy + ch - 1;
                // The solid run is drawn first and the hole cut out of it afterwards; the other
                // order would fill the hole again. The ceiling and side walls below work the same
                // way.
                if (j == cellsY - 1) {
                    g.row(bottom, ox, ox + cw - 1, solid);
                    if (roomAt(X, Y + 1, room)) g.row(bottom, ox + hole0, ox + hole1, -1);
                }
                if (j == 0) {
                    g.row(oy, ox, ox + cw - 1, solid);
                    if (roomAt(X, Y - 1, room)) g.row(oy, ox + hole0, ox + hole1, -1);
                }
                if (i == 0) {
                    g.column(ox, oy, bottom, solid);
                    // The opening ends one row above `bottom`, so the floor tile stays as a
                    // threshold: rows 15 to 22 when `bottom` is 23.
                    if (roomAt(X - 1, Y, room)) g.column(ox, bottom - door, bottom - 1, -1);
                }
                if (i == cellsX - 1) {
                    g.column(ox + cw - 1, oy, bottom, solid);
                    if (roomAt(X + 1, Y, room)) g.column(ox + cw - 1, bottom - door, bottom - 1, -1);
                }
                // Ledges climbing the cell, left and right in turn, clear of the holes.
                int k = 0;
                // Starts six rows above the floor and stops short of the ceiling. With `bottom` at
                // 23 and `oy` at 0 the ledges are on rows 17, 11 and 5, going left, right, left.
                for (int r = bottom - 6; r > oy + 2; r -= 6, ++k) {
                    const bool left = k % 2 == 0;
                    // In a cell 30 wide the left ledge covers columns 3 to 9 and the right one 20
                    // to 26, which leaves the hole's columns 12 to 17 open.
                    g.row(r, ox + (left ? 3 : hole1 + 3), ox + (left ? hole0 - 3 : cw - 4), ledge);
                }
                if (j < cellsY - 1) {
                    // No floor between the cells of a tall room: a ledge on each side to stand on
                    // at the openings.
                    g.row(bottom, ox + 1, ox + hole0 - 3, ledge);
                    g.row(bottom, ox + hole1 + 3, ox + cw - 2, ledge);
                }
            }
        return g;
    }

    // Draws the scene's platform elements over whatever the grid already holds. The run includes
    // its last column, hence the -1: column 4 with length 3 covers 4 to 6.
    void extras(const Node& scene, Grid& g) const {
        for (auto& c : scene.children)
            if (c->name == "platform") g.row(toInt(*c, "row"), toInt(*c, "col"), toInt(*c, "col") + toInt(*c, "length") - 1, ledge);
    }

    /// Tile set 0's tiles and whether each has a collision shape.
    std::map<int, bool> tileSolidity() const {
        std::map<int, bool> out;
        // With an empty table, Legend::read refuses every letter that names a tile.
        if (!inputs.resources) return out;
        // A tile without a collision attribute reads as -1 and is not solid; 0 already counts as a
        // shape.
        for (auto& r : inputs.resources->children)
            if (r->name == "tileset" && toInt(*r, "id") == tileset)
                for (auto& t : r->children) out[toInt(*t, "id")] = t->num("collision", -1) >= 0;
        return out;
    }

    /// The room's map from content/rooms/<map>.vc, read against the legend.
    RoomMap readMap(const Node& scene, int cols, int rows) {
        // The legend is read when the first scene with a map needs it and then reused, so a source
        // without maps needs no legend file.
        if (!legendRead) {
            const fs::path p = inputs.contentDir / "rooms" / "legend.vc";
            legendTree = parseTextTree(readText(p), p.string());
            if (legendTree->children.size() != 1) throw ContentError(p.string() + ": needs exactly one root element");
            legend = Legend::read(*legendTree->children[0], tileSolidity());
            legendRead = true;
        }
        const fs::path p = inputs.contentDir / "rooms" / (scene.at("map") + ".vc");
        // Checked ahead of readText so that the message names the scene asking for the map.
        if (!fs::exists(p)) throw ContentError(scene.where() + ": its map " + p.string() + " does not exist");
        return readRoomMap(readText(p), p.string(), legend, cols, rows);
    }

    /// Height of an actor type's sprite in pixels; 0 when the resources do not say.
    int actorHeight(int type) const {
        if (!inputs.resources) return 0;
        // Goes from the actor type to its sprite ID, then from that to the sprite's height. An
        // unknown type or one without a sprite leaves the ID empty and ends at 0.
        std::string sprite;
        for (auto& r : inputs.resources->children)
            if (r->name == "actor" && toInt(*r, "id") == type) sprite = r->get("sprite", "");
        for (auto& r : inputs.resources->children)
            if (r->name == "sprite" && !sprite.empty() && r->get("id", "") == sprite) return toInt(*r, "height");
        return 0;
    }

    /// The scene's behaviours (by name) and its event sheet (by class), from behaviors.vc.
    std::unique_ptr<Node> behaviours(const Node& scene, Node& s, const std::string& names) const {
        auto snippets = element("snippets", {});
        if (inputs.behaviors) {
            // The event sheet is matched by class name, so scene 12 looks for
            // "scripts.SceneEvents_12". Its ID becomes an attribute of `s` itself, while the named
            // behaviours become children of the returned element.
            const std::string sheet = "scripts.SceneEvents_" + scene.at("id");
            for (auto& b : inputs.behaviors->children)
                if (b->get("class", "") == sheet) s.attrs.emplace_back("eventsnippetid", b->at("id"));
            // Snippets keep the order of the names as listed.
            for (auto& name : split(names, ',')) {
                const Node* found = nullptr;
                for (auto& b : inputs.behaviors->children)
                    if (b->get("name", "") == name) found = b.get();
                if (!found)
                    throw ContentError(scene.where() + ": behaviour \"" + name + "\" is not defined in behaviors.vc");
                snippets->children.push_back(element("snippet", {{"id", found->at("id")}, {"enabled", "true"}}));
            }
        } else if (!names.empty()) {
            throw ContentError(scene.where() + ": names behaviours but there is no behaviors.vc");
        }
        return snippets;
    }

    // Writes both files of one scene: the XML description and the .scn tile data. Null `tiles`
    // gives depth 0 and an empty .scn; a non-null `map` adds its actors, regions and outlines to
    // those listed in the scene.
    void write(const Node& scene, int width, int height, const Grid* tiles, const std::string& gravity,
               const RoomMap* map = nullptr, const std::string& behaviorNames = "") {
        const int id = toInt(scene, "id");
        auto doc = std::make_unique<Node>();
        auto s = element("scene", {{"depth", tiles ? "1" : "0"},
                                   {"width", std::to_string(width)},
                                   {"height", std::to_string(height)},
                                   {"tilew", std::to_string(tileW)},
                                   {"tileh", std::to_string(tileH)},
                                   {"gravx", "0"},
                                   {"gravy", gravity}});
        // Maps a child's element name to the group it is written under. Children with other names,
        // such as platform, are not copied.
        static const std::map<std::string, std::string> sections = {
            {"actor", "actors"}, {"joint", "joints"}, {"region", "regions"},
            {"terrainRegion", "terrainRegions"}, {"wireframe", "terrain"}};
        std::map<std::string, std::unique_ptr<Node>> parts;
        for (const char* p : {"actors", "snippets", "joints", "regions", "terrainRegions", "terrain"})
            parts[p] = element(p, {});
        // These end up one past the highest authored number, so map items cannot reuse one:
        // authored actors 1 and 4 make the first placed actor 5.
        int nextActor = 1, nextRegion = 0;
        for (auto& c : scene.children) {
            auto it = sections.find(c->name);
            if (it == sections.end()) continue;
            auto copy = copyOf(*c);
            // A joint is written under its type as element name. The group was already chosen from
            // the original name, so this does not move it.
            if (c->name == "joint") copy->name = c->at("type");
            if (c->name == "actor") nextActor = std::max(nextActor, toInt(*c, "aid") + 1);
            if (c->name == "region") nextRegion = std::max(nextRegion, toInt(*c, "id") + 1);
            parts[it->second]->children.push_back(std::move(copy));
        }
        if (map) {
            // Placed actors stand with their bottom-left corner on their letter's cell's.
            for (const MapActor& a : map->actors) {
                const int h = actorHeight(a.type);
                // With tiles 16 high, a 48-pixel sprite on row 5 gets y = 6 * 16 - 48 = 48, so its
                // lower edge meets the cell's at 96. If the height is unknown, y is the top of the
                // cell.
                const int y = h > 0 ? (a.row + 1) * tileH - h : a.row * tileH;
                parts["actors"]->children.push_back(element(
                    "actor", {{"aid", std::to_string(nextActor++)}, {"id", std::to_string(a.type)},
                              {"x", std::to_string(a.col * tileW)}, {"y", std::to_string(y)}, {"z", "1"},
                              {"a", "0"}, {"group", "0"}, {"c", "false"}}));
            }
            // Last column and row belong to the box, hence the +1: columns 2 to 5 with 16-pixel
            // tiles give x 32 and w 64.
            for (const MapRegion& r : map->regions)
                parts["regions"]->children.push_back(element(
                    "region", {{"type", "box"}, {"id", std::to_string(nextRegion++)}, {"name", r.name},
                               {"x", std::to_string(r.col0 * tileW)}, {"y", std::to_string(r.row0 * tileH)},
                               {"w", std::to_string((r.col1 - r.col0 + 1) * tileW)},
                               {"h", std::to_string((r.row1 - r.row0 + 1) * tileH)}}));
            for (const Outline& o : solidOutlines(*map, tileW, tileH)) {
                // The point count comes first, then x and y of each corner. One solid 16-pixel
                // cell at the origin gives "4,0,0,16,0,16,16,0,16".
                std::string pts = std::to_string(o.size());
                for (auto& [x, y] : o) pts += "," + std::to_string(x) + "," + std::to_string(y);
                parts["terrain"]->children.push_back(element("wireframe", {{"x", "0"}, {"y", "0"}, {"pts", pts}}));
            }
        }
        // Must run before the XML is written, since it may also add the event sheet attribute to
        // `s`.
        parts["snippets"] = behaviours(scene, *s, behaviorNames);
        // The list fixes the order of the groups; iterating `parts` would give them
        // alphabetically. Groups without content are written too.
        for (const char* p : {"actors", "snippets", "joints", "regions", "terrainRegions", "terrain"})
            s->children.push_back(std::move(parts[p]));
        auto layers = element("layers", {});
        layers->children.push_back(element("color-bg", {{"red", "12"}, {"green", "14"}, {"blue", "28"}}));
        // All three layers share these attributes; only a background also takes its resource ID
        // from the root element.
        auto layer = [&](const char* type, const char* lid, const char* name, const char* order, const char* sf) {
            auto l = element(type, {{"id", lid}, {"name", name}, {"order", order}, {"scrollFactorX", sf},
                                    {"scrollFactorY", sf}, {"opacity", "100"}, {"blendMode", "normal"}});
            if (std::string(type) == "background") {
                l->attrs.emplace_back("rid", root.at("background"));
                l->attrs.emplace_back("customScrollFactor", "false");
            }
            layers->children.push_back(std::move(l));
        };
        layer("background", "2", "Background", "2", "0");
        layer("layer", "1", "Tiles", "1", "1");
        layer("layer", "0", "Front", "0", "1");
        s->children.push_back(std::move(layers));
        // A scene without its own atlas list uses the root's.
        s->children.push_back(element("atlases", {{"retainAtlases", "false"}, {"members", scene.get("atlases", root.get("atlases", ""))}}));
        doc->children.push_back(std::move(s));
        const std::string base = "scene-" + std::to_string(id);
        {
            std::ofstream out(dataDir / (base + ".xml"), std::ios::binary);
            if (!out || !(out << toXml(*doc))) throw ContentError("cannot write " + base + ".xml");
        }
        std::string scn;
        if (tiles) {
            // Layer ID 1 and order 1 are those of the "Tiles" layer declared in the XML above, so
            // the two must change together.
            std::string block = layerBlock(1, 1, tileset, *tiles);
            // The block's length in bytes goes in front of it, which is why the block is built
            // first.
            putInt(scn, int64_t(block.size()), 4);
            scn += block;
        }
        writeBytes(dataDir / (base + ".scn"), scn);
    }
};

}  // namespace

// Compiles every scene, then writes the index scenes.xml and returns the same list of IDs and
// names. The first error throws, so the index is written only after all scenes have succeeded.
std::vector<std::pair<int, std::string>> compileScenes(const Node& scenes, const fs::path& dataDir,
                                                       const SceneInputs& inputs) {
    SceneCompiler c(scenes, dataDir, inputs);
    // All rooms are needed before the first shell is drawn, because an opening may lead to a room
    // that comes later in the document.
    c.mapRooms();
    std::vector<std::pair<int, std::string>> list;
    std::set<int> ids;
    size_t roomIndex = 0;
    for (auto& n : scenes.children) {
        const int id = toInt(*n, "id");
        // An absent ID reads as 0, so two scenes without one are reported here as well.
        if (!ids.insert(id).second) throw ContentError(n->where() + ": scene ID " + std::to_string(id) + " is used twice");
        list.emplace_back(id, n->at("name"));
        // A scene drawn as a map takes its tiles and actors from the map; otherwise its tiles are
        // the plain shell given, with any extra actors listed beside it.
        const auto write = [&](int w, int h, const std::string& gravity, const std::string& names,
                               const std::function<Grid()>& plain) {
            if (n->has("map")) {
                // The scene's pixel size fixes how many columns and rows the map file must have.
                const RoomMap map = c.readMap(*n, w / c.tileW, h / c.tileH);
                Grid g(map.cols, map.rows);
                g.cells = map.tiles;
                c.write(*n, w, h, &g, gravity, &map, names);
            } else {
                // The shell is built only on this path, so a scene with a map never runs `plain`.
                Grid g = plain();
                c.extras(*n, g);
                c.write(*n, w, h, &g, gravity, nullptr, names);
            }
        };
        if (n->name == "room") {
            // Advances once per room element, in step with the order in which mapRooms stored
            // them.
            const Room& room = c.rooms[roomIndex++];
            write((room.x1 - room.x0 + 1) * c.cellW, (room.y1 - room.y0 + 1) * c.cellH,
                  n->get("gravity", scenes.get("gravity", "0")), n->get("behaviors", scenes.get("roomBehaviors", "")),
                  [&] { return c.shell(room); });
        } else if (n->name == "shell") {
            // A shell gives its size in pixels directly and starts as an empty grid. Unlike a
            // room, it does not take gravity or behaviours from the root element.
            const int w = toInt(*n, "width"), h = toInt(*n, "height");
            write(w, h, n->get("gravity", "0"), n->get("behaviors", ""), [&] { return Grid(w / c.tileW, h / c.tileH); });
        } else {
            throw ContentError(n->where() + ": a scene is a room or a shell");
        }
    }
    // Puts the index in order of ID; IDs are unique by now, so names never decide.
    std::sort(list.begin(), list.end());
    auto doc = std::make_unique<Node>();
    auto root = element("scenes", {});
    for (auto& [id, name] : list) root->children.push_back(element("scene", {{"id", std::to_string(id)}, {"name", name}}));
    doc->children.push_back(std::move(root));
    std::ofstream out(dataDir / "scenes.xml", std::ios::binary);
    if (!out || !(out << toXml(*doc))) throw ContentError("cannot write scenes.xml");
    return list;
}

}  // namespace contentc

/*
 * Builds a Tileset and its tiles from an XML element. The set is created empty, because each tile
 * is constructed with a reference to it; read then stores the tiles under their IDs and calls
 * setupTilesheet once the loop is done.
 */
#include "engine/io/TilesetReader.h"

#include "core/Registry.h"
#include "platform/xml/XmlNative.h"
#include "engine/io/DataParse.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

core::Ref<Resource> TilesetReader::read(int ID, int atlasID, const std::string&, const std::string& name,
                                        const platform::XmlElement& xml) {
    int across = DataParse::toInt(xml.att("across"));
    int down = DataParse::toInt(xml.att("down"));
    int tw = DataParse::toInt(xml.att("tw"));
    int th = DataParse::toInt(xml.att("th"));
    auto set =
        std::make_shared<Tileset>(ID, atlasID, name, across, down, tw, th, std::vector<core::Ref<Tile>>{});
    for (auto& child : xml.children()) {
        int id = DataParse::toInt(child.att("id"));
        auto tile = readTile(child, set);
        // A child with a negative ID is still parsed by readTile, but its tile is then dropped
        // without an error.
        if (id < 0) continue;
        // The ID is used as a position in the list, so this limit bounds how far a single child
        // can make it grow.
        if (id > MAX_DATA_INDEX)
            dataError(child, child.name() + " " + std::to_string(id) + " of tile set " + std::to_string(ID) +
                                 " has an ID above " + std::to_string(MAX_DATA_INDEX));
        set->tiles.set(size_t(id), tile);  // grows with empty entries
    }
    set->setupTilesheet();
    return set;
}

core::Ref<Tile> TilesetReader::readTile(const platform::XmlElement& xml, const core::Ref<Tileset>& parent) {
    int id = DataParse::toInt(xml.att("id"));
    int collision = DataParse::toInt(xml.att("collision"));
    std::string data = xml.att("data");
    int frames = DataParse::toInt(xml.att("frames"));
    std::vector<int> durations;
    for (auto& d : DataParse::split(xml.att("durations"), ","))
        durations.push_back(DataParse::floorTo10(DataParse::toInt(d)));
    core::Ref<AutotileFormat> format;
    if (xml.has("autotile"))
        format = GameModel::get()->autotileFormats.get(DataParse::toInt(xml.att("autotile")));
    core::Ref<core::IntMap> merge;
    if (xml.has("autotileMerge")) {
        // The map is made only when the attribute exists, so null and a map remain distinguishable
        // for the tile.
        merge = core::IntMap::make();
        for (auto& piece : DataParse::split(xml.att("autotileMerge"), ",")) {
            int m = DataParse::toInt(piece);
            // Each number is its own key, which makes the map a lookup set: "3,7" gives 3 to 3 and
            // 7 to 7.
            replaceIn(merge->table, m, core::Value(m));
        }
    }
    return std::make_shared<Tile>(id, collision, data, frames, std::move(durations), format, merge, parent);
}

VOSTRIK_REGISTER(TilesetReader, "com.plindex.io.TilesetReader", "com.plindex.io.AbstractReader") {
    c.constructor<>().method<&TilesetReader::accepts>("accepts").method<&TilesetReader::readTile>("readTile");
}

}  // namespace plindex

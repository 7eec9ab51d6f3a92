/*
 * Declares the reader for "tileset" elements; read makes the set first and passes it to readTile
 * for each child, so readTile needs an existing set and leaves storing the tile to its caller.
 */
#pragma once
#include "engine/io/AbstractReader.h"

namespace plindex {

class Tile;
class Tileset;

/// Reads "tileset" elements into tile sets and their tiles.
class TilesetReader : public AbstractReader {
    VOSTRIK_CLASS(TilesetReader)
    TilesetReader() = default;
    bool accepts(const std::string& type) override { return type == "tileset"; }
    core::Ref<Resource> read(int ID, int atlasID, const std::string& type, const std::string& name,
                             const platform::XmlElement& xml) override;
    virtual core::Ref<Tile> readTile(const platform::XmlElement& xml, const core::Ref<Tileset>& parent);
};

}  // namespace plindex

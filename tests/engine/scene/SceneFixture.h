#pragma once
// A tiny game with one tile set and one actor type, and helpers that write a scene file and its
// binary tile-layer file for `Scene::loadFrom`.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/DataFixture.h"
#include "engine/models/Scene.h"

namespace scenetest {

/// One run of the tile-layer file: autotile value, tile-set ID, tile ID, cell count.
struct Run {
    int a, set, tile, n;
};
/// One layer block: layer ID, z order, runs, and extra bytes after the runs.
struct Block {
    int id, z;
    std::vector<Run> runs;
    int extra = 0;
};

/// The big-endian bytes of a tile-layer file with these blocks.
std::string scnBytes(const std::vector<Block>& blocks);

/// A scene file: root attributes (width, height, tile size, depth...) and the inner XML of each
/// section.
struct SceneXml {
    std::string root = R"(width="96" height="64" tilew="32" tileh="32" gravx="0" gravy="10")";
    int depth = 0;
    std::string actors, snippets, joints, regions, terrainRegions, terrain, layers, atlases;
    std::string text() const;
};

class SceneFixture : public datatest::DataFixture {
protected:
    void SetUp() override;
    /// Loads a new scene 1 from the texts.
    core::Ref<plindex::Scene> read(const SceneXml& xml, const std::string* scn = nullptr);
};

}  // namespace scenetest

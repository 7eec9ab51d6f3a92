#pragma once
#include <string>
#include <vector>

#include "core/Class.h"
#include "core/Shared.h"

namespace plindex {

class Corners;

/// The table from an autotile cell's neighbour flags (0 to 255) to the variant drawn there.
class AutotileFormat : public core::Object {
    VOSTRIK_CLASS(AutotileFormat)
    /// corners: up to 256 entries indexed by flag value; entries sharing an object share a variant.
    /// Empty entries (flags no corner entry lists) all map to one variant whose corners are null.
    AutotileFormat(std::string name, int id, int tilesAcross, int tilesDown,
                   std::vector<core::Ref<Corners>> corners);

    /// One variant per flag value at most.
    static constexpr int kMostVariants = 256;
    /// Number of variants (0 to `kMostVariants`).
    int autotileArrayLength = 0;
    /// The variant of flag value 255 (no neighbour is the same tile).
    int defaultAnimationIndex = 0;
    std::string name;
    int id;
    /// Width of one frame of an autotile image, in tiles.
    int tilesAcross;
    /// Height of an autotile image, in tiles.
    int tilesDown;
    /// Flag value to variant index (256 entries).
    core::ArrayOf<int> animIndex;
    /// Variant index to its corner pieces (null for the variant of unlisted flags).
    core::ArrayOf<Corners> animCorners;
};

}  // namespace plindex

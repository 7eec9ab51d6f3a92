/*
 * Reduces a table of 256 corner entries to its distinct variants. The constructor numbers the
 * variants, then fills animIndex (flag value to variant) and animCorners (variant to corners), so
 * a lookup goes through both. A range check guards the variant count, and the registration exposes
 * the results by name.
 */
#include "engine/models/scene/AutotileFormat.h"

#include <map>
#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/models/scene/Corners.h"

namespace plindex {

AutotileFormat::AutotileFormat(std::string name, int id, int tilesAcross, int tilesDown,
                               std::vector<core::Ref<Corners>> corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
    // A short list is padded with null entries and a longer one is cut, so every index below is
    // valid.
    corners.resize(256);
    std::map<const Corners*, int> seen;  // by identity; the null entry is one shared variant
    int n = 0;
    std::vector<int> index(256);
    for (int v = 0; v < 256; ++v) {
        // Variants are numbered in order of first appearance: entries A, A, B at flags 0, 1, 2 get
        // indices 0, 0, 1. Two equal but separate Corners objects count as two variants.
        auto it = seen.find(corners[size_t(v)].get());
        if (it != seen.end()) {
            index[size_t(v)] = it->second;
        } else {
            index[size_t(v)] = n;
            seen.emplace(corners[size_t(v)].get(), n);
            ++n;
        }
    }
    defaultAnimationIndex = index[255];
    autotileArrayLength = n;
    std::vector<core::Ref<Corners>> variants(static_cast<size_t>(n));
    // Flags that share a variant write the same object to the same slot, so repeats change
    // nothing.
    for (int v = 0; v < 256; ++v) variants[size_t(index[size_t(v)])] = corners[size_t(v)];
    animIndex = index;
    animCorners = variants;
}

}  // namespace plindex

/// By name the variants stay as many as a format can have, one per flag value at most: a tile
/// of the format makes a sub-tile for each.
template <>
struct core::FieldCheck<plindex::AutotileFormat> {
    static void check(const plindex::AutotileFormat& f) {
        // Both ends are allowed: 0 and 256 pass, -1 and 257 throw.
        if (f.autotileArrayLength < 0 || f.autotileArrayLength > plindex::AutotileFormat::kMostVariants)
            throw std::out_of_range("a format has 0 to " + std::to_string(plindex::AutotileFormat::kMostVariants) +
                                    " variants, not " + std::to_string(f.autotileArrayLength));
    }
};

namespace plindex {

VOSTRIK_REGISTER(AutotileFormat, "com.plindex.models.scene.AutotileFormat", "") {
    c.constructor<std::string, int, int, int, std::vector<core::Ref<Corners>>>()
        .field("autotileArrayLength", &AutotileFormat::autotileArrayLength)
        .field("defaultAnimationIndex", &AutotileFormat::defaultAnimationIndex)
        .field("name", &AutotileFormat::name)
        .field("id", &AutotileFormat::id)
        .field("tilesAcross", &AutotileFormat::tilesAcross)
        .field("tilesDown", &AutotileFormat::tilesDown)
        .field("animIndex", &AutotileFormat::animIndex)
        .field("animCorners", &AutotileFormat::animCorners);
}

}  // namespace plindex

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/IntMap.h"
#include "core/Class.h"
#include "core/Shared.h"

namespace platform {
class BitmapData;
class Point;
class Rectangle;
class Tilesheet;
}  // namespace platform

namespace plindex {

class AutotileFormat;
class Tileset;

/// A tile of a tile set: its cell in the set's image, collision shape and metadata; animated
/// tiles and autotiles also own a strip of frames (autotiles one per variant, in sub-tiles).
class Tile : public core::Object {
    VOSTRIK_CLASS(Tile)
    /// Keeps the durations array and the merge set themselves; an autotile's sub-tiles share its
    /// durations.
    Tile(int tileID, int collisionID, std::string metadata, int frameIndex, core::ArrayOf<int> durations,
         core::Ref<AutotileFormat> autotileFormat, core::Ref<core::IntMap> autotileMergeSet,
         const core::Ref<Tileset>& parent);

    int tileID;
    /// Collision shape ID; negative: the tile does not collide.
    int collisionID;
    std::string metadata;
    /// Cell index in the tile-set image, row-major.
    int frameIndex;
    /// The owning tile set (held weakly: the set owns its tiles).
    std::weak_ptr<Tileset> parent;
    core::Ref<AutotileFormat> autotileFormat;
    /// One sub-tile per variant of the autotile format; empty otherwise.
    core::ArrayOf<Tile> autotiles;
    /// Merge partners listed in the data (ID to itself); kept, not consulted.
    core::Ref<core::IntMap> autotileMergeSet;
    /// The tile's own frame strip; null for plain tiles and while unloaded.
    std::shared_ptr<platform::BitmapData> pixels;
    /// Frame durations in ms; one entry: not animated.
    core::ArrayOf<int> durations;
    int currFrame = 0;
    /// Milliseconds accumulated in the current frame.
    int currTime = 0;
    /// Set when the frame changes; the tile layer clears it.
    bool updateSource = false;
    /// Batch over `pixels`, one rectangle per frame.
    std::shared_ptr<platform::Tilesheet> data;
    /// There for scripts; the engine never assigns it.
    core::Ref<core::Array> frames;

    static core::Ref<platform::Rectangle> rect;

    /// Advances the animation by elapsed ms (at most one frame per call).
    virtual void update(double elapsedTime);
    /// The current frame in the tile's own strip, in scaled pixels (a new rectangle).
    virtual core::Ref<platform::Rectangle> getSource(int tileWidth, int tileHeight);
    virtual void loadGraphics();
    virtual void unloadGraphics();
    virtual void loadAnimationPixels(const std::shared_ptr<platform::BitmapData>& image);
    /// One frame strip per variant of the format, cut from the autotile image.
    virtual std::vector<std::shared_ptr<platform::BitmapData>> createAutotileAnimations(
        const std::shared_ptr<platform::BitmapData>& image, const AutotileFormat& format);
    /// Places the static `rect` on a corner piece (half-tile units) and returns it.
    virtual core::Ref<platform::Rectangle> sourceRect(const platform::Point& corner, double xOffset);

    /// Cache key of the tile's own image.
    std::string key() const;
};

}  // namespace plindex

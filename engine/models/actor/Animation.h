#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/IntMap.h"
#include "core/Shared.h"
#include "core/Class.h"

namespace physics {
class P2FixtureDef;
class P2Shape;
}  // namespace physics

namespace plindex {

class Hitbox;

/// A fixture definition together with the shape it points at (the definition does not own it).
struct AnimationFixture {
    std::shared_ptr<physics::P2FixtureDef> def;
    /// The shape `def->shape` points at; null when the data gave no physics shape.
    std::shared_ptr<physics::P2Shape> shape;
};

/// The fixture definitions of an animation as scripts reach them: shape ID to a definition that
/// holds its shape (one made from `fixtures` for each of them).
core::Ref<core::IntMap> fixtureMap(const core::IntTable<AnimationFixture>& fixtures);

/// Refuses (std::invalid_argument) a frame count above the one the data readers allow: an actor
/// makes a tile for each frame.
void requireFrameCountWithinCap(int frameCount);

/// One animation of a sprite: a frame sheet (frames in a grid), frame durations, collision shapes
/// for both collision modes, origin point, and one shared clock for synchronised actors.
class Animation : public core::Object {
    VOSTRIK_CLASS(Animation)
    Animation(int animID, std::string animName, int parentID, core::IntMapOf<Hitbox> simpleShapes,
              core::Ref<core::IntMap> physicsShapes, bool looping, bool sync, int imgWidth, int imgHeight,
              double originX, double originY, std::vector<int> durations, int frameCount, int framesAcross,
              int framesDown, int atlasID);

    /// Makes an animation and, when it loops over more than one frame, adds it to `allAnimations`.
    static core::Ref<Animation> create(int animID, std::string animName, int parentID,
                                       core::IntMapOf<Hitbox> simpleShapes,
                                       core::IntTable<AnimationFixture> physicsShapes, bool looping, bool sync,
                                       int imgWidth, int imgHeight, double originX, double originY,
                                       std::vector<int> durations, int frameCount, int framesAcross,
                                       int framesDown, int atlasID);
    /// The same with the fixture definitions as scripts hand them in (null: none).
    static core::Ref<Animation> createWithMap(int animID, std::string animName, int parentID,
                                              core::IntMapOf<Hitbox> simpleShapes,
                                              core::Ref<core::IntMap> physicsShapes, bool looping, bool sync,
                                              int imgWidth, int imgHeight, double originX, double originY,
                                              std::vector<int> durations, int frameCount, int framesAcross,
                                              int framesDown, int atlasID);

    int animID;
    std::string animName;
    /// ID of the owning sprite.
    int parentID;
    core::IntMapOf<Hitbox> simpleShapes;
    /// Shape ID to `P2FixtureDef`, each holding its shape; what scripts read and change by name.
    core::Ref<core::IntMap> physicsShapes;
    bool looping;
    bool sync;
    /// Frame durations in milliseconds (multiples of 10 as read).
    core::ArrayOf<int> durations;
    /// The frame sheet: null before the first load, a white placeholder after an unload.
    core::Value imgData;
    /// Size of the whole sheet in game pixels.
    int imgWidth;
    int imgHeight;
    int frameCount;
    int framesAcross;
    int framesDown;
    double originX;
    double originY;
    /// Shared clock: milliseconds in the current shared frame, and that frame.
    double sharedTimer = 0;
    int sharedFrameIndex = 0;

    /// Every looping animation of more than one frame, in construction order.
    static core::ArrayOf<Animation> allAnimations;
    /// One shared-clock step for every member of `allAnimations` (elapsed in ms).
    static void updateAll(double elapsed);

    /// Cache key of the sheet: parentID + "-" + animID + ".png".
    std::string key() const;
    virtual void loadGraphics();
    virtual void unloadGraphics();
    /// One shared-clock step (elapsed in ms): at most one frame advances.
    virtual void update(double elapsed);
};

}  // namespace plindex

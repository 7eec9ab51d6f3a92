/*
 * Builds sprite animations, loads and drops their frame sheets, and advances a frame clock on each
 * one that loops over several frames. `create` turns its fixture table into a map and hands over
 * to `createWithMap`, which construction by name calls directly. The constructor checks the frame
 * count and loads the sheet at once if the atlas is active. `createWithMap` then adds suitable
 * animations to a static list, which `updateAll` walks to step their clocks. Scripts share that
 * list and the fields, so the stepping code allows for foreign entries and odd frame indexes.
 */
#include "engine/models/actor/Animation.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/io/Data.h"
#include "engine/io/DataParse.h"
#include "engine/models/Atlas.h"
#include "engine/models/GameModel.h"
#include "engine/models/MadeByName.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2Shape.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "platform/display/BitmapData.h"

namespace plindex {

core::ArrayOf<Animation> Animation::allAnimations;

// Entries without a definition are left out, so the map may hold fewer IDs than `fixtures`. The
// definitions are changed in place although the table is const, because constness does not reach
// through a shared pointer.
core::Ref<core::IntMap> fixtureMap(const core::IntTable<AnimationFixture>& fixtures) {
    auto out = core::IntMap::make();
    fixtures.forEach([&](int id, const AnimationFixture& f) {
        if (!f.def) return;
        // The definition holds its shape as a definition given a shape by name does.
        f.def->shape = f.shape.get();
        // `shape` is a plain pointer and keeps nothing alive. The handle stored here lets the
        // definition outlast the fixture table without losing its shape; with no shape, both are
        // null.
        f.def->m_heldShape = f.shape ? core::ConvOf<std::shared_ptr<physics::P2Shape>>::to(f.shape).object() : nullptr;
        out->table.set(id, core::ConvOf<std::shared_ptr<physics::P2FixtureDef>>::to(f.def));
    });
    return out;
}

// Only the upper end is checked: a count equal to the cap passes, and so do zero and negative
// counts, which `update` treats like a single frame.
void requireFrameCountWithinCap(int frameCount) {
    if (frameCount > MAX_DATA_INDEX)
        throw std::invalid_argument("an animation has at most " + std::to_string(MAX_DATA_INDEX) + " frames, not " +
                                    std::to_string(frameCount));
}

// In the initialisers the shared names mean the parameters, not the members. A null shape map is
// replaced by an empty one, so neither member starts out null. Joining `allAnimations` is left to
// `createWithMap`, so an animation constructed directly is not stepped by `updateAll`.
Animation::Animation(int animID, std::string animName, int parentID,
                     core::IntMapOf<Hitbox> simpleShapes,
                     core::Ref<core::IntMap> physicsShapes, bool looping, bool sync, int imgWidth,
                     int imgHeight, double originX, double originY, std::vector<int> durations,
                     int frameCount, int framesAcross, int framesDown, int atlasID)
    : animID(animID),
      animName(std::move(animName)),
      parentID(parentID),
      simpleShapes(simpleShapes ? std::move(simpleShapes) : core::IntMapOf<Hitbox>::make()),
      physicsShapes(physicsShapes ? std::move(physicsShapes) : core::IntMap::make()),
      looping(looping),
      sync(sync),
      durations(durations),
      imgWidth(imgWidth),
      imgHeight(imgHeight),
      frameCount(frameCount),
      framesAcross(framesAcross),
      framesDown(framesDown),
      originX(originX),
      originY(originY) {
    // This runs before any graphics are requested, so a refused count loads no sheet and leaves no
    // animation behind.
    requireFrameCountWithinCap(frameCount);
    // With a missing or inactive atlas `imgData` stays null until `loadGraphics` is called. The
    // call made here always runs this class's own version, since a virtual call inside a
    // constructor does not reach an override.
    auto atlas = GameModel::get()->atlases.get(atlasID);
    if (atlas && atlas->active) loadGraphics();
}

core::Ref<Animation> Animation::create(int animID, std::string animName, int parentID,
                                       core::IntMapOf<Hitbox> simpleShapes,
                                       core::IntTable<AnimationFixture> physicsShapes, bool looping, bool sync,
                                       int imgWidth, int imgHeight, double originX, double originY,
                                       std::vector<int> durations, int frameCount, int framesAcross,
                                       int framesDown, int atlasID) {
    // The map is built before the constructor runs, so the definitions already hold their shapes
    // even if the frame count is then refused.
    return createWithMap(animID, std::move(animName), parentID, std::move(simpleShapes),
                         fixtureMap(physicsShapes), looping, sync, imgWidth, imgHeight, originX, originY,
                         std::move(durations), frameCount, framesAcross, framesDown, atlasID);
}

core::Ref<Animation> Animation::createWithMap(int animID, std::string animName, int parentID,
                                              core::IntMapOf<Hitbox> simpleShapes,
                                              core::Ref<core::IntMap> physicsShapes, bool looping, bool sync,
                                              int imgWidth, int imgHeight, double originX, double originY,
                                              std::vector<int> durations, int frameCount, int framesAcross,
                                              int framesDown, int atlasID) {
    auto a = std::make_shared<Animation>(animID, std::move(animName), parentID, std::move(simpleShapes),
                                         std::move(physicsShapes), looping, sync, imgWidth, imgHeight,
                                         originX, originY, std::move(durations), frameCount, framesAcross,
                                         framesDown, atlasID);
    // The list needs the owning pointer, which exists only once `make_shared` has returned, so
    // this cannot move into the constructor. The choice is made once: changing `looping` or
    // `frameCount` later neither adds nor removes the animation.
    if (frameCount > 1 && looping) allAnimations.push_back(a);
    return a;
}

// Parent 12 and animation 3 give "12-3.png". The IDs are read at each call, so they must stay the
// same between a load and its unload for both to name the same entry.
std::string Animation::key() const {
    return std::to_string(parentID) + "-" + std::to_string(animID) + ".png";
}

// The cache key and the path come from the same two IDs but differ: "12-3.png" is the key for the
// graphic "sprite-12-3.png".
void Animation::loadGraphics() {
    imgData = Data::get()->getGraphicAsset(key(), Data::graphicPath("sprite-" + std::to_string(parentID) +
                                                                    "-" + std::to_string(animID) + ".png"));
}

// Leaves `imgData` as a bitmap instead of null, with one pixel for each grid cell. A grid of 0 by
// 5000 is clamped to 1 by 4096.
void Animation::unloadGraphics() {
    // The placeholder is framesAcross x framesDown pixels; bad data must not make it enormous.
    imgData = core::Value(std::make_shared<platform::BitmapData>(std::clamp(framesAcross, 1, 4096),
                                                                 std::clamp(framesDown, 1, 4096)));
    // The sheet is referred to from `imgData` and from the entry under this key. Both have to go,
    // or the one left could keep it in memory.
    Data::get()->resourceAssets->remove(key());
}

// With durations 100 and 50, frame 0 and a timer at 90, an elapsed 20 makes 110, so frame 1 starts
// with 10 already on its timer. A timer exactly equal to the duration does not advance yet.
void Animation::update(double elapsed) {
    sharedTimer += elapsed;
    if (frameCount <= 1) return;
    // A frame without a duration counts as 0 ms, so any positive timer moves it on. An index of -1
    // also lands here and is stepped to 0.
    double d = sharedFrameIndex >= 0 && size_t(sharedFrameIndex) < durations.size()
                   ? durations[size_t(sharedFrameIndex)]
                   : 0;
    // Subtracting the duration, not resetting the timer, carries surplus time into later calls.
    // With four frames, an index of 9 becomes 0 when looping and 3 otherwise.
    if (sharedTimer > d) {
        sharedTimer -= d;
        // The index is script-written: stepping past the last frame is checked before the step.
        if (sharedFrameIndex >= frameCount - 1) sharedFrameIndex = looping ? 0 : frameCount - 1;
        else ++sharedFrameIndex;
    }
}

// Being in the list is what counts: `looping` is not consulted before the step, and an animation
// listed twice is stepped twice.
void Animation::updateAll(double elapsed) {
    // The list is the scripts' array too: what is no animation there is passed over. Stepping a
    // clock runs no script, so the array stays as it is during the walk.
    for (const core::Value& v : allAnimations.shared()->items)
        if (Animation* a = core::detail::objectPtr<Animation>(v.object().get())) a->update(elapsed);
}

namespace {
/// The most an origin lies from its frame's corner, in pixels: the engine's limit on a pixel
/// position or size (its screen and scene sizes by name).
constexpr double kOriginLimit = 1 << 24;
}  // namespace

// The constructor checks the frame count just once, so the field carries the same upper limit for
// later writes. Its lower limit is open because the constructor accepts negative counts too.
VOSTRIK_REGISTER(Animation, "com.plindex.models.actor.Animation", "") {
    // Made by name as the sprite reader makes it: one that loops over several frames joins
    // `allAnimations`.
    c.factory(madeFrom<int, std::string, int, core::Value, core::Ref<core::IntMap>, bool, bool, int, int, double,
                       double, std::vector<int>, int, int, int, int>(
                  [](int animID, std::string animName, int parentID, const core::Value& simpleShapes,
                     const core::Ref<core::IntMap>& physicsShapes, bool looping, bool sync, int imgWidth,
                     int imgHeight, double originX, double originY, std::vector<int> durations, int frameCount,
                     int framesAcross, int framesDown, int atlasID) {
                      // The simple shapes are converted to a hitbox map here. The fixture map goes
                      // on as the script gave it, without the `fixtureMap` step that ties
                      // definitions to shapes.
                      return Animation::createWithMap(animID, std::move(animName), parentID,
                                                      core::ConvOf<core::IntMapOf<Hitbox>>::from(simpleShapes),
                                                      physicsShapes, looping, sync, imgWidth, imgHeight, originX,
                                                      originY, std::move(durations), frameCount, framesAcross,
                                                      framesDown, atlasID);
                  }),
              16)
        .field("animID", &Animation::animID)
        .field("animName", &Animation::animName)
        .field("parentID", &Animation::parentID)
        .field("looping", &Animation::looping)
        .field("sync", &Animation::sync)
        .field("imgData", &Animation::imgData)
        .field("imgWidth", &Animation::imgWidth)
        .field("imgHeight", &Animation::imgHeight)
        .fieldIn("frameCount", &Animation::frameCount, std::numeric_limits<int>::min(), MAX_DATA_INDEX)
        .field("framesAcross", &Animation::framesAcross)
        .field("framesDown", &Animation::framesDown)
        // The origin places the actor's shapes and body: a pixel position within the engine's
        // limit on one, as its screen and scene sizes are.
        .fieldIn("originX", &Animation::originX, -kOriginLimit, kOriginLimit)
        .fieldIn("originY", &Animation::originY, -kOriginLimit, kOriginLimit)
        .field("sharedTimer", &Animation::sharedTimer)
        .field("sharedFrameIndex", &Animation::sharedFrameIndex)
        .field("durations", &Animation::durations)
        .field("simpleShapes", &Animation::simpleShapes)
        .method<&Animation::loadGraphics>("loadGraphics")
        .method<&Animation::unloadGraphics>("unloadGraphics")
        .method<&Animation::update>("update")
        .field("physicsShapes", &Animation::physicsShapes)
        .staticField("allAnimations", &Animation::allAnimations)
        .staticMethod<&Animation::updateAll>("updateAll");
}

}  // namespace plindex

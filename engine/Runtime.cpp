/*
 * Restores the engine's static state in one fixed sequence, calling each class's own reset where
 * it has one and assigning the start values directly elsewhere. The engine's statics go before
 * those of the physics and platform layers beneath them, so engine objects are released while
 * those layers are still in place.
 */
#include "engine/Runtime.h"

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneSource.h"
#include "engine/graphics/BlendModes.h"
#include "engine/graphics/G.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/collision/Pixelmask.h"
#include "engine/models/Font.h"
#include "engine/models/MadeByName.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/utils/ColorMatrix.h"
#include "engine/utils/Utils.h"
#include "physics/Runtime.h"
#include "platform/Runtime.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

void resetRuntime() {
    // Input first: it takes its listeners off the stage while the stage is still reachable.
    Input::reset();
    Joystick::resetStatics();
    Script::resetStatics();
    releaseMadeByName();
    Engine::resetStatics();
    Actor::resetStatics();
    Collision::resetStatics();
    CollisionInfo::infoArray = core::ArrayOf<CollisionInfo>();
    // These three start values are written out here, so a change to the defaults of
    // ProjectSettings has to be repeated in this place.
    ProjectSettings::CLASS_NAME = "scripts.MyAssets";
    ProjectSettings::pixelSnap = false;
    ProjectSettings::antialias = false;
    Data::reset();
    Data::resetSources();
    // Null does not leave the engine without a source: setSceneSource puts a fresh default one in
    // its place.
    setSceneSource(nullptr);
    Font::resetStatics();
    BitmapFont::resetStatics();
    BlendModes::resetStatics();
    G::fontCache = core::Value();
    G::onDrawString = nullptr;
    SoundChannel::resetStatics();
    ColorMatrix::resetWeights();
    Utils::resetStatics();
    Tile::rect = std::make_shared<platform::Rectangle>(0, 0, 0, 0);
    Tileset::temp = nullptr;
    TileLayer::resetStatics();
    // Must stay ahead of physics::resetRuntime, so the engine's holds are gone before the physics
    // statics are reset.
    releasePhysicsHolds();
    physics::resetRuntime();
    platform::resetRuntime();
}

}  // namespace plindex

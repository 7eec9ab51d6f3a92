#pragma once
// The full types of the parameters and results of ScriptMediaInterface.h, for the one .cpp file
// that registers the statics by name.
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/Font.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/Sound.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2Shape.h"
#include "platform/display/BitmapData.h"

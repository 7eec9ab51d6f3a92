#pragma once
// Forward declarations of the classes that the engine's and the scripts' interfaces name by
// reference, so that those widely included headers stay light.

namespace core {
class Array;
class StrMap;
class ValueMap;
}  // namespace core

namespace physics {
class P2Vec2;
}  // namespace physics

namespace plindex {
class Actor;
class ActorType;
class Region;
class RegularLayer;
class Scene;
class TimedTask;
class Transition;
}  // namespace plindex

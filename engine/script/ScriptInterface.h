#pragma once
// The static script interface, declared once. Each line is one static of `Script`:
//   S(result, name, (parameters with their C++ defaults), by-name defaults of the last parameters)
// `Script` expands these lists into its static member declarations, and its registration expands
// the same lists into the by-name table, so game scripts call the statics as plain typed
// functions and data and closures reach the very same functions by name. The order of the lists
// is the order of the registry's static list. A family's functions live in
// engine/script/Script<Family>.cpp.

namespace plindex {
/// Opaque black, 0xFF000000: the colour of transitions created without one.
inline constexpr int kOpaqueBlack = int(0xFF000000u);
}  // namespace plindex

// Values, comparisons, character codes and random numbers (ScriptValues.cpp).
#define VOSTRIK_SCRIPT_VALUES(S)                                                                      \
    S(bool, sameAs, (const core::Value& a, const core::Value& b))                                     \
    S(bool, sameAsAny, (const core::Value& value, const core::Value& a, const core::Value& b))         \
    S(bool, asBoolean, (const core::Value& value))                                                    \
    S(bool, strCompare, (const core::Value& a, const core::Value& b, int direction))                  \
    S(bool, strCompareBefore, (const core::Value& a, const core::Value& b))                           \
    S(bool, strCompareAfter, (const core::Value& a, const core::Value& b))                            \
    S(double, asNumber, (const core::Value& value))                                                   \
    S(bool, hasValue, (const core::Value& value))                                                     \
    S(bool, isPrimitive, (const core::Value& value))                                                  \
    S(core::Value, getDefaultValue, (const core::Value& value))

// Scene behaviours and messages, game attributes, timed tasks (ScriptSceneBehaviors.cpp).
#define VOSTRIK_SCRIPT_SCENE_BEHAVIORS(S)                                                             \
    S(bool, sceneHasBehavior, (const std::string& behaviorName))                                      \
    S(void, enableBehaviorForScene, (const std::string& behaviorName))                                \
    S(void, disableBehaviorForScene, (const std::string& behaviorName))                               \
    S(bool, isBehaviorEnabledForScene, (const std::string& behaviorName))                             \
    S(core::Value, getValueForScene, (const std::string& behaviorName, const std::string& attributeName)) \
    S(void, setValueForScene,                                                                         \
      (const std::string& behaviorName, const std::string& attributeName, const core::Value& value))  \
    S(core::Value, shoutToScene, (const std::string& msg, core::Ref<core::Array> args = nullptr))      \
    S(core::Value, sayToScene,                                                                        \
      (const std::string& behaviorName, const std::string& msg, core::Ref<core::Array> args = nullptr)) \
    S(void, setGameAttribute, (const std::string& name, const core::Value& value))                    \
    S(core::Value, getGameAttribute, (const std::string& name))                                       \
    S(core::Ref<TimedTask>, runLater, (double delay, const core::Value& action, core::Ref<Actor> actor = nullptr)) \
    S(core::Ref<TimedTask>, runPeriodically,                                                          \
      (double interval, const core::Value& action, core::Ref<Actor> actor = nullptr))                 \
    S(int, getStepSize, ())

// Scenes, their sizes and switching, and the transition creators (ScriptScenes.cpp).
#define VOSTRIK_SCRIPT_SCENES(S)                                                                      \
    S(core::Ref<Scene>, getScene, ())                                                                 \
    S(int, getCurrentScene, ())                                                                       \
    S(std::string, getCurrentSceneName, ())                                                           \
    S(int, getIDForScene, (const std::string& sceneName))                                             \
    S(int, getSceneWidth, ())                                                                         \
    S(int, getSceneHeight, ())                                                                        \
    S(int, getTileWidth, ())                                                                          \
    S(int, getTileHeight, ())                                                                         \
    S(void, reloadCurrentScene, (core::Ref<Transition> leave = nullptr, core::Ref<Transition> enter = nullptr)) \
    S(void, switchScene,                                                                              \
      (int sceneID, core::Ref<Transition> leave = nullptr, core::Ref<Transition> enter = nullptr))    \
    S(core::Ref<Transition>, createFadeOut, (double duration, int color = kOpaqueBlack), kOpaqueBlack)            \
    S(core::Ref<Transition>, createFadeIn, (double duration, int color = kOpaqueBlack), kOpaqueBlack)             \
    S(core::Ref<Transition>, createCrossfadeTransition, (double duration))                            \
    S(core::Ref<Transition>, createPixelizeOut, (double duration, int pixelSize = 15), 15)            \
    S(core::Ref<Transition>, createPixelizeIn, (double duration, int pixelSize = 15), 15)             \
    S(core::Ref<Transition>, createBubblesOut, (double duration, int color = kOpaqueBlack), kOpaqueBlack)         \
    S(core::Ref<Transition>, createBubblesIn, (double duration, int color = kOpaqueBlack), kOpaqueBlack)          \
    S(core::Ref<Transition>, createBlindsOut, (double duration, int color = kOpaqueBlack), kOpaqueBlack)          \
    S(core::Ref<Transition>, createBlindsIn, (double duration, int color = kOpaqueBlack), kOpaqueBlack)           \
    S(core::Ref<Transition>, createRectangleOut, (double duration, int color = kOpaqueBlack), kOpaqueBlack)       \
    S(core::Ref<Transition>, createRectangleIn, (double duration, int color = kOpaqueBlack), kOpaqueBlack)        \
    S(core::Ref<Transition>, createCircleOut, (double duration, int color = kOpaqueBlack), kOpaqueBlack)          \
    S(core::Ref<Transition>, createCircleIn, (double duration, int color = kOpaqueBlack), kOpaqueBlack)           \
    S(core::Ref<Transition>, createSlideTransition, (double duration, const std::string& direction))  \
    S(core::Ref<Transition>, createSlideUpTransition, (double duration))                              \
    S(core::Ref<Transition>, createSlideDownTransition, (double duration))                            \
    S(core::Ref<Transition>, createSlideLeftTransition, (double duration))                            \
    S(core::Ref<Transition>, createSlideRightTransition, (double duration))

// Layers, the drawing layer and the camera (ScriptLayers.cpp).
#define VOSTRIK_SCRIPT_LAYERS(S)                                                                      \
    S(core::Ref<RegularLayer>, getLayer, (int refType, const std::string& ref))                       \
    S(void, setBlendModeForLayer, (int refType, const std::string& ref, const std::string& blendMode)) \
    S(void, showTileLayer, (int refType, const std::string& ref))                                     \
    S(void, hideTileLayer, (int refType, const std::string& ref))                                     \
    S(void, fadeTileLayerTo,                                                                          \
      (int refType, const std::string& ref, double alpha, double duration,                            \
       const core::Value& easing = core::Value()))                                                    \
    S(void, transitionToLayer, (core::Ref<RegularLayer> layer))                                       \
    S(void, setDrawingLayer, (int refType, const std::string& ref))                                   \
    S(void, setDrawingLayerToActorLayer, (core::Ref<Actor> actor))                                    \
    S(void, setDrawingLayerToSceneLayer, ())                                                          \
    S(double, getScreenX, ())                                                                         \
    S(double, getScreenY, ())                                                                         \
    S(double, getScreenXCenter, ())                                                                   \
    S(double, getScreenYCenter, ())                                                                   \
    S(core::Ref<Actor>, getCamera, ())

// Keys, controls, mouse and cursor (ScriptInput.cpp).
#define VOSTRIK_SCRIPT_INPUT(S)                                  \
    S(bool, isCtrlDown, ())                                      \
    S(bool, isShiftDown, ())                                     \
    S(void, simulateKeyPress, (const std::string& control))      \
    S(void, simulateKeyRelease, (const std::string& control))    \
    S(bool, isKeyDown, (const std::string& control))             \
    S(bool, isKeyPressed, (const std::string& control))          \
    S(bool, isKeyReleased, (const std::string& control))         \
    S(bool, isMouseDown, ())                                     \
    S(bool, isMousePressed, ())                                  \
    S(bool, isMouseReleased, ())                                 \
    S(double, getMouseX, ())                                     \
    S(double, getMouseY, ())                                     \
    S(double, getMouseWorldX, ())                                \
    S(double, getMouseWorldY, ())                                \
    S(double, getMousePressedX, ())                              \
    S(double, getMousePressedY, ())                              \
    S(double, getMouseReleasedX, ())                             \
    S(double, getMouseReleasedY, ())                             \
    S(void, showCursor, ())                                      \
    S(void, hideCursor, ())

// Actors, actor types, groups and physics settings (ScriptActors.cpp).
#define VOSTRIK_SCRIPT_ACTORS(S)                                                                      \
    S(core::Ref<Actor>, getLastCreatedActor, ())                                                      \
    S(core::Ref<Actor>, createActor, (core::Ref<ActorType> type, double x, double y, int layerID))    \
    S(core::Ref<Actor>, createRecycledActor, (core::Ref<ActorType> type, double x, double y, int position)) \
    S(core::Ref<Actor>, createRecycledActorOnLayer,                                                   \
      (core::Ref<ActorType> type, double x, double y, int refType, const std::string& ref))           \
    S(void, recycleActor, (core::Ref<Actor> actor))                                                   \
    S(void, createActorInNextScene, (core::Ref<ActorType> type, double x, double y, int layerID))     \
    S(core::Ref<ActorType>, getActorTypeByName, (const std::string& typeName))                        \
    S(core::Ref<ActorType>, getActorType, (int typeID))                                               \
    S(core::Ref<core::Array>, getAllActorTypes, ())                                                   \
    S(core::Ref<core::Array>, getActorsOfType, (core::Ref<ActorType> type))                           \
    S(core::Ref<Actor>, getActor, (int actorID))                                                      \
    S(core::Value, getActorGroup, (int groupID))                                                      \
    S(void, setGravity, (double x, double y))                                                         \
    S(std::shared_ptr<physics::P2Vec2>, getGravity, ())                                               \
    S(void, enableContinuousCollisions, ())                                                           \
    S(double, toPhysicalUnits, (double value))                                                        \
    S(double, toPixelUnits, (double value))                                                           \
    S(void, makeActorNotPassThroughTerrain, (core::Ref<Actor> actor))

// Groups by name and regions (ScriptActors.cpp).
#define VOSTRIK_SCRIPT_GROUPS(S)                                                                      \
    S(core::Value, getGroupByName, (const std::string& groupName))                                    \
    S(core::Ref<Region>, getLastCreatedRegion, ())                                                    \
    S(core::Ref<core::Array>, getAllRegions, ())                                                      \
    S(core::Ref<Region>, getRegion, (int regionID))                                                   \
    S(core::Ref<Region>, createBoxRegion, (double x, double y, double width, double height))          \
    S(core::Ref<Region>, createCircularRegion, (double x, double y, double radius))                   \
    S(void, removeRegion, (int regionID))                                                             \
    S(bool, isInRegion, (core::Ref<Actor> actor, core::Ref<Region> region))                           \
    S(core::Ref<core::Array>, getActorsInRegion, (core::Ref<Region> region))

// Screen shake and the interactive layers' draw positions (ScriptLayers.cpp).
#define VOSTRIK_SCRIPT_SHAKE(S)                                                                       \
    S(void, startShakingScreen, (double intensity = 0.05, double duration = 0.5), 0.05, 0.5)          \
    S(void, stopShakingScreen, ())                                                                    \
    S(int, getTopLayer, ())                                                                           \
    S(int, getBottomLayer, ())                                                                        \
    S(int, getMiddleLayer, ())

// Game flow: pausing, full screen, sizes, tolerance, time scale (ScriptScenes.cpp).
#define VOSTRIK_SCRIPT_FLOW(S)                                                                        \
    S(void, pause, ())                                                                                \
    S(void, unpause, ())                                                                              \
    S(void, toggleFullScreen, ())                                                                     \
    S(void, pauseAll, ())                                                                             \
    S(void, unpauseAll, ())                                                                           \
    S(int, getScreenWidth, ())                                                                        \
    S(int, getScreenHeight, ())                                                                       \
    S(int, getStageWidth, ())                                                                         \
    S(int, getStageHeight, ())                                                                        \
    S(void, setOffscreenTolerance, (double top, double left, double bottom, double right))            \
    S(bool, isTransitioning, ())                                                                      \
    S(void, setTimeScale, (double scale))

// Save slots (ScriptSaves.cpp). Callbacks are closures of one boolean, or null.
#define VOSTRIK_SCRIPT_SAVES(S)                                                                       \
    S(void, saveGame, (const std::string& slot, const core::Value& onComplete = core::Value()))       \
    S(void, loadGame, (const std::string& slot, const core::Value& onComplete = core::Value()))       \
    S(void, saveData,                                                                                 \
      (const std::string& slot, const std::string& tag, const core::Value& value,                     \
       const core::Value& onComplete = core::Value()))                                                \
    S(core::Value, loadData,                                                                          \
      (const std::string& slot, const std::string& tag, const core::Value& onComplete = core::Value())) \
    S(bool, checkData, (const std::string& slot, const std::string& tag))

// Character codes (ScriptValues.cpp).
#define VOSTRIK_SCRIPT_TEXT(S) S(std::string, charFromCharCode, (int code))

// Random numbers from the engine's generator (ScriptValues.cpp).
#define VOSTRIK_SCRIPT_RANDOM(S)                          \
    S(double, randomFloat, ())                            \
    S(double, randomFloatBetween, (double a, double b))   \
    S(int, randomInt, (double a, double b))

#include "engine/script/ScriptMediaInterface.h"

// Every family, in declaration order.
#define VOSTRIK_SCRIPT_STATICS(S)     \
    VOSTRIK_SCRIPT_VALUES(S)          \
    VOSTRIK_SCRIPT_GROUPS(S)          \
    VOSTRIK_SCRIPT_SCENE_BEHAVIORS(S) \
    VOSTRIK_SCRIPT_SCENES(S)          \
    VOSTRIK_SCRIPT_LAYERS(S)          \
    VOSTRIK_SCRIPT_INPUT(S)           \
    VOSTRIK_SCRIPT_TEXT(S)            \
    VOSTRIK_SCRIPT_ACTORS(S)          \
    VOSTRIK_SCRIPT_SHAKE(S)           \
    VOSTRIK_SCRIPT_FLOW(S)            \
    VOSTRIK_SCRIPT_RANDOM(S)          \
    VOSTRIK_SCRIPT_SAVES(S)           \
    VOSTRIK_SCRIPT_MEDIA_STATICS(S)

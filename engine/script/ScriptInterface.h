#pragma once
// The static script interface, declared once. Each line is one static of `Script`:
//   S(result, name, (parameters with their C++ defaults), by-name defaults of the last parameters)
// `Script` expands these lists into its static member declarations, and its registration expands
// the same lists into the by-name table, so game scripts call the statics as plain typed
// functions and data and closures reach the very same functions by name. The order of the lists
// is the order of the registry's static list. A family's functions live in
// engine/script/<Family>.cpp.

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
    VOSTRIK_SCRIPT_SCENE_BEHAVIORS(S) \
    VOSTRIK_SCRIPT_TEXT(S)            \
    VOSTRIK_SCRIPT_RANDOM(S)          \
    VOSTRIK_SCRIPT_MEDIA_STATICS(S)

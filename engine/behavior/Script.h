#pragma once
#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

class Actor;
class Engine;

/// Base of every game script and home of the static interface the scripts call. Here: the
/// statics the engine itself writes and reads.
class Script : public core::Object {
    VOSTRIK_CLASS(Script)

    static inline core::Ref<Engine> engine;  ///< the running engine
    /// Game-pixel position of the last mouse press and of the last mouse release.
    static inline double mpx = 0, mpy = 0, mrx = 0, mry = 0;
    static inline core::Ref<Actor> lastCreatedActor;
    static inline core::Value lastCreatedJoint, lastCreatedRegion, lastCreatedTerrainRegion;
    static inline int CHANNELS = 32;  ///< number of sound channels
    static inline int FRONT = 0, MIDDLE = 1, BACK = 2;

    /// Puts every static above back to its start value.
    static void resetStatics();
};

}  // namespace plindex

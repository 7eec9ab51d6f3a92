#pragma once

#include "physics/collision/P2Distance.h"
#include "physics/collision/P2SeparationFunction.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

class P2TOIInput;

/// Conservative advancement: when during the step two moving shapes first come within reach.
class P2TimeOfImpact {
public:
    static int p2_toiCalls;
    static int p2_toiIters;
    static int p2_toiMaxIters;
    static int p2_toiRootIters;
    static int p2_toiMaxRootIters;
    // Working objects shared by every call, which leaves its last values in them: the GJK
    // cache, the distance query's input and output, the two transforms at the current time and
    // the separation function.
    static P2SimplexCache s_cache;
    static P2DistanceInput s_distanceInput;
    static P2Transform s_xfA;
    static P2Transform s_xfB;
    static P2SeparationFunction s_fcn;
    static P2DistanceOutput s_distanceOutput;

    /// Fraction of the step (0..1) at which the shapes reach the target separation; 1 also
    /// for shapes that already touch or never reach it. Not re-entrant.
    static double timeOfImpact(const P2TOIInput& input);
};

}  // namespace physics

#pragma once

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

    /// Fraction of the step (0..1) at which the shapes reach the target separation; 1 also
    /// for shapes that already touch or never reach it. Not re-entrant.
    static double timeOfImpact(const P2TOIInput& input);
};

}  // namespace physics

#pragma once

namespace physics {

/// Time and iteration settings of one step (seconds).
class P2TimeStep {
public:
    double dt = 0.0;
    /// 1 / dt, or 0 when dt is not positive.
    double inv_dt = 0.0;
    /// dt times the previous step's inv_dt (warm-starting scale).
    double dtRatio = 0.0;
    int velocityIterations = 0;
    int positionIterations = 0;
    bool warmStarting = false;

    /// Copies everything but dtRatio.
    void set(const P2TimeStep& other) {
        dt = other.dt;
        inv_dt = other.inv_dt;
        positionIterations = other.positionIterations;
        velocityIterations = other.velocityIterations;
        warmStarting = other.warmStarting;
    }
};

}  // namespace physics

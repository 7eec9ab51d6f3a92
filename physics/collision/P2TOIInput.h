#pragma once

#include "physics/collision/P2DistanceProxy.h"
#include "physics/common/math/P2Sweep.h"

namespace physics {

/// Input of a time-of-impact query: two proxies, their sweeps and a distance tolerance.
class P2TOIInput {
public:
    P2DistanceProxy proxyA;
    P2DistanceProxy proxyB;
    P2Sweep sweepA;
    P2Sweep sweepB;
    double tolerance = 0.0;
};

}  // namespace physics

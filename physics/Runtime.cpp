/*
 * Clears the statics that outlive a physics world: solver counters, shared query objects, id and
 * key sources, the collision table, the vector pool and the random sequence. Without this, a
 * second run in the same process would carry on from the first one's ids and random numbers.
 */
#include "physics/Runtime.h"

#include "physics/collision/P2Distance.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/collision/P2TimeOfImpact.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2ContactFilter.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2PulleyJoint.h"

namespace physics {

void resetRuntime() {
    P2Distance::p2_gjkCalls = P2Distance::p2_gjkIters = P2Distance::p2_gjkMaxIters = 0;
    P2TimeOfImpact::p2_toiCalls = P2TimeOfImpact::p2_toiIters = P2TimeOfImpact::p2_toiMaxIters = 0;
    P2TimeOfImpact::p2_toiRootIters = P2TimeOfImpact::p2_toiMaxRootIters = 0;
    // The shared query objects may hold a caller's proxies.
    P2TimeOfImpact::s_distanceInput = P2DistanceInput();
    P2TimeOfImpact::s_fcn = P2SeparationFunction();
    // Candidate pairs are reported lower node id first, so where the ids start is part of
    // repeatable behaviour.
    P2DynamicTreeNode::currentID = 0;
    P2ContactListener::resetKeys();
    P2ContactFilter::groupsCollide = nullptr;
    P2World::resetStatics();
    P2PulleyJoint::p2_minPulleyLength = 2.0;
    P2Vec2::resetPool();
    P2Math::resetRandom();
}

}  // namespace physics

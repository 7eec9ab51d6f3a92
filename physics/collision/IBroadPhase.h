#pragma once

#include "physics/common/P2FunctionRef.h"

namespace physics {

class P2AABB;
class P2DynamicTreeNode;
class P2RayCastInput;
class P2Vec2;

/// What the world, the contact manager and the fixtures need of a broad phase.
/// A proxy is an opaque handle handed out by createProxy.
class IBroadPhase {
public:
    using Proxy = P2DynamicTreeNode;
    using PairCallback = P2FunctionRef<void(void*, void*)>;
    using QueryCallback = P2FunctionRef<bool(Proxy*)>;
    using RayCastCallback = P2FunctionRef<double(const P2RayCastInput&, Proxy*)>;

    virtual ~IBroadPhase() = default;
    /// aabb is the fixture's tight box; userData the fixture.
    virtual Proxy* createProxy(const P2AABB& aabb, void* userData) = 0;
    virtual void destroyProxy(Proxy* proxy) = 0;
    virtual void moveProxy(Proxy* proxy, const P2AABB& aabb, const P2Vec2& displacement) = 0;
    /// Whether the fat boxes of two proxies overlap.
    virtual bool testOverlap(Proxy* proxyA, Proxy* proxyB) const = 0;
    virtual void* getUserData(Proxy* proxy) const = 0;
    virtual const P2AABB& getFatAABB(Proxy* proxy) const = 0;
    virtual int getProxyCount() const = 0;
    /// Reports the user data of each new candidate pair (lower node id first).
    virtual void updatePairs(PairCallback callback) = 0;
    virtual void query(QueryCallback callback, const P2AABB& aabb) const = 0;
    virtual void rayCast(RayCastCallback callback, const P2RayCastInput& input) const = 0;
    virtual void validate() const = 0;
    virtual void rebalance(int iterations) = 0;
};

}  // namespace physics

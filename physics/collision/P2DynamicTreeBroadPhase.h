#pragma once

#include <vector>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/P2DynamicTree.h"
#include "physics/collision/P2DynamicTreePair.h"
#include "physics/common/P2StorageLife.h"

namespace physics {

/// Broad phase on the dynamic tree: a move buffer, one query per moved proxy, a pair buffer.
class P2DynamicTreeBroadPhase : public IBroadPhase {
public:
    P2DynamicTree m_tree;
    int m_proxyCount = 0;
    /// Proxies created or moved since the last updatePairs (destroyed ones are cleared out).
    std::vector<Proxy*> m_moveBuffer;
    /// How many times `updatePairs` has started a new move buffer (the old one's listings are
    /// done with; a holder outside the physics tells the buffers apart by it).
    unsigned m_moveBufferGeneration = 0;
    /// Grows to the most pairs found so far; its life moves on when it does.
    P2LivedVector<P2DynamicTreePair> m_pairBuffer;
    int m_pairCount = 0;

    P2DynamicTreeBroadPhase() { m_tree.m_broadPhase = this; }
    P2DynamicTreeBroadPhase(const P2DynamicTreeBroadPhase&) = delete;
    P2DynamicTreeBroadPhase& operator=(const P2DynamicTreeBroadPhase&) = delete;
    Proxy* createProxy(const P2AABB& aabb, void* userData) override;
    void destroyProxy(Proxy* proxy) override;
    void moveProxy(Proxy* proxy, const P2AABB& aabb, const P2Vec2& displacement) override;
    bool testOverlap(Proxy* proxyA, Proxy* proxyB) const override;
    void* getUserData(Proxy* proxy) const override;
    const P2AABB& getFatAABB(Proxy* proxy) const override;
    int getProxyCount() const override { return m_proxyCount; }
    void updatePairs(PairCallback callback) override;
    void query(QueryCallback callback, const P2AABB& aabb) const override;
    void rayCast(RayCastCallback callback, const P2RayCastInput& input) const override;
    void validate() const override {}
    void rebalance(int iterations) override { m_tree.rebalance(iterations); }

    void bufferMove(Proxy* proxy) { m_moveBuffer.push_back(proxy); }
    /// Removes the first listing of proxy from the move buffer; later listings stay.
    void unBufferMove(Proxy* proxy);
    int comparePairs(const P2DynamicTreePair&, const P2DynamicTreePair&) const { return 0; }
    /// The contact manager that named this broad phase ends while another holder keeps it: it
    /// names that manager no more, and its leaves, which stood for the world's fixtures, go
    /// with them (with the pairs found among them); it is then a broad phase of no world.
    void forgetManager();
};

}  // namespace physics

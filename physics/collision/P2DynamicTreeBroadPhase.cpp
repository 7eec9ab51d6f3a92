/*
 * Finds candidate collision pairs by keeping proxies as leaves of a bounding-box tree and
 * re-querying just those listed as moved. Creating a proxy, or moving one out of its fat box,
 * lists it in the move buffer. updatePairs then queries the tree for each listing, gathers the
 * overlaps in the pair buffer and hands their user data to the callback. Other queries and ray
 * casts go straight to the tree.
 */
#include "physics/collision/P2DynamicTreeBroadPhase.h"

#include <algorithm>

#include "physics/collision/P2DynamicTreeNode.h"

namespace physics {

IBroadPhase::Proxy* P2DynamicTreeBroadPhase::createProxy(const P2AABB& aabb, void* userData) {
    Proxy* proxy = m_tree.createProxy(aabb, userData);
    ++m_proxyCount;
    bufferMove(proxy);
    return proxy;
}

void P2DynamicTreeBroadPhase::destroyProxy(Proxy* proxy) {
    // A destroyed proxy must not be queried later: every listing goes (the order of the rest kept).
    std::erase(m_moveBuffer, proxy);
    --m_proxyCount;
    m_tree.destroyProxy(proxy);
}

void P2DynamicTreeBroadPhase::forgetManager() {
    m_tree.m_manager = nullptr;
    // A tree without fixtures keeps its leaves and buffers and loses just the manager pointer.
    if (!m_tree.m_holdsFixtures) return;
    // Every node goes, whatever a script made of the links between them.
    m_tree.clear();
    // The listings and pairs point at nodes that clear() has just freed, so they must go too.
    m_moveBuffer.clear();
    ++m_moveBufferGeneration;
    m_proxyCount = 0;
    m_pairBuffer.clear();
    m_pairCount = 0;
    m_tree.m_holdsFixtures = false;
}

void P2DynamicTreeBroadPhase::moveProxy(Proxy* proxy, const P2AABB& aabb, const P2Vec2& displacement) {
    // A move that stays within the fat box adds no listing, so it costs no query in updatePairs.
    if (m_tree.moveProxy(proxy, aabb, displacement)) bufferMove(proxy);
}

bool P2DynamicTreeBroadPhase::testOverlap(Proxy* proxyA, Proxy* proxyB) const {
    // Fat boxes are compared, so true can be returned for shapes that do not touch.
    return m_tree.getFatAABB(proxyA).testOverlap(m_tree.getFatAABB(proxyB));
}

void* P2DynamicTreeBroadPhase::getUserData(Proxy* proxy) const {
    return m_tree.getUserData(proxy);
}

const P2AABB& P2DynamicTreeBroadPhase::getFatAABB(Proxy* proxy) const {
    return m_tree.getFatAABB(proxy);
}

void P2DynamicTreeBroadPhase::unBufferMove(Proxy* proxy) {
    const auto it = std::find(m_moveBuffer.begin(), m_moveBuffer.end(), proxy);
    if (it != m_moveBuffer.end()) m_moveBuffer.erase(it);
}

void P2DynamicTreeBroadPhase::updatePairs(PairCallback callback) {
    m_pairCount = 0;
    for (std::size_t i = 0; i < m_moveBuffer.size(); ++i) {
        Proxy* queryProxy = m_moveBuffer[i];
        auto onProxy = [this, queryProxy](Proxy* proxy) -> bool {
            if (proxy == queryProxy) return true;
            // Entries are reused between calls; only the first m_pairCount are current.
            if (m_pairCount == static_cast<int>(m_pairBuffer.size())) m_pairBuffer.emplace_back();
            P2DynamicTreePair& pair = m_pairBuffer[static_cast<std::size_t>(m_pairCount)];
            // The lower id goes first, so proxies 3 and 7 give (3, 7) whichever of them was
            // queried.
            if (proxy->id < queryProxy->id) {
                pair.proxyA = proxy;
                pair.proxyB = queryProxy;
            } else {
                pair.proxyA = queryProxy;
                pair.proxyB = proxy;
            }
            ++m_pairCount;
            return true;
        };
        m_tree.query(onProxy, m_tree.getFatAABB(queryProxy));
    }
    // Emptied before the callbacks run, so a proxy listed from inside one waits for the next call.
    m_moveBuffer.clear();
    ++m_moveBufferGeneration;
    const P2DynamicTree::Walking walking(m_tree);
    int i = 0;
    while (i < m_pairCount) {
        const P2DynamicTreePair& primary = m_pairBuffer[static_cast<std::size_t>(i)];
        Proxy* a = primary.proxyA;
        Proxy* b = primary.proxyB;
        callback(m_tree.getUserData(a), m_tree.getUserData(b));
        ++i;
        // Skips repeats that directly follow the reported pair: (3, 7), (3, 7) calls back once.
        while (i < m_pairCount) {
            const P2DynamicTreePair& pair = m_pairBuffer[static_cast<std::size_t>(i)];
            if (pair.proxyA != a || pair.proxyB != b) break;
            ++i;
        }
    }
}

void P2DynamicTreeBroadPhase::query(QueryCallback callback, const P2AABB& aabb) const {
    m_tree.query(callback, aabb);
}

void P2DynamicTreeBroadPhase::rayCast(RayCastCallback callback, const P2RayCastInput& input) const {
    m_tree.rayCast(callback, input);
}

}  // namespace physics

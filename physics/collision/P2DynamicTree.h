#pragma once

#include <memory>
#include <vector>

#include "physics/common/P2FunctionRef.h"

namespace physics {

class P2AABB;
class P2DynamicTreeNode;
class P2RayCastInput;
class P2Vec2;

/// Bounding-box hierarchy whose leaves are the broad phase's proxies (fat boxes).
class P2DynamicTree {
public:
    using QueryCallback = P2FunctionRef<bool(P2DynamicTreeNode*)>;
    using RayCastCallback = P2FunctionRef<double(const P2RayCastInput&, P2DynamicTreeNode*)>;

    P2DynamicTreeNode* m_root = nullptr;
    /// Free nodes chained through their parent field.
    P2DynamicTreeNode* m_freeList = nullptr;
    int m_path = 0;
    int m_insertionCount = 0;

    P2DynamicTree();
    ~P2DynamicTree();
    P2DynamicTree(const P2DynamicTree&) = delete;
    P2DynamicTree& operator=(const P2DynamicTree&) = delete;

    /// Inserts a leaf whose box is aabb widened by the tree margin on every side.
    P2DynamicTreeNode* createProxy(const P2AABB& aabb, void* userData);
    void destroyProxy(P2DynamicTreeNode* proxy);
    /// Re-inserts the leaf with a new fat box when aabb left the old one; true when it did.
    bool moveProxy(P2DynamicTreeNode* proxy, const P2AABB& aabb, const P2Vec2& displacement);
    /// Removes and re-inserts that many leaves along the path counter.
    void rebalance(int iterations);
    const P2AABB& getFatAABB(const P2DynamicTreeNode* proxy) const;
    void* getUserData(const P2DynamicTreeNode* proxy) const;
    /// Calls callback for each leaf whose fat box overlaps aabb; false from the callback ends it.
    void query(QueryCallback callback, const P2AABB& aabb) const;
    /// Calls callback for each leaf the segment may cross; 0 ends the cast, any other value
    /// re-clips the segment box.
    void rayCast(RayCastCallback callback, const P2RayCastInput& input) const;

    P2DynamicTreeNode* allocateNode();
    void freeNode(P2DynamicTreeNode* node);
    void insertLeaf(P2DynamicTreeNode* leaf);
    void removeLeaf(P2DynamicTreeNode* leaf);

    /// Number of nodes created by this tree (live and free).
    int getNodeCount() const { return m_nodeCount; }

private:
    // Nodes live in blocks so that nodes made one after another lie side by side in memory.
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    int m_nodeCount = 0;
    // Overflow of the walks' stack for deep trees, kept between walks so that a steady world
    // allocates nothing; a walk started from inside another walk's callback uses its own.
    mutable std::vector<P2DynamicTreeNode*> m_walkSpill;
    mutable bool m_walkSpillInUse = false;
    friend class P2DynamicTreeWalk;
};

}  // namespace physics

#pragma once

#include <cstdint>
#include <memory>

#include "physics/collision/P2AABB.h"

namespace physics {

class P2DynamicTree;

/// Node of the dynamic tree; a leaf is a broad-phase proxy. Nodes start on a cache line, and
/// what an insertion's walk down reads lies in the first one.
class alignas(64) P2DynamicTreeNode {
public:
    P2DynamicTreeNode* child1 = nullptr;
    P2DynamicTreeNode* child2 = nullptr;
    /// An inner node's copy of its children's box centres (child1's x and y, then child2's),
    /// kept by the tree: a walk down reads one line per level instead of three nodes.
    double childCenters[4] = {0, 0, 0, 0};
    /// Identifier from the run-wide counter; decides pair order in the broad phase.
    int id;
    /// For a leaf what the proxy's owner attached (the fixture); null for inner nodes.
    void* userData = nullptr;
    /// Fat box for a leaf, enclosing box for an inner node.
    P2AABB aabb;
    /// Parent node; the next free node while the node is free.
    P2DynamicTreeNode* parent = nullptr;
    /// A leaf's neighbours in query order, its key along that order and its place in the
    /// tree's index (kept by the tree).
    P2DynamicTreeNode* orderPrev = nullptr;
    P2DynamicTreeNode* orderNext = nullptr;
    std::uint64_t orderKey = 0;
    int indexSlot = -1;
    /// What an owner outside the physics keeps alive for `userData` written to this node itself
    /// (the tree's own leaves are held by the tree); the physics never reads it.
    std::shared_ptr<void> m_heldUserData;
    /// Counts the lives of this memory: the tree reuses a freed node for a later one, and a
    /// holder tells the two apart by it. Odd while the node is free.
    std::uint64_t serial = 0;
    /// The tree whose blocks hold the node; null for a node made on its own.
    const P2DynamicTree* tree = nullptr;

    P2DynamicTreeNode() : id(currentID++) {}
    bool isLeaf() const { return child1 == nullptr; }

    /// Next identifier to hand out; reset only with the runtime, when no tree is alive.
    static int currentID;
};

}  // namespace physics

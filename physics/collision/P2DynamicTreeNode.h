#pragma once

#include "physics/collision/P2AABB.h"

namespace physics {

/// Node of the dynamic tree; a leaf is a broad-phase proxy.
class P2DynamicTreeNode {
public:
    /// Identifier from the run-wide counter; decides pair order in the broad phase.
    int id;
    /// For a leaf what the proxy's owner attached (the fixture); null for inner nodes.
    void* userData = nullptr;
    /// Fat box for a leaf, enclosing box for an inner node.
    P2AABB aabb;
    /// Parent node; the next free node while the node is free.
    P2DynamicTreeNode* parent = nullptr;
    P2DynamicTreeNode* child1 = nullptr;
    P2DynamicTreeNode* child2 = nullptr;

    P2DynamicTreeNode() : id(currentID++) {}
    bool isLeaf() const { return child1 == nullptr; }

    /// Next identifier to hand out; reset only with the runtime, when no tree is alive.
    static int currentID;
};

}  // namespace physics

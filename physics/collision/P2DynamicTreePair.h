#pragma once

namespace physics {

class P2DynamicTreeNode;

/// A candidate pair of proxies, the lower node id first.
class P2DynamicTreePair {
public:
    P2DynamicTreeNode* proxyA = nullptr;
    P2DynamicTreeNode* proxyB = nullptr;
};

}  // namespace physics

#include "physics/collision/P2DynamicTree.h"

#include <new>
#include <vector>

#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

int P2DynamicTreeNode::currentID = 0;

// Walk stack: a fixed buffer for ordinary trees, then the tree's kept overflow vector.
class P2DynamicTreeWalk {
public:
    explicit P2DynamicTreeWalk(const P2DynamicTree& tree)
        : m_tree(tree),
          m_ownsSpill(!tree.m_walkSpillInUse),
          m_spill(m_ownsSpill ? tree.m_walkSpill : m_local) {
        if (m_ownsSpill) tree.m_walkSpillInUse = true;
        m_spill.clear();
    }
    ~P2DynamicTreeWalk() {
        if (m_ownsSpill) m_tree.m_walkSpillInUse = false;
    }
    P2DynamicTreeWalk(const P2DynamicTreeWalk&) = delete;
    P2DynamicTreeWalk& operator=(const P2DynamicTreeWalk&) = delete;

    void push(P2DynamicTreeNode* n) {
        if (m_size < kInline) {
            m_inline[m_size] = n;
        } else {
            m_spill.push_back(n);
        }
        ++m_size;
    }
    P2DynamicTreeNode* pop() {
        --m_size;
        if (m_size < kInline) return m_inline[m_size];
        P2DynamicTreeNode* n = m_spill.back();
        m_spill.pop_back();
        return n;
    }
    bool empty() const { return m_size == 0; }

private:
    static constexpr int kInline = 256;
    const P2DynamicTree& m_tree;
    bool m_ownsSpill;
    std::vector<P2DynamicTreeNode*> m_local;
    std::vector<P2DynamicTreeNode*>& m_spill;
    P2DynamicTreeNode* m_inline[kInline];
    int m_size = 0;
};

namespace {
void segmentBox(P2AABB& box, const P2Vec2& p1, const P2Vec2& p2, double fraction) {
    const double tX = p1.x + fraction * (p2.x - p1.x);
    const double tY = p1.y + fraction * (p2.y - p1.y);
    box.lowerBound.set(P2Math::min(p1.x, tX), P2Math::min(p1.y, tY));
    box.upperBound.set(P2Math::max(p1.x, tX), P2Math::max(p1.y, tY));
}

// Manhattan distance from the box's centre to point p: how insertion picks the nearer child.
inline double centerDistance(const P2AABB& box, const P2Vec2& p) {
    return P2Math::abs((box.lowerBound.x + box.upperBound.x) / 2.0 - p.x) +
           P2Math::abs((box.lowerBound.y + box.upperBound.y) / 2.0 - p.y);
}
}  // namespace

namespace {
constexpr int kNodesPerBlock = 256;
}  // namespace

P2DynamicTree::P2DynamicTree() = default;

P2DynamicTree::~P2DynamicTree() {
    for (int i = 0; i < m_nodeCount; ++i) {
        auto* block = reinterpret_cast<P2DynamicTreeNode*>(
            m_blocks[static_cast<std::size_t>(i / kNodesPerBlock)].get());
        block[i % kNodesPerBlock].~P2DynamicTreeNode();
    }
}

P2DynamicTreeNode* P2DynamicTree::createProxy(const P2AABB& aabb, void* userData) {
    P2DynamicTreeNode* node = allocateNode();
    const double e = P2Settings::p2_aabbExtension;
    node->aabb.lowerBound.set(aabb.lowerBound.x - e, aabb.lowerBound.y - e);
    node->aabb.upperBound.set(aabb.upperBound.x + e, aabb.upperBound.y + e);
    node->userData = userData;
    insertLeaf(node);
    return node;
}

void P2DynamicTree::destroyProxy(P2DynamicTreeNode* proxy) {
    removeLeaf(proxy);
    freeNode(proxy);
}

bool P2DynamicTree::moveProxy(P2DynamicTreeNode* proxy, const P2AABB& aabb, const P2Vec2& displacement) {
    P2Settings::p2Assert(proxy->isLeaf());
    if (proxy->aabb.contains(aabb)) return false;
    removeLeaf(proxy);
    const double extX =
        P2Settings::p2_aabbExtension +
        P2Settings::p2_aabbMultiplier * (displacement.x > 0.0 ? displacement.x : -displacement.x);
    const double extY =
        P2Settings::p2_aabbExtension +
        P2Settings::p2_aabbMultiplier * (displacement.y > 0.0 ? displacement.y : -displacement.y);
    proxy->aabb.lowerBound.set(aabb.lowerBound.x - extX, aabb.lowerBound.y - extY);
    proxy->aabb.upperBound.set(aabb.upperBound.x + extX, aabb.upperBound.y + extY);
    insertLeaf(proxy);
    return true;
}

void P2DynamicTree::rebalance(int iterations) {
    if (m_root == nullptr) return;
    for (int i = 0; i < iterations; ++i) {
        P2DynamicTreeNode* node = m_root;
        unsigned bit = 0;
        while (!node->isLeaf()) {
            node = ((static_cast<unsigned>(m_path) >> bit) & 1u) ? node->child2 : node->child1;
            bit = (bit + 1) & 31u;
        }
        ++m_path;
        removeLeaf(node);
        insertLeaf(node);
    }
}

const P2AABB& P2DynamicTree::getFatAABB(const P2DynamicTreeNode* proxy) const {
    return proxy->aabb;
}

void* P2DynamicTree::getUserData(const P2DynamicTreeNode* proxy) const {
    return proxy->userData;
}

void P2DynamicTree::query(QueryCallback callback, const P2AABB& aabb) const {
    if (m_root == nullptr || !m_root->aabb.testOverlap(aabb)) return;
    // Only overlapping nodes go on the stack: the leaves are reported in the same order as
    // when every child is pushed and tested on leaving it, with fewer stack moves.
    P2DynamicTreeWalk stack(*this);
    stack.push(m_root);
    while (!stack.empty()) {
        P2DynamicTreeNode* node = stack.pop();
        if (node->isLeaf()) {
            if (!callback(node)) return;
            continue;
        }
        if (node->child1->aabb.testOverlap(aabb)) stack.push(node->child1);
        if (node->child2->aabb.testOverlap(aabb)) stack.push(node->child2);
    }
}

void P2DynamicTree::rayCast(RayCastCallback callback, const P2RayCastInput& input) const {
    if (m_root == nullptr) return;
    const P2Vec2& p1 = input.p1;
    const P2Vec2& p2 = input.p2;
    P2Vec2 r = p1 - p2;
    r.normalize();
    const P2Vec2 v = P2Math::crossFV(1.0, r);
    const P2Vec2 absV = P2Math::absV(v);
    double maxFraction = input.maxFraction;
    P2AABB box;
    segmentBox(box, p1, p2, maxFraction);
    P2DynamicTreeWalk stack(*this);
    stack.push(m_root);
    P2RayCastInput subInput;
    while (!stack.empty()) {
        P2DynamicTreeNode* node = stack.pop();
        if (!node->aabb.testOverlap(box)) continue;
        const P2Vec2 c = node->aabb.getCenter();
        const P2Vec2 h = node->aabb.getExtents();
        const double separation =
            P2Math::abs(v.x * (p1.x - c.x) + v.y * (p1.y - c.y)) - absV.x * h.x - absV.y * h.y;
        if (separation > 0.0) continue;
        if (node->isLeaf()) {
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            subInput.maxFraction = input.maxFraction;
            maxFraction = callback(subInput, node);
            if (maxFraction == 0.0) return;
            segmentBox(box, p1, p2, maxFraction);
        } else {
            stack.push(node->child1);
            stack.push(node->child2);
        }
    }
}

P2DynamicTreeNode* P2DynamicTree::allocateNode() {
    if (m_freeList != nullptr) {
        P2DynamicTreeNode* node = m_freeList;
        m_freeList = node->parent;
        node->parent = nullptr;
        node->child1 = nullptr;
        node->child2 = nullptr;
        return node;
    }
    if (m_nodeCount % kNodesPerBlock == 0) {
        m_blocks.push_back(std::make_unique<unsigned char[]>(sizeof(P2DynamicTreeNode) * kNodesPerBlock));
    }
    auto* block = reinterpret_cast<P2DynamicTreeNode*>(m_blocks.back().get());
    // Constructed only now, so that identifiers are drawn one per node actually made.
    P2DynamicTreeNode* node = new (block + m_nodeCount % kNodesPerBlock) P2DynamicTreeNode();
    ++m_nodeCount;
    return node;
}

void P2DynamicTree::freeNode(P2DynamicTreeNode* node) {
    node->parent = m_freeList;
    m_freeList = node;
}

void P2DynamicTree::insertLeaf(P2DynamicTreeNode* leaf) {
    ++m_insertionCount;
    if (m_root == nullptr) {
        m_root = leaf;
        m_root->parent = nullptr;
        return;
    }
    const P2Vec2 center = leaf->aabb.getCenter();
    P2DynamicTreeNode* sibling = m_root;
    while (!sibling->isLeaf()) {
        const P2AABB& a1 = sibling->child1->aabb;
        const P2AABB& a2 = sibling->child2->aabb;
        const double norm1 = centerDistance(a1, center);
        const double norm2 = centerDistance(a2, center);
        sibling = norm1 < norm2 ? sibling->child1 : sibling->child2;
    }
    P2DynamicTreeNode* node1 = sibling->parent;
    P2DynamicTreeNode* node2 = allocateNode();
    node2->parent = node1;
    node2->userData = nullptr;
    node2->aabb.combine(leaf->aabb, sibling->aabb);
    node2->child1 = sibling;
    node2->child2 = leaf;
    sibling->parent = node2;
    leaf->parent = node2;
    if (node1 == nullptr) {
        m_root = node2;
        return;
    }
    if (node1->child1 == sibling) {
        node1->child1 = node2;
    } else {
        node1->child2 = node2;
    }
    do {
        if (node1->aabb.contains(node2->aabb)) break;
        node1->aabb.combine(node1->child1->aabb, node1->child2->aabb);
        node2 = node1;
        node1 = node1->parent;
    } while (node1 != nullptr);
}

void P2DynamicTree::removeLeaf(P2DynamicTreeNode* leaf) {
    if (leaf == m_root) {
        m_root = nullptr;
        return;
    }
    P2DynamicTreeNode* node2 = leaf->parent;
    P2DynamicTreeNode* node1 = node2->parent;
    P2DynamicTreeNode* sibling = node2->child1 == leaf ? node2->child2 : node2->child1;
    if (node1 == nullptr) {
        m_root = sibling;
        sibling->parent = nullptr;
        freeNode(node2);
        return;
    }
    if (node1->child1 == node2) {
        node1->child1 = sibling;
    } else {
        node1->child2 = sibling;
    }
    sibling->parent = node1;
    freeNode(node2);
    while (node1 != nullptr) {
        const P2AABB oldAABB = node1->aabb;
        node1->aabb.combine(node1->child1->aabb, node1->child2->aabb);
        if (oldAABB.contains(node1->aabb)) break;
        node1 = node1->parent;
    }
}

}  // namespace physics

/*
 * Stores fattened boxes as leaves of a binary tree and finds those that meet a box or a ray.
 * Creating, moving and rebalancing go through removeLeaf and insertLeaf, which keep each inner box
 * around its children. Once enough box queries have proved long, a second, height-balanced tree
 * over the same leaves answers them, and a linked list with ascending keys restores the order of
 * the plain walk. From then on each insertion and removal updates both structures. Nodes live in
 * fixed blocks and are recycled through a free list.
 */
#include "physics/collision/P2DynamicTree.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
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
    // Takes the tree's shared overflow vector if no other walk holds it. A walk started from a
    // callback of another finds it claimed and uses its own local vector, so the outer walk's
    // pending nodes survive.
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

    // m_size counts both parts: entries 0 to 255 sit in the fixed buffer, and the 257th becomes
    // the first in the overflow vector.
    void push(P2DynamicTreeNode* n) {
        if (m_size < kInline) {
            m_inline[m_size] = n;
        } else {
            m_spill.push_back(n);
        }
        ++m_size;
    }
    // The stack must not be empty. Lowering the size first tells where the top lies: from 257 it
    // drops to 256, which is not below the buffer size, so the overflow vector gives the node.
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

// An inner node's copy of its children's box centres, after either child or either box changed.
// Insertion picks the child whose centre is nearer the new leaf's by Manhattan distance.
inline void copyChildCenters(P2DynamicTreeNode* node) {
    const P2AABB& a = node->child1->aabb;
    const P2AABB& b = node->child2->aabb;
    node->childCenters[0] = (a.lowerBound.x + a.upperBound.x) / 2.0;
    node->childCenters[1] = (a.lowerBound.y + a.upperBound.y) / 2.0;
    node->childCenters[2] = (b.lowerBound.x + b.upperBound.x) / 2.0;
    node->childCenters[3] = (b.lowerBound.y + b.upperBound.y) / 2.0;
}
}  // namespace

namespace {
constexpr int kNodesPerBlock = 256;
// A block's first node: its storage has a node's alignment to spare.
P2DynamicTreeNode* blockStart(const std::unique_ptr<unsigned char[]>& block) {
    // Rounds the address up to the node's alignment: with an alignment of 8, 1003 becomes 1010 and
    // then 1008. The block is allocated one alignment larger than its nodes, so the shifted array
    // still fits.
    const std::uintptr_t raw = reinterpret_cast<std::uintptr_t>(block.get());
    const std::uintptr_t align = alignof(P2DynamicTreeNode);
    return reinterpret_cast<P2DynamicTreeNode*>((raw + align - 1) & ~(align - 1));
}
}  // namespace

P2DynamicTree::P2DynamicTree() = default;

P2DynamicTree::~P2DynamicTree() {
    // The blocks are raw bytes, so the nodes built in them need explicit destructor calls. Node
    // 300 is slot 44 of block 1.
    for (int i = 0; i < m_nodeCount; ++i) {
        P2DynamicTreeNode* block = blockStart(m_blocks[static_cast<std::size_t>(i / kNodesPerBlock)]);
        block[i % kNodesPerBlock].~P2DynamicTreeNode();
    }
}

// Empties the tree but keeps its memory: each node made so far returns to a newly built free list,
// ready for allocateNode.
void P2DynamicTree::clear() {
    m_root = nullptr;
    m_freeList = nullptr;
    for (int i = 0; i < m_nodeCount; ++i) {
        P2DynamicTreeNode& node = blockStart(m_blocks[static_cast<std::size_t>(i / kNodesPerBlock)])[i % kNodesPerBlock];
        // An even serial marks a node in use, an odd one a free node. A free node is only linked
        // again; passing it to freeNode would raise its serial to even and make it look in use.
        if (node.serial % 2 == 0) freeNode(&node);
        else {
            node.parent = m_freeList;
            m_freeList = &node;
        }
        node.child1 = node.child2 = nullptr;
        node.orderPrev = node.orderNext = nullptr;
        node.indexSlot = -1;
    }
    m_heldUserData.clear();
    m_indexed = false;
    // The index has to be earned again by long walks in the refilled tree.
    m_deepWalks = 0;
    m_index.clear();
    m_indexRoot = m_indexFree = -1;
    m_firstLeaf = nullptr;
    m_leafCount = 0;
}

// The stored box is larger than the given one on all sides, so that small movements leave the tree
// untouched. The returned node is the handle for the later calls.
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
    // The leaf has to be unlinked first, because freeNode reuses its parent pointer as the free
    // list's link.
    removeLeaf(proxy);
    freeNode(proxy);
}

bool P2DynamicTree::moveProxy(P2DynamicTreeNode* proxy, const P2AABB& aabb, const P2Vec2& displacement) {
    P2Settings::p2Assert(proxy->isLeaf());
    // The fat box still covers the shape, so nothing changes and the caller learns that from the
    // false.
    if (proxy->aabb.contains(aabb)) return false;
    removeLeaf(proxy);
    // The margin grows with the size of the movement, on both sides alike. If the extension were
    // 0.1 and the multiplier 2, a displacement of -3 would give 6.1.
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

// Takes out leaves and inserts them again, so that they settle where the present boxes suggest.
// The limit is checked before the empty tree, so too large a number throws either way.
void P2DynamicTree::rebalance(int iterations) {
    if (iterations > kMaxRebalance)
        throw std::length_error("a rebalance moves at most " + std::to_string(kMaxRebalance) + " leaves, not " +
                                std::to_string(iterations));
    if (m_root == nullptr) return;
    for (int i = 0; i < iterations; ++i) {
        P2DynamicTreeNode* node = m_root;
        // The bits of m_path, lowest first, choose the way down: 5, binary 101, goes to child2,
        // child1, child2. Counting up flips the lowest bit, so successive passes start on opposite
        // sides of the root. Below depth 32 the bits are used again.
        unsigned bit = 0;
        while (!node->isLeaf()) {
            node = ((static_cast<unsigned>(m_path) >> bit) & 1u) ? node->child2 : node->child1;
            bit = (bit + 1) & 31u;
        }
        // A 32-bit counter: past its largest value it wraps.
        m_path = static_cast<int>(static_cast<std::uint32_t>(m_path) + 1u);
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
    // The root is tested here because the loop below tests children before pushing them and would
    // otherwise accept the root unseen.
    if (m_root == nullptr || !m_root->aabb.testOverlap(aabb)) return;
    const Walking walking(*this);
    // The index is a cache of the tree's own answers, built once walks have proved long.
    if (!m_indexed && m_deepWalks >= kDeepWalksBeforeIndex) const_cast<P2DynamicTree*>(this)->buildIndex();
    if (m_indexed) {
        indexedQuery(callback, aabb);
        return;
    }
    // Only overlapping nodes go on the stack: the leaves are reported in the same order as
    // when every child is pushed and tested on leaving it, with fewer stack moves.
    P2DynamicTreeWalk stack(*this);
    stack.push(m_root);
    int visited = 0;
    while (!stack.empty()) {
        P2DynamicTreeNode* node = stack.pop();
        // Equality rather than a greater-than test counts a long walk once, however many nodes it
        // goes on to visit.
        if (++visited == kDeepWalk) ++m_deepWalks;
        if (node->isLeaf()) {
            if (!callback(node)) return;
            continue;
        }
        if (node->child1->aabb.testOverlap(aabb)) stack.push(node->child1);
        // Pushed last and so popped first: leaves under child2 are reported before those under
        // child1. The leaf order list follows this same rule.
        if (node->child2->aabb.testOverlap(aabb)) stack.push(node->child2);
    }
}

void P2DynamicTree::indexedQuery(QueryCallback callback, const P2AABB& aabb) const {
    // The leaves whose boxes overlap (those the tree's own walk would reach: an inner box holds
    // its children's), from the index, then reported in the tree's order.
    std::vector<P2DynamicTreeNode*> ownFound;
    std::vector<int> ownStack;
    // The first query to arrive claims the kept vectors; a query made from one of its callbacks
    // falls back to its own, because the outer one is still iterating over m_found. The destructor
    // gives the claim back on an early return too.
    struct Claim {
        bool& inUse;
        bool mine;
        explicit Claim(bool& flag) : inUse(flag), mine(!flag) { inUse = true; }
        ~Claim() {
            if (mine) inUse = false;
        }
    } claim(m_foundInUse);
    std::vector<P2DynamicTreeNode*>& found = claim.mine ? m_found : ownFound;
    std::vector<int>& stack = claim.mine ? m_indexStack : ownStack;
    found.clear();
    stack.clear();
    const double qlx = aabb.lowerBound.x, qly = aabb.lowerBound.y, qux = aabb.upperBound.x,
                 quy = aabb.upperBound.y;
    stack.push_back(m_indexRoot);
    while (!stack.empty()) {
        // Refers into m_index, not into the stack, so it stays valid after the pop and the pushes
        // below.
        const IndexNode& n = m_index[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        // As P2AABB::testOverlap: touching boxes overlap.
        const bool apart =
            (qlx - n.upperX > 0.0) | (qly - n.upperY > 0.0) | (n.lowerX - qux > 0.0) | (n.lowerY - quy > 0.0);
        if (apart) continue;
        if (n.child1 < 0) {
            found.push_back(n.leaf);
        } else {
            stack.push_back(n.child1);
            stack.push_back(n.child2);
        }
    }
    // The index finds leaves in an order of its own. Keys ascend along the leaf list, so sorting
    // by them gives the plain walk's order, which matters when a callback stops the query early.
    std::sort(found.begin(), found.end(), [](const P2DynamicTreeNode* x, const P2DynamicTreeNode* y) {
        return x->orderKey < y->orderKey;
    });
    for (P2DynamicTreeNode* leaf : found) {
        if (!callback(leaf)) return;
    }
}

void P2DynamicTree::rayCast(RayCastCallback callback, const P2RayCastInput& input) const {
    if (m_root == nullptr) return;
    const Walking walking(*this);
    const P2Vec2& p1 = input.p1;
    const P2Vec2& p2 = input.p2;
    P2Vec2 r = p1 - p2;
    r.normalize();
    // v is perpendicular to the ray and serves as a separating axis; absV projects a box's half
    // sizes onto it.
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
        // Tested on leaving the stack, not on entering, because a callback may have shortened the
        // segment's box in the meantime.
        if (!node->aabb.testOverlap(box)) continue;
        const P2Vec2 c = node->aabb.getCenter();
        const P2Vec2 h = node->aabb.getExtents();
        // Distance of the box's centre from the ray's line, less the box's reach along v. A ray
        // along y = 5 and a box centred on y = 0 with half height 2 give 5 - 2 = 3, so the box is
        // missed.
        const double separation =
            P2Math::abs(v.x * (p1.x - c.x) + v.y * (p1.y - c.y)) - absV.x * h.x - absV.y * h.y;
        if (separation > 0.0) continue;
        if (node->isLeaf()) {
            subInput.p1 = input.p1;
            subInput.p2 = input.p2;
            subInput.maxFraction = input.maxFraction;
            // The callback's answer becomes the new length of the ray: 0 ends the cast, and a
            // smaller fraction shrinks the box that the remaining nodes are tested against.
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
    // While a node is free its parent holds the next free node. Raising the serial makes it even
    // again, the mark of a node in use. The box keeps its old contents, so the caller has to set
    // it.
    if (m_freeList != nullptr) {
        P2DynamicTreeNode* node = m_freeList;
        m_freeList = node->parent;
        ++node->serial;
        node->parent = nullptr;
        node->child1 = nullptr;
        node->child2 = nullptr;
        return node;
    }
    // A new block is needed whenever the earlier ones are full. Growing m_blocks moves the
    // pointers to the blocks, not the blocks, so node addresses handed out stay valid.
    if (m_nodeCount % kNodesPerBlock == 0) {
        m_blocks.push_back(std::make_unique<unsigned char[]>(sizeof(P2DynamicTreeNode) * kNodesPerBlock +
                                                             alignof(P2DynamicTreeNode)));
    }
    P2DynamicTreeNode* block = blockStart(m_blocks.back());
    // Constructed only now, so that identifiers are drawn one per node actually made.
    P2DynamicTreeNode* node = new (block + m_nodeCount % kNodesPerBlock) P2DynamicTreeNode();
    node->tree = this;
    ++m_nodeCount;
    return node;
}

bool P2DynamicTree::ownsNode(const P2DynamicTreeNode* node) const {
    for (size_t b = 0; b < m_blocks.size(); ++b) {
        const P2DynamicTreeNode* first = blockStart(m_blocks[b]);
        // Earlier blocks are full; the last holds the rest. With 300 nodes that is 299 % 256 + 1 =
        // 44, and with 512 it is 256, where a plain remainder would give 0.
        const int made = b + 1 < m_blocks.size() ? kNodesPerBlock : (m_nodeCount - 1) % kNodesPerBlock + 1;
        // Compares addresses without reading the node. Nodes on the free list count as owned too.
        if (node >= first && node < first + made) return true;
    }
    return false;
}

void P2DynamicTree::freeNode(P2DynamicTreeNode* node) {
    ++node->serial;
    // What the node named (a fixture, what a script gave it) goes with it, not with whatever
    // later takes its memory.
    node->userData = nullptr;
    if (node->m_heldUserData) node->m_heldUserData.reset();
    // Overwrites the link to the real parent, so callers must have read it and detached the node
    // before.
    node->parent = m_freeList;
    m_freeList = node;
}

// Walks down to the leaf whose branch lies nearest, puts a new inner node in that leaf's place
// with both as children, then widens the boxes above. The leaf's box must be set beforehand.
void P2DynamicTree::insertLeaf(P2DynamicTreeNode* leaf) {
    ++m_insertionCount;
    if (m_root == nullptr) {
        m_root = leaf;
        m_root->parent = nullptr;
        if (m_indexed) {
            orderBefore(leaf, nullptr);
            indexInsert(leaf);
        }
        return;
    }
    const P2Vec2 center = leaf->aabb.getCenter();
    P2DynamicTreeNode* sibling = m_root;
    while (!sibling->isLeaf()) {
        const double* c = sibling->childCenters;
        const double norm1 = P2Math::abs(c[0] - center.x) + P2Math::abs(c[1] - center.y);
        const double norm2 = P2Math::abs(c[2] - center.x) + P2Math::abs(c[3] - center.y);
        // Equal distances go to child2.
        sibling = norm1 < norm2 ? sibling->child1 : sibling->child2;
    }
    if (m_indexed) {
        // Under the new inner node the leaf is the second child: it comes just before the sibling.
        orderBefore(leaf, sibling);
        indexInsert(leaf);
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
    copyChildCenters(node2);
    // The sibling was the root, so the new inner node replaces it and there are no ancestors to
    // widen.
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
        copyChildCenters(node1);  // node2 is new or its box grew
        // If this box already covers the new node, it does not change, and neither does anything
        // above it.
        if (node1->aabb.contains(node2->aabb)) break;
        node1->aabb.combine(node1->child1->aabb, node1->child2->aabb);
        node2 = node1;
        node1 = node1->parent;
    } while (node1 != nullptr);
}

// The leaf's parent has no purpose with one child left, so the sibling takes its place and the
// parent is freed. The leaf itself stays allocated for moveProxy and rebalance to insert again.
void P2DynamicTree::removeLeaf(P2DynamicTreeNode* leaf) {
    // Comes before the root test, so that removing the last leaf empties the list and the index as
    // well.
    if (m_indexed) {
        orderRemove(leaf);
        indexRemove(leaf);
    }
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
    copyChildCenters(node1);
    while (node1 != nullptr) {
        const P2AABB oldAABB = node1->aabb;
        node1->aabb.combine(node1->child1->aabb, node1->child2->aabb);
        // The parent's copy follows even a box that shrank, where the walk stops.
        if (node1->parent != nullptr) copyChildCenters(node1->parent);
        // When the old box covers the new one, the boxes above still enclose everything beneath
        // them. They may stay larger than necessary, which can cost a query extra visits but hides
        // no leaf.
        if (oldAABB.contains(node1->aabb)) break;
        node1 = node1->parent;
    }
}

// ---- query order ----

void P2DynamicTree::buildIndex() {
    // Visits the leaves as a query does, child2 first, appending each to the order list and
    // inserting it into the index. The tree must not be empty, which query has checked.
    m_indexed = true;
    m_firstLeaf = nullptr;
    m_leafCount = 0;
    P2DynamicTreeNode* last = nullptr;
    P2DynamicTreeWalk stack(*this);
    stack.push(m_root);
    while (!stack.empty()) {
        P2DynamicTreeNode* node = stack.pop();
        if (!node->isLeaf()) {
            stack.push(node->child1);
            stack.push(node->child2);
            continue;
        }
        node->orderPrev = last;
        node->orderNext = nullptr;
        (last != nullptr ? last->orderNext : m_firstLeaf) = node;
        last = node;
        ++m_leafCount;
        indexInsert(node);
    }
    // Keys are given once the list is complete, since their spacing depends on the number of
    // leaves.
    renumberOrder();
}

// Links the leaf in front of next and gives it a key between its neighbours, so the other keys can
// stay. A null next is meant for an empty list.
void P2DynamicTree::orderBefore(P2DynamicTreeNode* leaf, P2DynamicTreeNode* next) {
    ++m_leafCount;
    leaf->orderNext = next;
    leaf->orderPrev = next != nullptr ? next->orderPrev : nullptr;
    if (leaf->orderPrev != nullptr) {
        leaf->orderPrev->orderNext = leaf;
    } else {
        m_firstLeaf = leaf;
    }
    if (next == nullptr) {
        leaf->orderKey = std::uint64_t(1) << 63;  // the only leaf
        return;
    }
    next->orderPrev = leaf;
    const std::uint64_t low = leaf->orderPrev != nullptr ? leaf->orderPrev->orderKey : 0;
    // Between 100 and 200 the new key is 150; between 100 and 101 no whole number is left, so the
    // list is numbered afresh. The leaf is already linked and counted, so it receives its key
    // there.
    if (next->orderKey - low < 2) {
        renumberOrder();
    } else {
        leaf->orderKey = low + (next->orderKey - low) / 2;
    }
}

// The remaining keys still ascend with a gap where the leaf was, so none has to change.
void P2DynamicTree::orderRemove(P2DynamicTreeNode* leaf) {
    --m_leafCount;
    if (leaf->orderPrev != nullptr) {
        leaf->orderPrev->orderNext = leaf->orderNext;
    } else {
        m_firstLeaf = leaf->orderNext;
    }
    if (leaf->orderNext != nullptr) leaf->orderNext->orderPrev = leaf->orderPrev;
    leaf->orderPrev = leaf->orderNext = nullptr;
}

void P2DynamicTree::renumberOrder() {
    // Dividing by one more than the count leaves room after the last key as well: three leaves get
    // keys near a quarter, a half and three quarters of the range. The sum cannot overflow.
    const std::uint64_t gap =
        std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(m_leafCount + 1);
    std::uint64_t key = 0;
    for (P2DynamicTreeNode* leaf = m_firstLeaf; leaf != nullptr; leaf = leaf->orderNext)
        leaf->orderKey = key += gap;
}

// ---- the index ----

namespace {
double perimeter(double lx, double ly, double ux, double uy) {
    return 2.0 * ((ux - lx) + (uy - ly));
}
}  // namespace

int P2DynamicTree::indexAllocate() {
    // Free slots are chained through their parent field, with -1 as the end.
    if (m_indexFree >= 0) {
        const int i = m_indexFree;
        m_indexFree = m_index[static_cast<std::size_t>(i)].parent;
        return i;
    }
    // May move the whole vector, so callers hold slot numbers rather than references across this
    // call.
    m_index.push_back(IndexNode{});
    return static_cast<int>(m_index.size()) - 1;
}

// Derives box and height from the two children, which must be up to date themselves; callers
// therefore work from the bottom up.
void P2DynamicTree::indexRefit(int i) {
    IndexNode& n = m_index[static_cast<std::size_t>(i)];
    const IndexNode& a = m_index[static_cast<std::size_t>(n.child1)];
    const IndexNode& b = m_index[static_cast<std::size_t>(n.child2)];
    n.lowerX = std::min(a.lowerX, b.lowerX);
    n.lowerY = std::min(a.lowerY, b.lowerY);
    n.upperX = std::max(a.upperX, b.upperX);
    n.upperY = std::max(a.upperY, b.upperY);
    n.height = 1 + std::max(a.height, b.height);
}

void P2DynamicTree::indexInsert(P2DynamicTreeNode* leaf) {
    const int li = indexAllocate();
    const double lx = leaf->aabb.lowerBound.x, ly = leaf->aabb.lowerBound.y;
    const double ux = leaf->aabb.upperBound.x, uy = leaf->aabb.upperBound.y;
    m_index[static_cast<std::size_t>(li)] = IndexNode{lx, ly, ux, uy, -1, -1, -1, 0, leaf};
    leaf->indexSlot = li;
    if (m_indexRoot < 0) {
        m_indexRoot = li;
        return;
    }
    // The sibling that adds the least perimeter, counting what the ancestors grow by.
    int at = m_indexRoot;
    while (m_index[static_cast<std::size_t>(at)].child1 >= 0) {
        const IndexNode& n = m_index[static_cast<std::size_t>(at)];
        const double area = perimeter(n.lowerX, n.lowerY, n.upperX, n.upperY);
        const double combined = perimeter(std::min(n.lowerX, lx), std::min(n.lowerY, ly),
                                          std::max(n.upperX, ux), std::max(n.upperY, uy));
        // Price of pairing the new leaf with this whole node, against going further down. Going
        // down makes this node grow, which is the inherited part. With a perimeter of 10 growing
        // to 12, stopping costs 24 and the inherited part is 4; a leaf child whose merged
        // perimeter is 8 costs 8 + 4 = 12, so the descent goes on.
        const double cost = 2.0 * combined;
        const double inherited = 2.0 * (combined - area);
        auto childCost = [&](int c) {
            const IndexNode& k = m_index[static_cast<std::size_t>(c)];
            const double merged = perimeter(std::min(k.lowerX, lx), std::min(k.lowerY, ly),
                                            std::max(k.upperX, ux), std::max(k.upperY, uy));
            // A leaf child would get a new joint above it, so its full merged perimeter is added;
            // an inner child merely grows, so its present perimeter is taken off.
            const double own = k.child1 < 0 ? 0.0 : perimeter(k.lowerX, k.lowerY, k.upperX, k.upperY);
            return merged - own + inherited;
        };
        const double cost1 = childCost(n.child1), cost2 = childCost(n.child2);
        if (cost < cost1 && cost < cost2) break;
        at = cost1 < cost2 ? n.child1 : n.child2;
    }
    const int sibling = at;
    const int oldParent = m_index[static_cast<std::size_t>(sibling)].parent;
    const int joint = indexAllocate();
    m_index[static_cast<std::size_t>(joint)] = IndexNode{0, 0, 0, 0, oldParent, sibling, li, 0, nullptr};
    // Must follow the joint's assignment, because it reads the child slots stored there.
    indexRefit(joint);
    m_index[static_cast<std::size_t>(sibling)].parent = joint;
    m_index[static_cast<std::size_t>(li)].parent = joint;
    if (oldParent < 0) {
        m_indexRoot = joint;
    } else if (m_index[static_cast<std::size_t>(oldParent)].child1 == sibling) {
        m_index[static_cast<std::size_t>(oldParent)].child1 = joint;
    } else {
        m_index[static_cast<std::size_t>(oldParent)].child2 = joint;
    }
    // Balancing may put another node in this place, so i takes the returned slot; otherwise the
    // climb would continue from the node that was turned down.
    for (int i = oldParent; i >= 0; i = m_index[static_cast<std::size_t>(i)].parent) {
        i = indexBalance(i);
        indexRefit(i);
    }
}

void P2DynamicTree::indexRemove(P2DynamicTreeNode* leaf) {
    const int li = leaf->indexSlot;
    leaf->indexSlot = -1;
    auto release = [this](int i) {
        IndexNode& n = m_index[static_cast<std::size_t>(i)];
        n = IndexNode{0, 0, 0, 0, m_indexFree, -1, -1, 0, nullptr};
        m_indexFree = i;
    };
    // A leaf at the root is the only one, so the index becomes empty.
    if (li == m_indexRoot) {
        m_indexRoot = -1;
        release(li);
        return;
    }
    const int parent = m_index[static_cast<std::size_t>(li)].parent;
    const IndexNode& p = m_index[static_cast<std::size_t>(parent)];
    // Copied out now, because release overwrites the parent's slot, which p refers to.
    const int grand = p.parent;
    const int sibling = p.child1 == li ? p.child2 : p.child1;
    // If the parent was the root this is -1, which marks the sibling as the new root.
    m_index[static_cast<std::size_t>(sibling)].parent = grand;
    if (grand < 0) {
        m_indexRoot = sibling;
    } else {
        IndexNode& g = m_index[static_cast<std::size_t>(grand)];
        (g.child1 == parent ? g.child1 : g.child2) = sibling;
    }
    release(parent);
    release(li);
    for (int i = grand; i >= 0; i = m_index[static_cast<std::size_t>(i)].parent) {
        i = indexBalance(i);
        indexRefit(i);
    }
}

// Turns the taller child of `a` up when the children's heights differ by more than one; returns
// the node now at a's place.
int P2DynamicTree::indexBalance(int a) {
    auto at = [this](int i) -> IndexNode& { return m_index[static_cast<std::size_t>(i)]; };
    // The node's own height may date from before the change. A height of 1 meant two leaf
    // children, and one insertion raises one of them to 1 at most, so no turn is needed.
    if (at(a).child1 < 0 || at(a).height < 2) return a;
    const int b = at(a).child1, c = at(a).child2;
    const int balance = at(c).height - at(b).height;
    if (balance >= -1 && balance <= 1) return a;
    // `up` (the taller child) takes a's place; a keeps the other child and the shorter of up's.
    const int up = balance > 1 ? c : b;
    const int f = at(up).child1, g = at(up).child2;
    const int tall = at(f).height > at(g).height ? f : g;
    const int shortOne = tall == f ? g : f;
    const int parent = at(a).parent;
    at(up).parent = parent;
    if (parent < 0) {
        m_indexRoot = up;
    } else {
        IndexNode& pn = at(parent);
        (pn.child1 == a ? pn.child1 : pn.child2) = up;
    }
    at(up).child1 = a;
    at(up).child2 = tall;
    at(a).parent = up;
    if (up == c) {
        at(a).child2 = shortOne;
    } else {
        at(a).child1 = shortOne;
    }
    at(shortOne).parent = a;
    at(tall).parent = up;
    // The lowered node comes first, since the raised one takes its box and height from it.
    indexRefit(a);
    indexRefit(up);
    return up;
}

}  // namespace physics

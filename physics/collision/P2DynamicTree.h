#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "physics/common/P2FunctionRef.h"

namespace physics {

class P2AABB;
class P2ContactManager;
class P2DynamicTreeBroadPhase;
class P2DynamicTreeNode;
class P2RayCastInput;
class P2Vec2;

/// Bounding-box hierarchy whose leaves are the broad phase's proxies (fat boxes). Its shape
/// decides where a leaf goes and the order in which a query meets the leaves. Once queries have
/// proved to walk far (a long edge chain makes a deep tree), the tree also keeps its leaves in
/// that order and a balanced index of their boxes, and answers queries from those: the same
/// leaves in the same order, without the long walk.
class P2DynamicTree {
public:
    using QueryCallback = P2FunctionRef<bool(P2DynamicTreeNode*)>;
    using RayCastCallback = P2FunctionRef<double(const P2RayCastInput&, P2DynamicTreeNode*)>;

    P2DynamicTreeNode* m_root = nullptr;
    /// Free nodes chained through their parent field.
    P2DynamicTreeNode* m_freeList = nullptr;
    int m_path = 0;
    int m_insertionCount = 0;
    /// The tree serves a world: its leaves carry fixtures, which the contact manager takes them for.
    bool m_holdsFixtures = false;
    /// Where the tree lives, for holders outside the physics: the broad phase that has it (null
    /// for a tree of its own) and the contact manager of the world using that broad phase.
    const P2DynamicTreeBroadPhase* m_broadPhase = nullptr;
    const P2ContactManager* m_manager = nullptr;
    /// What an owner outside the physics keeps alive for a leaf's user data (the leaf's `userData`
    /// points at it); let go with the tree.
    std::map<const P2DynamicTreeNode*, std::shared_ptr<void>> m_heldUserData;

    P2DynamicTree();
    ~P2DynamicTree();
    P2DynamicTree(const P2DynamicTree&) = delete;
    P2DynamicTree& operator=(const P2DynamicTree&) = delete;

    /// Inserts a leaf whose box is aabb widened by the tree margin on every side.
    P2DynamicTreeNode* createProxy(const P2AABB& aabb, void* userData);
    void destroyProxy(P2DynamicTreeNode* proxy);
    /// Re-inserts the leaf with a new fat box when aabb left the old one; true when it did.
    bool moveProxy(P2DynamicTreeNode* proxy, const P2AABB& aabb, const P2Vec2& displacement);
    /// Removes and re-inserts that many leaves along the path counter; more than kMaxRebalance
    /// (a script's 2147483647 would never end) throws std::length_error.
    void rebalance(int iterations);
    static constexpr int kMaxRebalance = 65536;
    const P2AABB& getFatAABB(const P2DynamicTreeNode* proxy) const;
    void* getUserData(const P2DynamicTreeNode* proxy) const;
    /// Calls callback for each leaf whose fat box overlaps aabb; false from the callback ends it.
    void query(QueryCallback callback, const P2AABB& aabb) const;
    /// Calls callback for each leaf the segment may cross; 0 ends the cast, any other value
    /// re-clips the segment box.
    void rayCast(RayCastCallback callback, const P2RayCastInput& input) const;

    /// Frees every node the tree made, whatever links a holder outside the physics wrote between
    /// them: the tree is then empty.
    void clear();
    P2DynamicTreeNode* allocateNode();
    void freeNode(P2DynamicTreeNode* node);
    void insertLeaf(P2DynamicTreeNode* leaf);
    void removeLeaf(P2DynamicTreeNode* leaf);

    /// Counts a walk that calls out of the tree (a query, a ray cast, the broad phase's report of
    /// pairs) while it runs: see isWalked.
    class Walking {
    public:
        explicit Walking(const P2DynamicTree& tree) : m_tree(tree) { ++m_tree.m_walks; }
        ~Walking() { --m_tree.m_walks; }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;

    private:
        const P2DynamicTree& m_tree;
    };
    /// Whether a walk is calling out of the tree now: a change of its leaves then would change
    /// the nodes that walk holds.
    bool isWalked() const { return m_walks > 0; }

    /// Whether the node is one this tree made (live or free).
    bool ownsNode(const P2DynamicTreeNode* node) const;
    /// Number of nodes created by this tree (live and free).
    int getNodeCount() const { return m_nodeCount; }
    /// Whether queries are answered from the index (see the class note).
    bool isIndexed() const { return m_indexed; }

private:
    // Nodes live in blocks so that nodes made one after another lie side by side in memory.
    std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
    int m_nodeCount = 0;
    mutable int m_walks = 0;
    // Overflow of the walks' stack for deep trees, kept between walks so that a steady world
    // allocates nothing; a walk started from inside another walk's callback uses its own.
    mutable std::vector<P2DynamicTreeNode*> m_walkSpill;
    mutable bool m_walkSpillInUse = false;
    friend class P2DynamicTreeWalk;

    // Walks that visit this many nodes count as long; after so many long walks the index is built.
    static constexpr int kDeepWalk = 256;
    static constexpr int kDeepWalksBeforeIndex = 16;
    mutable int m_deepWalks = 0;
    bool m_indexed = false;
    void buildIndex();
    void indexedQuery(QueryCallback callback, const P2AABB& aabb) const;

    // The leaves in query order (a node's second child's leaves before its first child's), each
    // with a key that grows along the order.
    P2DynamicTreeNode* m_firstLeaf = nullptr;
    int m_leafCount = 0;
    void orderBefore(P2DynamicTreeNode* leaf, P2DynamicTreeNode* next);
    void orderRemove(P2DynamicTreeNode* leaf);
    void renumberOrder();

    // The index: a height-balanced hierarchy over the leaves' boxes (copies), nodes by number.
    struct IndexNode {
        double lowerX, lowerY, upperX, upperY;
        int parent, child1, child2;  ///< -1: none; a leaf has no children
        int height;                  ///< 0 for a leaf
        P2DynamicTreeNode* leaf;     ///< for a leaf
    };
    std::vector<IndexNode> m_index;
    int m_indexRoot = -1;
    int m_indexFree = -1;  ///< free index nodes chained through `parent`
    int indexAllocate();
    void indexInsert(P2DynamicTreeNode* leaf);
    void indexRemove(P2DynamicTreeNode* leaf);
    int indexBalance(int a);
    void indexRefit(int i);
    // A query's overlapping leaves, kept between queries; a query run from inside another's
    // callback uses its own.
    mutable std::vector<P2DynamicTreeNode*> m_found;
    mutable std::vector<int> m_indexStack;
    mutable bool m_foundInUse = false;
};

}  // namespace physics

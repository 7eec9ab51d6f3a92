/*
 * Exercises the dynamic AABB tree directly and then the broad phase built on it. The random tests
 * change a tree while keeping their own list of live proxies, and compare the tree with that list
 * or with a plain recursive walk of its nodes. checkNode supplies the structural check and
 * leavesInOrder the reference answer for queries. Callbacks steer the walks: a query stops when
 * its callback returns false, and a ray cast stops when its callback returns 0. The broad-phase
 * test follows proxies through the move buffer, which updatePairs turns into pairs and leaves
 * empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "physics/AllocationCounter.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/P2DynamicTree.h"
#include "physics/collision/P2DynamicTreeBroadPhase.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/common/P2Settings.h"

using namespace physics;

namespace {
// Takes the lower corner and a size, not two corners: box(5, 0) spans (5, 0) to (6, 1).
P2AABB box(double x, double y, double w = 1.0, double h = 1.0) {
    return P2AABB(P2Vec2(x, y), P2Vec2(x + w, y + h));
}

// Walks the tree and checks parent links and box containment; returns the number of leaves.
int checkNode(const P2DynamicTreeNode* node, const P2DynamicTreeNode* parent) {
    EXPECT_EQ(node->parent, parent);
    // A leaf must lack both children. An inner node must have two, so a node with a single child
    // fails one of the checks here.
    if (node->isLeaf()) {
        EXPECT_EQ(node->child2, nullptr);
        return 1;
    }
    EXPECT_NE(node->child2, nullptr);
    EXPECT_TRUE(node->aabb.contains(node->child1->aabb));
    EXPECT_TRUE(node->aabb.contains(node->child2->aabb));
    // Each child is checked against this node as its parent, and the leaf counts add up, so a
    // caller can compare the total with the number of proxies it still holds.
    return checkNode(node->child1, node) + checkNode(node->child2, node);
}
}  // namespace

TEST(P2DynamicTree, FirstProxiesAndNodeReuse) {
    P2DynamicTree tree;
    // Node ids come from a static counter that other trees advance too, so the ids below are
    // compared relative to its value at this point.
    const int base = P2DynamicTreeNode::currentID;
    P2DynamicTreeNode* a = tree.createProxy(box(0, 0), nullptr);
    EXPECT_EQ(tree.m_root, a);
    EXPECT_EQ(a->id, base);
    // The stored box is the given one grown by a margin of 0.1 on each side, so a lower bound of 0
    // becomes -0.1.
    EXPECT_NEAR(a->aabb.lowerBound.x, -0.1, 1e-15);
    P2DynamicTreeNode* b = tree.createProxy(box(5, 0), nullptr);
    ASSERT_FALSE(tree.m_root->isLeaf());
    EXPECT_EQ(tree.m_root->child1, a);
    EXPECT_EQ(tree.m_root->child2, b);
    EXPECT_EQ(b->id, base + 1);
    // Inserting b takes two nodes, first the leaf (base + 1) and then the new inner root that
    // joins it to a (base + 2).
    EXPECT_EQ(tree.m_root->id, base + 2);

    P2DynamicTree single;
    P2DynamicTreeNode* only = single.createProxy(box(0, 0), nullptr);
    const int oldId = only->id;
    single.destroyProxy(only);
    EXPECT_EQ(single.m_root, nullptr);
    EXPECT_EQ(single.m_freeList, only);
    // A destroyed node goes to the free list and is handed out again with its old id, so an id
    // identifies a node object and not one proxy's lifetime.
    EXPECT_EQ(single.createProxy(box(3, 3), nullptr)->id, oldId);
}

// A rebalance of more leaves than its limit (a script's 2147483647 would never end) is refused
// before anything moves; its path counter wraps past its largest value.
TEST(P2DynamicTree, RebalanceHasALimitAndItsPathWraps) {
    P2DynamicTree tree;
    for (int i = 0; i < 3; ++i) tree.createProxy(box(3.0 * i, 0), nullptr);
    // An arbitrary value that any progress of the refused call would change.
    tree.m_path = 7;
    EXPECT_THROW(tree.rebalance(P2DynamicTree::kMaxRebalance + 1), std::length_error);
    EXPECT_EQ(tree.m_path, 7);
    tree.m_path = std::numeric_limits<int>::max();
    tree.rebalance(2);
    // Two iterations advance the path twice: the largest int wraps to the smallest, and the second
    // step gives the smallest plus 1.
    EXPECT_EQ(tree.m_path, std::numeric_limits<int>::min() + 1);
    EXPECT_EQ(checkNode(tree.m_root, nullptr), 3);
}

TEST(P2DynamicTree, MoveEnlargesSymmetricallyByDisplacement) {
    P2DynamicTree tree;
    P2DynamicTreeNode* a = tree.createProxy(box(0, 0), nullptr);
    // The new box spans 0.1 to 1.0 and still lies inside the fat box of -0.1 to 1.1, so the tree
    // is left alone and the call returns false.
    EXPECT_FALSE(tree.moveProxy(a, box(0.1, 0.1, 0.9, 0.9), P2Vec2(0.1, 0)));
    EXPECT_FALSE(tree.moveProxy(a, P2AABB(P2Vec2(-0.1, -0.1), P2Vec2(1.1, 1.1)), P2Vec2()));  // touching
    EXPECT_TRUE(tree.moveProxy(a, box(2, 0), P2Vec2(0.5, 0)));
    // The margin is 0.1 plus twice the displacement: 0.1 + 2 * 0.5 = 1.1. It is added on both
    // sides in x, although the motion is only towards positive x. In y the displacement is 0, so
    // just the 0.1 remains.
    EXPECT_NEAR(a->aabb.lowerBound.x, 2 - 1.1, 1e-12);
    EXPECT_NEAR(a->aabb.upperBound.x, 3 + 1.1, 1e-12);
    EXPECT_NEAR(a->aabb.lowerBound.y, -0.1, 1e-12);
    EXPECT_NEAR(a->aabb.upperBound.y, 1.1, 1e-12);
    // With a second proxy the root becomes an inner node, and moveProxy accepts leaves only.
    P2DynamicTreeNode* b = tree.createProxy(box(9, 9), nullptr);
    (void)b;
    EXPECT_THROW(tree.moveProxy(tree.m_root, box(0, 0), P2Vec2()), P2AssertionError);
}

TEST(P2DynamicTree, RandomCreateMoveDestroyKeepsInvariants) {
    P2DynamicTree tree;
    // The fixed seed makes a failing sequence repeatable.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(-50.0, 50.0);
    std::uniform_real_distribution<double> step(-2.0, 2.0);
    std::uniform_int_distribution<int> op(0, 9);
    std::vector<std::pair<P2DynamicTreeNode*, P2AABB>> live;
    for (int i = 0; i < 4000; ++i) {
        const int o = op(rng);
        // Of ten equally likely draws, four create, four move, one rebalances and one destroys, so
        // the tree tends to grow. An empty list forces a creation, which also keeps the modulo by
        // live.size() in the other branches from dividing by zero.
        if (o < 4 || live.empty()) {
            const P2AABB b = box(pos(rng), pos(rng), 0.5, 0.5);
            live.emplace_back(tree.createProxy(b, nullptr), b);
        } else if (o < 8) {
            // The binding is a reference, so assigning b below updates the tight box recorded in
            // live.
            auto& [proxy, b] = live[rng() % live.size()];
            const P2Vec2 d(step(rng), step(rng));
            b = box(b.lowerBound.x + d.x, b.lowerBound.y + d.y, 0.5, 0.5);
            tree.moveProxy(proxy, b, d);
        } else if (o == 8) {
            tree.rebalance(3);
        } else {
            const std::size_t k = rng() % live.size();
            tree.destroyProxy(live[k].first);
            live.erase(live.begin() + static_cast<long>(k));
        }
        // Checking visits the whole tree, so it is done once in 97 steps and after the last one.
        if (i % 97 == 0 || i == 3999) {
            if (live.empty()) {
                EXPECT_EQ(tree.m_root, nullptr);
                continue;
            }
            // Being fatal, this stops the test before checkNode would dereference a null root.
            ASSERT_NE(tree.m_root, nullptr);
            EXPECT_EQ(checkNode(tree.m_root, nullptr), static_cast<int>(live.size()));
            // live holds the tight boxes, while the tree may have kept an older fat box. The fat
            // box must still enclose the tight one, or a query could miss the proxy.
            for (const auto& [proxy, b] : live) EXPECT_TRUE(proxy->aabb.contains(b));
        }
    }
    // A query finds exactly the leaves whose fat boxes overlap the query box.
    const P2AABB q = box(-10, -10, 20, 20);
    std::set<P2DynamicTreeNode*> found;
    tree.query(
        [&](P2DynamicTreeNode* n) {
            found.insert(n);
            return true;
        },
        q);
    std::set<P2DynamicTreeNode*> expected;
    // The reference answer tests each live proxy on its own, without relying on the tree's inner
    // boxes. Sets are compared, so the visiting order does not matter here.
    for (const auto& [proxy, b] : live)
        if (proxy->aabb.testOverlap(q)) expected.insert(proxy);
    EXPECT_EQ(found, expected);
}

TEST(P2DynamicTree, QueryAndRayCastStopEarly) {
    P2DynamicTree tree;
    for (int i = 0; i < 10; ++i) tree.createProxy(box(i * 2.0, 0), nullptr);
    int visits = 0;
    tree.query(
        [&](P2DynamicTreeNode*) {
            ++visits;
            return false;
        },
        box(-100, -100, 200, 200));
    EXPECT_EQ(visits, 1);
    visits = 0;
    tree.rayCast(
        [&](const P2RayCastInput& in, P2DynamicTreeNode*) {
            ++visits;
            // Returning the current maxFraction leaves the segment at its full length, so all ten
            // boxes in the row are met.
            return in.maxFraction;
        },
        P2RayCastInput(P2Vec2(-5, 0.5), P2Vec2(30, 0.5)));
    EXPECT_EQ(visits, 10);
    visits = 0;
    tree.rayCast(
        [&](const P2RayCastInput&, P2DynamicTreeNode*) {
            ++visits;
            // A fraction of 0 ends the cast at the first leaf.
            return 0.0;
        },
        P2RayCastInput(P2Vec2(-5, 0.5), P2Vec2(30, 0.5)));
    EXPECT_EQ(visits, 1);
    visits = 0;
    tree.rayCast(
        [&](const P2RayCastInput&, P2DynamicTreeNode*) {
            ++visits;
            return 1.0;
        },
        P2RayCastInput(P2Vec2(4.5, 0.5), P2Vec2(4.5, 0.5)));
    // Start and end coincide, so the ray is a single point. Only the third box, 4 to 5 in x, holds
    // 4.5; its neighbours' fat boxes end at 3.1 and begin at 5.9.
    EXPECT_EQ(visits, 1);
}

TEST(P2DynamicTree, DeepTreeWalksFindEveryLeafWithoutAllocatingOnceWarm) {
    // Proxies inserted along a line make a tree far deeper than the walk's fixed stack.
    P2DynamicTree tree;
    for (int i = 0; i < 1500; ++i) tree.createProxy(box(i * 0.2, 0, 0.2, 0.2), nullptr);
    const P2AABB all = box(-10, -10, 1000, 20);
    auto countAll = [&] {
        int n = 0;
        // The comparison is true after each increment, so one expression both counts the leaf and
        // keeps the query going.
        tree.query([&](P2DynamicTreeNode*) { return ++n > 0; }, all);
        return n;
    };
    EXPECT_EQ(countAll(), 1500);
    // A walk started from inside another walk's callback sees the whole tree too.
    int outer = 0, inner = -1;
    tree.query(
        [&](P2DynamicTreeNode*) {
            // Only the first outer callback starts the nested walk. The outer walk must then
            // resume where it was, which would fail if both used the same stack entries.
            if (outer++ == 0) inner = countAll();
            return true;
        },
        all);
    EXPECT_EQ(outer, 1500);
    EXPECT_EQ(inner, 1500);
    // Created after the walks above have let the tree grow what storage it needs, so only the next
    // walk is measured.
    physics_test::AllocationCounter counter;
    EXPECT_EQ(countAll(), 1500);
    EXPECT_EQ(counter.count(), 0u);
}

namespace {
// The leaves a walk of the whole tree meets overlapping q, a node's second child first.
void leavesInOrder(const P2DynamicTreeNode* node, const P2AABB& q,
                   std::vector<const P2DynamicTreeNode*>& out) {
    if (node->isLeaf()) {
        // Only leaf boxes are tested and no subtree is skipped, so this reference does not depend
        // on the inner boxes being right.
        if (node->aabb.testOverlap(q)) out.push_back(node);
        return;
    }
    leavesInOrder(node->child2, q, out);
    leavesInOrder(node->child1, q, out);
}
}  // namespace

TEST(P2DynamicTree, QueriesMeetTheSameLeavesInTheSameOrderOnceIndexed) {
    // An edge chain's proxies make a deep tree: long walks make the tree build its index, which
    // must answer as the walk did while leaves come, move and go, also when a query stops early.
    P2DynamicTree tree;
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<P2DynamicTreeNode*> live;
    for (int i = 0; i < 800; ++i)
        live.push_back(tree.createProxy(box(i * 0.2, unit(rng), 0.2, 0.3), nullptr));
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (int k = 0; k < 40; ++k) {
            // The chain covers about 0 to 160 in x, and x runs from -5 to 165, so some queries
            // fall off either end. One query in four may be up to 150 wide; the others stay within
            // 6, so both long and short walks occur.
            const double x = unit(rng) * 170 - 5, w = unit(rng) * (k % 4 == 0 ? 150 : 6);
            const P2AABB q = box(x, unit(rng) * 3 - 1, w, unit(rng) * 2);
            std::vector<const P2DynamicTreeNode*> expected, found;
            // After the tree has been emptied there is no root to walk, and the query must then
            // report nothing.
            if (tree.m_root != nullptr) leavesInOrder(tree.m_root, q, expected);
            tree.query(
                [&](P2DynamicTreeNode* n) {
                    found.push_back(n);
                    return true;
                },
                q);
            // Vectors are compared, so the order counts as well as the contents. A failure leaves
            // only this lambda, not the whole test.
            ASSERT_EQ(found, expected);
            // Stopping after the third leaf leaves the first three.
            std::vector<const P2DynamicTreeNode*> prefix;
            tree.query(
                [&](P2DynamicTreeNode* n) {
                    prefix.push_back(n);
                    return prefix.size() < 3;
                },
                q);
            // With ten matches the first three remain; with two, the query never reaches its
            // stopping point and both remain.
            expected.resize(std::min<std::size_t>(expected.size(), 3));
            ASSERT_EQ(prefix, expected);
        }
    };
    check("built");
    // The queries made by the first check are what brings the index about, so this has to come
    // after it.
    EXPECT_TRUE(tree.isIndexed());
    std::uniform_real_distribution<double> step(-3.0, 3.0);
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < 40; ++i) {
            const int o = static_cast<int>(rng() % 10);
            if (o < 3 || live.empty()) {
                live.push_back(tree.createProxy(box(unit(rng) * 160, unit(rng) * 2, 0.5, 0.5), nullptr));
            } else if (o < 8) {
                P2DynamicTreeNode* p = live[rng() % live.size()];
                const P2Vec2 d(step(rng), step(rng));
                const P2AABB& f = p->aabb;
                // No tight boxes are kept in this test, so the new place is worked out from the
                // fat lower corner plus the 0.1 margin. The box is built before moveProxy runs, so
                // reading through f is finished by the time the node changes.
                tree.moveProxy(p, box(f.lowerBound.x + 0.1 + d.x, f.lowerBound.y + 0.1 + d.y, 0.5, 0.5), d);
            } else if (o == 8) {
                tree.rebalance(2);
            } else {
                const std::size_t k = rng() % live.size();
                tree.destroyProxy(live[k]);
                live.erase(live.begin() + static_cast<long>(k));
            }
        }
        check("changed");
    }
    while (!live.empty()) {
        tree.destroyProxy(live.back());
        live.pop_back();
    }
    // Querying an empty tree and then refilling it checks that no removed leaf survives in the
    // index.
    check("emptied");
    live.push_back(tree.createProxy(box(1, 1), nullptr));
    live.push_back(tree.createProxy(box(1.5, 1), nullptr));
    check("refilled");
}

TEST(P2DynamicTreeBroadPhase, PairsAndMoveBuffer) {
    P2DynamicTreeBroadPhase bp;
    int a = 1, b = 2, c = 3;
    auto* pa = bp.createProxy(box(0, 0), &a);
    std::vector<std::pair<void*, void*>> pairs;
    auto collect = [&](void* x, void* y) { pairs.emplace_back(x, y); };
    bp.updatePairs(collect);
    // A proxy overlaps its own box but must not be paired with itself.
    EXPECT_TRUE(pairs.empty());
    auto* pb = bp.createProxy(box(0.5, 0.5), &b);
    bp.updatePairs(collect);
    ASSERT_EQ(pairs.size(), 1u);
    // The pair is reported once, with the user data of the proxy with the lower id first.
    EXPECT_EQ(pairs[0].first, pa->id < pb->id ? &a : &b);
    pairs.clear();
    bp.moveProxy(pa, box(0.01, 0), P2Vec2(0.01, 0));  // inside the fat box
    // The earlier updatePairs emptied the buffer, and a move within the fat box adds nothing to
    // it, so no pair is reported a second time.
    EXPECT_TRUE(bp.m_moveBuffer.empty());
    bp.updatePairs(collect);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(bp.getProxyCount(), 2);

    // A proxy listed twice and then destroyed is unlisted completely.
    auto* pc = bp.createProxy(box(0.2, 0.2), &c);
    bp.moveProxy(pc, box(5, 5), P2Vec2(5, 5));
    // Creation lists the proxy once, and leaving its fat box of 0.1 to 1.3 lists it again.
    EXPECT_EQ(bp.m_moveBuffer.size(), 2u);
    bp.destroyProxy(pc);
    EXPECT_TRUE(bp.m_moveBuffer.empty());
    bp.updatePairs(collect);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(bp.getProxyCount(), 2);
    EXPECT_TRUE(bp.testOverlap(pa, pb));

    // unBufferMove takes out the first listing only; destroying the proxy then takes the rest.
    auto* pd = bp.createProxy(box(0.3, 0.3), &c);
    bp.moveProxy(pd, box(5, 5), P2Vec2(5, 5));
    bp.unBufferMove(pd);
    EXPECT_EQ(bp.m_moveBuffer, std::vector<P2DynamicTreeNode*>{pd});
    // The previous move left a fat box of 5 - 10.1 = -5.1 to 6 + 10.1 = 16.1, so a box at 30 lies
    // outside it and the proxy is listed again.
    bp.moveProxy(pd, box(30, 30), P2Vec2(25, 25));
    EXPECT_EQ(bp.m_moveBuffer.size(), 2u);
    bp.destroyProxy(pd);
    EXPECT_TRUE(bp.m_moveBuffer.empty());
}

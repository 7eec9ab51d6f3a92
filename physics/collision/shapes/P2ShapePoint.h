#pragma once

#include <memory>

#include "physics/common/math/P2Vec2.h"

namespace physics {

/// A point of a shape (an edge's end point, a polygon's centroid), read through a plain pointer:
/// a vector of the shape's own, held in place beside the shape's other fields (where the step
/// reads it), or one the shape shares with whoever gave it (`held` keeps it alive). A copy shares
/// a shared vector and copies an own one.
class P2ShapePoint {
public:
    explicit P2ShapePoint(const P2Vec2& v) : m_p(&m_own), m_own(v) {}
    /// Shares v (not null).
    explicit P2ShapePoint(std::shared_ptr<P2Vec2> v) : m_p(v.get()), m_held(std::move(v)) {}
    P2ShapePoint(const P2ShapePoint& o) : m_p(o.m_held ? o.m_p : &m_own), m_own(o.m_own), m_held(o.m_held) {}
    P2ShapePoint& operator=(const P2ShapePoint& o) {
        m_own = o.m_own;
        m_held = o.m_held;
        m_p = m_held ? m_held.get() : &m_own;
        return *this;
    }
    P2Vec2& operator*() const { return *m_p; }
    P2Vec2* operator->() const { return m_p; }
    /// The vector shared with the giver; empty when the point is the shape's own.
    const std::shared_ptr<P2Vec2>& held() const { return m_held; }

private:
    // The pointer and the own vector first: the step reads those.
    P2Vec2* m_p;
    P2Vec2 m_own;
    std::shared_ptr<P2Vec2> m_held;
};

}  // namespace physics

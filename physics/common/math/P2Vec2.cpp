/*
 * Holds the vector pool and the longer vector operations. The pool is a ring: getFromPool hands
 * out slot pooli and steps on, starting over at the end, so a pooled vector must be copied if it
 * is to outlast later takes.
 */
#include "physics/common/math/P2Vec2.h"

#include <array>
#include <cmath>

#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Math.h"

namespace physics {

namespace {
// Fixed storage so that handed-out pool vectors never move.
std::array<P2Vec2, P2Vec2::POOL_CAPACITY> g_pool;
int g_poolLength = 0;
}  // namespace

int P2Vec2::pooli = 0;

P2Vec2& P2Vec2::getFromPool() {
    if (pooli > POOL_CAPACITY - 1) pooli = 0;
    if (pooli < 0) pooli = 0;
    P2Vec2& v = g_pool[static_cast<std::size_t>(pooli)];
    // Records the furthest slot used; wrapping round does not lower it.
    if (pooli >= g_poolLength) g_poolLength = pooli + 1;
    v.x = 0.0;
    v.y = 0.0;
    ++pooli;
    return v;
}

// Restarts at slot 0 but keeps the recorded length, unlike resetPool.
void P2Vec2::freePool() {
    pooli = 0;
}

void P2Vec2::resetPool() {
    pooli = 0;
    g_poolLength = 0;
}

int P2Vec2::poolLength() {
    return g_poolLength;
}

P2Vec2& P2Vec2::poolAt(int i) {
    return g_pool[static_cast<std::size_t>(i)];
}

P2Vec2& P2Vec2::getNegativePooled() const {
    // Read before taking a slot, which is zeroed and may be this very vector.
    const double nx = -x, ny = -y;
    P2Vec2& v = getFromPool();
    v.x = nx;
    v.y = ny;
    return v;
}

P2Vec2& P2Vec2::copyPooled() const {
    const double cx = x, cy = y;
    P2Vec2& v = getFromPool();
    v.x = cx;
    v.y = cy;
    return v;
}

void P2Vec2::mulM(const P2Mat22& a) {
    // The second row still needs the old x after x is overwritten.
    const double tx = x;
    x = a.col1.x * tx + a.col2.x * y;
    y = a.col1.y * tx + a.col2.y * y;
}

void P2Vec2::mulTM(const P2Mat22& a) {
    const double tx = x;
    x = tx * a.col1.x + y * a.col1.y;
    y = tx * a.col2.x + y * a.col2.y;
}

double P2Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

double P2Vec2::normalize() {
    const double len = std::sqrt(x * x + y * y);
    // Too short to divide by: the vector stays as it is. Otherwise (3, 4) becomes (0.6, 0.8) and 5
    // is returned.
    if (len < P2Math::MIN_VALUE) return 0.0;
    const double inv = 1.0 / len;
    x *= inv;
    y *= inv;
    return len;
}

double P2Vec2::winding(const P2Vec2& b, const P2Vec2& c) const {
    const P2Vec2 d1(b.x - x, b.y - y);
    const P2Vec2 d2(c.x - b.x, c.y - b.y);
    // The sign tells which way the path turns at b, and zero means no turn: (0, 0), (1, 0), (1, 1)
    // gives 1.
    return d1.x * d2.y - d1.y * d2.x;
}

bool P2Vec2::isValid() const {
    return P2Math::isValid(x) && P2Math::isValid(y);
}

}  // namespace physics

/*
 * Turns shapes given in physics units into line and fill calls on the sprite, multiplying
 * positions and radii by the draw scale while the line thickness goes through unscaled. Each draw
 * method returns at once while no sprite is set, and sets its own line style first, so none
 * depends on the style an earlier call left. The destructor cuts the links that worlds hold to the
 * drawer.
 */
#include "physics/dynamics/P2DebugDraw.h"

#include "physics/common/P2Color.h"
#include "physics/common/math/P2Transform.h"
#include "physics/dynamics/P2World.h"

namespace physics {

P2DebugDraw::~P2DebugDraw() {
    for (P2World* w : m_worlds.list) {
        // A listed world may name another drawer by now, and that one stays; m_drawnBy is cleared
        // either way, so no link to this drawer outlives it.
        if (w->m_debugDraw == this) w->m_debugDraw = nullptr;
        w->m_drawnBy = nullptr;
    }
}

void P2DebugDraw::drawPolygon(const std::vector<P2Vec2>& vertices, int vertexCount, const P2Color& color) {
    // At least one vertex is needed because the path starts and ends at vertices[0].
    if (m_sprite == nullptr || vertexCount < 1 || vertices.empty()) return;
    const double s = m_drawScale;
    m_sprite->lineStyle(m_lineThickness, color.get_color(), m_alpha);
    m_sprite->moveTo(vertices[0].x * s, vertices[0].y * s);
    // Stops at the smaller of the count and the list size: a count of 5 with 3 vertices draws 3.
    for (int i = 1; i < vertexCount && i < static_cast<int>(vertices.size()); ++i) {
        m_sprite->lineTo(vertices[static_cast<std::size_t>(i)].x * s,
                         vertices[static_cast<std::size_t>(i)].y * s);
    }
    m_sprite->lineTo(vertices[0].x * s, vertices[0].y * s);
}

void P2DebugDraw::drawSolidPolygon(const std::vector<P2Vec2>& vertices, int vertexCount,
                                   const P2Color& color) {
    if (m_sprite == nullptr || vertexCount < 1 || vertices.empty()) return;
    const double s = m_drawScale;
    m_sprite->lineStyle(m_lineThickness, color.get_color(), m_alpha);
    m_sprite->moveTo(vertices[0].x * s, vertices[0].y * s);
    m_sprite->beginFill(color.get_color(), m_fillAlpha);
    for (int i = 1; i < vertexCount && i < static_cast<int>(vertices.size()); ++i) {
        m_sprite->lineTo(vertices[static_cast<std::size_t>(i)].x * s,
                         vertices[static_cast<std::size_t>(i)].y * s);
    }
    m_sprite->lineTo(vertices[0].x * s, vertices[0].y * s);
    m_sprite->endFill();
}

void P2DebugDraw::drawCircle(const P2Vec2& center, double radius, const P2Color& color) {
    if (m_sprite == nullptr) return;
    m_sprite->lineStyle(m_lineThickness, color.get_color(), m_alpha);
    m_sprite->drawCircle(center.x * m_drawScale, center.y * m_drawScale, radius * m_drawScale);
}

void P2DebugDraw::drawSolidCircle(const P2Vec2& center, double radius, const P2Vec2& axis,
                                  const P2Color& color) {
    if (m_sprite == nullptr) return;
    const double s = m_drawScale;
    m_sprite->lineStyle(m_lineThickness, color.get_color(), m_alpha);
    m_sprite->moveTo(0.0, 0.0);
    m_sprite->beginFill(color.get_color(), m_fillAlpha);
    m_sprite->drawCircle(center.x * s, center.y * s, radius * s);
    m_sprite->endFill();
    m_sprite->moveTo(center.x * s, center.y * s);
    // Drawn after the fill has ended, as a spoke showing the rotation. With center (2, 0), radius
    // 1, axis (0, 1) and scale 30 it runs from (60, 0) to (60, 30).
    m_sprite->lineTo((center.x + axis.x * radius) * s, (center.y + axis.y * radius) * s);
}

void P2DebugDraw::drawSegment(const P2Vec2& p1, const P2Vec2& p2, const P2Color& color) {
    if (m_sprite == nullptr) return;
    m_sprite->lineStyle(m_lineThickness, color.get_color(), m_alpha);
    m_sprite->moveTo(p1.x * m_drawScale, p1.y * m_drawScale);
    m_sprite->lineTo(p2.x * m_drawScale, p2.y * m_drawScale);
}

void P2DebugDraw::drawTransform(const P2Transform& xf) {
    if (m_sprite == nullptr) return;
    const double s = m_drawScale;
    const P2Vec2& p = xf.position;
    m_sprite->lineStyle(m_lineThickness, 0xff0000, m_alpha);
    m_sprite->moveTo(p.x * s, p.y * s);
    // The axis length is in physics units, so the draw scale applies to it too: origin (1, 2),
    // col1 (1, 0), m_xformScale 0.5 and scale 10 give a line from (10, 20) to (15, 20).
    m_sprite->lineTo((p.x + m_xformScale * xf.R.col1.x) * s, (p.y + m_xformScale * xf.R.col1.y) * s);
    m_sprite->lineStyle(m_lineThickness, 0x00ff00, m_alpha);
    // The pen stands at the tip of the first axis, so it has to return to the origin before the
    // second.
    m_sprite->moveTo(p.x * s, p.y * s);
    m_sprite->lineTo((p.x + m_xformScale * xf.R.col2.x) * s, (p.y + m_xformScale * xf.R.col2.y) * s);
}

}  // namespace physics

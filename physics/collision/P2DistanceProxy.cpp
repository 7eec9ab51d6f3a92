/*
 * Presents a circle, polygon or edge as a plain vertex array with a radius, so that the distance
 * code needs no shape types. Circle and polygon vertices are borrowed from the shape, which must
 * outlive the proxy's use of them; an edge's end points are copied.
 */
#include "physics/collision/P2DistanceProxy.h"

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"

namespace physics {

P2DistanceProxy& P2DistanceProxy::operator=(const P2DistanceProxy& other) {
    m_buffer[0] = other.m_buffer[0];
    m_buffer[1] = other.m_buffer[1];
    // A source pointing into its own buffer must not be copied as is: the pointer would refer to
    // the other proxy's memory. It is turned to this buffer instead.
    m_vertices = other.m_vertices == other.m_buffer ? m_buffer : other.m_vertices;
    m_count = other.m_count;
    m_radius = other.m_radius;
    m_held = other.m_held;
    return *this;
}

void P2DistanceProxy::set(const P2Shape& shape) {
    switch (shape.getType()) {
        case P2Shape::e_circleShape: {
            const auto& circle = static_cast<const P2CircleShape&>(shape);
            m_vertices = &circle.m_p;  // the circle's own centre, as a polygon's own vertices
            m_count = 1;
            m_radius = circle.m_radius;
            break;
        }
        case P2Shape::e_polygonShape: {
            const auto& polygon = static_cast<const P2PolygonShape&>(shape);
            m_vertices = polygon.m_vertices.data();
            m_count = polygon.m_vertexCount;
            m_radius = polygon.m_radius;
            break;
        }
        case P2Shape::e_edgeShape: {
            const auto& edge = static_cast<const P2EdgeShape&>(shape);
            m_buffer[0] = *edge.m_v1;
            m_buffer[1] = *edge.m_v2;
            m_vertices = m_buffer;
            m_count = 2;
            m_radius = edge.m_radius;
            break;
        }
        default:
            P2Settings::p2Assert(false);
    }
}

int P2DistanceProxy::getSupport(const P2Vec2& d) const {
    int bestIndex = 0;
    // Reads vertex 0 unconditionally, so the proxy must have been set. With d = (1, 0) and x
    // values 2, 5, 5 the strict comparison below keeps index 1.
    double bestValue = m_vertices[0].x * d.x + m_vertices[0].y * d.y;
    for (int i = 1; i < m_count; ++i) {
        const double value = m_vertices[i].x * d.x + m_vertices[i].y * d.y;
        if (value > bestValue) {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}

const P2Vec2& P2DistanceProxy::getVertex(int index) const {
    P2Settings::p2Assert(0 <= index && index < m_count);
    return m_vertices[index];
}

}  // namespace physics

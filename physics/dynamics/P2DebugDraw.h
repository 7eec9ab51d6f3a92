#pragma once

#include <memory>
#include <vector>

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Color;
class P2Transform;
class P2Vec2;
class P2World;

/// The vector graphics of the display sprite that receives debug drawing (the engine implements
/// it on its display layer). Coordinates in the sprite's units; colours 0xRRGGBB, alpha 0..1.
class P2DebugGraphics {
public:
    virtual ~P2DebugGraphics() = default;
    virtual void clear() = 0;
    virtual void lineStyle(double thickness, int color, double alpha) = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void drawCircle(double x, double y, double radius) = 0;
    virtual void beginFill(int color, double alpha) = 0;
    virtual void endFill() = 0;
};

/// Draws shapes, joints and frames given in physics units into a P2DebugGraphics, scaled.
class P2DebugDraw {
public:
    static constexpr int e_shapeBit = 1;
    static constexpr int e_jointBit = 2;
    static constexpr int e_aabbBit = 4;
    static constexpr int e_pairBit = 8;
    static constexpr int e_centerOfMassBit = 16;
    static constexpr int e_controllerBit = 32;

    int m_drawFlags = 0;
    P2DebugGraphics* m_sprite = nullptr;
    /// The graphics an owner handed over to be kept while this drawer draws into them.
    std::shared_ptr<P2DebugGraphics> m_heldSprite;
    /// Sprite units per physics unit.
    double m_drawScale = 1.0;
    double m_lineThickness = 1.0;
    double m_alpha = 1.0;
    double m_fillAlpha = 1.0;
    /// Length of the drawn frame axes, physics units.
    double m_xformScale = 1.0;

    P2DebugDraw() = default;
    P2DebugDraw(const P2DebugDraw&) = default;
    P2DebugDraw& operator=(const P2DebugDraw&) = default;
    /// The worlds drawing through this drawer draw nothing from then on.
    virtual ~P2DebugDraw();
    void setFlags(int flags) { m_drawFlags = flags; }
    int getFlags() const { return m_drawFlags; }
    void appendFlags(int flags) { m_drawFlags |= flags; }
    void clearFlags(int flags) { m_drawFlags &= ~flags; }
    void setSprite(P2DebugGraphics* sprite) { m_sprite = sprite; }
    P2DebugGraphics* getSprite() const { return m_sprite; }
    void setDrawScale(double s) { m_drawScale = s; }
    double getDrawScale() const { return m_drawScale; }
    void setLineThickness(double t) { m_lineThickness = t; }
    double getLineThickness() const { return m_lineThickness; }
    void setAlpha(double a) { m_alpha = a; }
    double getAlpha() const { return m_alpha; }
    void setFillAlpha(double a) { m_fillAlpha = a; }
    double getFillAlpha() const { return m_fillAlpha; }
    void setXFormScale(double s) { m_xformScale = s; }
    double getXFormScale() const { return m_xformScale; }

    virtual void drawPolygon(const std::vector<P2Vec2>& vertices, int vertexCount, const P2Color& color);
    virtual void drawSolidPolygon(const std::vector<P2Vec2>& vertices, int vertexCount, const P2Color& color);
    virtual void drawCircle(const P2Vec2& center, double radius, const P2Color& color);
    virtual void drawSolidCircle(const P2Vec2& center, double radius, const P2Vec2& axis,
                                 const P2Color& color);
    virtual void drawSegment(const P2Vec2& p1, const P2Vec2& p2, const P2Color& color);
    virtual void drawTransform(const P2Transform& xf);

private:
    /// The worlds whose `setDebugDraw` named this drawer (see P2World::setDebugDraw); a copy of
    /// the drawer draws for none.
    struct Worlds {
        std::vector<P2World*> list;
        Worlds() = default;
        Worlds(const Worlds&) {}
        Worlds& operator=(const Worlds&) { return *this; }
    } m_worlds;
    friend class P2World;
};

}  // namespace physics

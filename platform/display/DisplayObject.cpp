/*
 * Gives a display list node its transform, bounds, hit tests and stage lookup, and registers them
 * for scripts. Position, scale and rotation are plain public fields, so localMatrix detects a
 * change by comparing them with the copies taken when its cached matrix was set.
 * concatenatedMatrix chains these matrices up the parents, and the point conversions and getBounds
 * build on it. Subclasses supply content through localBounds and hitContent; a plain node has
 * none, so its bounds are empty and no point hits it.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Event.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {
constexpr double kDegToRad = 0.017453292519943295;

// The axis-aligned box around a rectangle's four corners taken through a transform.
Rectangle transformedBounds(const Matrix& m, const Rectangle& b) {
    double xs[4] = {b.x, b.right(), b.right(), b.x}, ys[4] = {b.y, b.y, b.bottom(), b.bottom()};
    // The start values lie far outside any usual coordinate, so the first corner replaces them. A
    // 10 by 20 box at the origin turned by 90 degrees has corners from x -20 to 0 and y 0 to 10,
    // which gives the box (-20, 0, 20, 10).
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
        double px = m.transformX(xs[i], ys[i]), py = m.transformY(xs[i], ys[i]);
        x0 = std::min(x0, px), x1 = std::max(x1, px);
        y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    return Rectangle(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

DisplayObject::~DisplayObject() = default;

// The cast fails, giving nullptr, when the topmost ancestor is not a Stage, which is how a
// detached subtree is recognised. A Stage without a parent returns itself.
Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<Stage*>(dynamic_cast<const Stage*>(o));
}

DisplayObject* DisplayObject::root() {
    DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

const Matrix& DisplayObject::localMatrix() const {
    if (!matrixValid_ || cx_ != x || cy_ != y || csx_ != scaleX || csy_ != scaleY || crot_ != rotation) {
        double r = rotation * kDegToRad;
        double cs = 1, sn = 0;
        // Without rotation the sine and cosine stay exactly 0 and 1, and the trigonometric calls
        // are saved.
        if (rotation != 0) {
            cs = std::cos(r);
            sn = std::sin(r);
        }
        matrix_.a = cs * scaleX;
        matrix_.b = sn * scaleX;
        matrix_.c = -sn * scaleY;
        matrix_.d = cs * scaleY;
        matrix_.tx = x;
        matrix_.ty = y;
        // These copies are what the next call compares against, so each field the matrix depends
        // on needs one here and in setTransformMatrix.
        cx_ = x, cy_ = y, csx_ = scaleX, csy_ = scaleY, crot_ = rotation;
        matrixValid_ = true;
    }
    return matrix_;
}

void DisplayObject::setTransformMatrix(const Matrix& m) {
    x = m.tx;
    y = m.ty;
    scaleX = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY = std::sqrt(m.c * m.c + m.d * m.d);
    // A square root loses the sign, so a mirrored matrix (negative determinant) is expressed as a
    // negative scaleY. With a = -1 and d = 1 this gives scaleX 1, scaleY -1 and rotation 180,
    // which multiplies out to the same matrix again.
    if (m.a * m.d - m.b * m.c < 0) scaleY = -scaleY;
    rotation = (scaleX != 0) ? std::atan2(m.b, m.a) / kDegToRad : 0;
    // Keep the exact matrix (skew included) while the values stay as decomposed here.
    matrix_ = m;
    // Matching copies make localMatrix return m itself instead of rebuilding it from the
    // decomposed values, which cannot express skew.
    cx_ = x, cy_ = y, csx_ = scaleX, csy_ = scaleY, crot_ = rotation;
    matrixValid_ = true;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) {
        // The walk ends below the stage, so the stage's own transform is not part of the result.
        if (dynamic_cast<const Stage*>(p)) break;
        // A parent's scroll offset applies in the parent's own coordinates, so it comes before the
        // parent's matrix. A child at x 5, in a parent at x 10 with scaleX 2 and a scrollRect at x
        // 3, lands at (5 - 3) * 2 + 10 = 14.
        if (p->scrollRect) m.translate(-p->scrollRect->x, -p->scrollRect->y);
        m.concat(p->localMatrix());
    }
    // The object's own scroll offset has to act before its local matrix, so a shift matrix is
    // built and m is appended to it.
    if (scrollRect) {
        Matrix s(1, 0, 0, 1, -scrollRect->x, -scrollRect->y);
        s.concat(m);
        m = s;
    }
    return m;
}

Point DisplayObject::localToGlobal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    return Point(m.transformX(p.x, p.y), m.transformY(p.x, p.y));
}

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    m.invert();
    return Point(m.transformX(p.x, p.y), m.transformY(p.x, p.y));
}

bool DisplayObject::localBounds(Rectangle&) const {
    return false;
}

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    Rectangle b;
    if (!localBounds(b)) return Rectangle(0, 0, 0, 0);
    Matrix m = concatenatedMatrix();
    if (space) {
        // Both objects are taken to the stage's coordinates, so going back through the inverse of
        // space's matrix leaves the bounds in space's coordinates.
        Matrix inv = space->concatenatedMatrix();
        inv.invert();
        m.concat(inv);
    }
    return transformedBounds(m, b);
}

namespace {
// Bounds of the content through the object's own transform (the parent's coordinates).
Rectangle parentBounds(const DisplayObject& o) {
    Rectangle b;
    if (!o.localBounds(b)) return Rectangle();
    const Matrix& m = o.localMatrix();
    return transformedBounds(m, b);
}
}  // namespace

double DisplayObject::width() const {
    return parentBounds(*this).width;
}
double DisplayObject::height() const {
    return parentBounds(*this).height;
}

void DisplayObject::setWidth(double w) {
    Rectangle b;
    // Without content, or with content of zero width, no scale could give the wanted width, so
    // scaleX stays as it is. Otherwise content 50 wide and w = 100 give scaleX 2, whatever the
    // scale was before.
    if (!localBounds(b) || b.width == 0) return;
    scaleX = w / b.width;
}

void DisplayObject::setHeight(double h) {
    Rectangle b;
    if (!localBounds(b) || b.height == 0) return;
    scaleY = h / b.height;
}

bool DisplayObject::hitTestPoint(double px, double py) const {
    Point l = globalToLocal(Point(px, py));
    // globalToLocal has already undone the scroll offset, but hitsContent expects a point relative
    // to the visible window and adds the offset itself. With scrollRect x 10, content x 12 is
    // passed on as 2 and tested as 12 again.
    if (scrollRect) l = Point(l.x - scrollRect->x, l.y - scrollRect->y);
    return hitsContent(l.x, l.y);
}

bool DisplayObject::hitContent(double lx, double ly) const {
    Rectangle b;
    return localBounds(b) && b.contains(lx, ly);
}

bool DisplayObject::hitsContent(double lx, double ly) const {
    if (!visible) return false;
    if (scrollRect) {
        // The clip is tested from 0, 0 because the visible part is shown at the object's origin;
        // only then is the point moved into content coordinates.
        if (!Rectangle(0, 0, scrollRect->width, scrollRect->height).contains(lx, ly)) return false;
        lx += scrollRect->x;
        ly += scrollRect->y;
    }
    return hitContent(lx, ly);
}

DisplayObject* DisplayObject::hitTarget(double lx, double ly) {
    if (!visible || !mouseEnabled) return nullptr;
    if (scrollRect && !Rectangle(0, 0, scrollRect->width, scrollRect->height).contains(lx, ly))
        return nullptr;
    return hitContent(lx + (scrollRect ? scrollRect->x : 0), ly + (scrollRect ? scrollRect->y : 0)) ? this
                                                                                                    : nullptr;
}

void DisplayObject::setBlendModeText(const std::string& n) {
    BlendMode m;
    // An unknown name selects Normal; m is read only after the lookup has set it.
    blendMode = blendModeFromName(n, m) ? m : BlendMode::Normal;
}

void DisplayObject::render(RenderBuilder&, const Matrix&, double) {}

void DisplayObject::stageChanged(bool onStage) {
    dispatchEvent(std::make_shared<Event>(onStage ? Event::ADDED_TO_STAGE : Event::REMOVED_FROM_STAGE));
}

namespace {
double num(const core::Value& v) {
    return v.toFloat();
}
}  // namespace

VOSTRIK_REGISTER(DisplayObject, "platform.display.DisplayObject", "platform.display.EventDispatcher") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<DisplayObject>(); })
        .field("x", &DisplayObject::x)
        .field("y", &DisplayObject::y)
        .field("scaleX", &DisplayObject::scaleX)
        .field("scaleY", &DisplayObject::scaleY)
        .field("rotation", &DisplayObject::rotation)
        .field("alpha", &DisplayObject::alpha)
        .field("visible", &DisplayObject::visible)
        .field("name", &DisplayObject::name)
        .field("mouseEnabled", &DisplayObject::mouseEnabled)
        .field("scrollRect", &DisplayObject::scrollRect)
        .custom(
            "width", [](DisplayObject& o) { return core::Value(o.width()); },
            [](DisplayObject& o, const core::Value& v) { o.setWidth(num(v)); })
        .custom(
            "height", [](DisplayObject& o) { return core::Value(o.height()); },
            [](DisplayObject& o, const core::Value& v) { o.setHeight(num(v)); })
        .custom(
            "blendMode", [](DisplayObject& o) { return core::Value(o.blendModeText()); },
            [](DisplayObject& o, const core::Value& v) { o.setBlendModeText(v.toText()); })
        .custom(
            "parent",
            [](DisplayObject& o) {
                // The raw parent pointer is turned into a shared reference, so a script holding
                // the value keeps the parent alive.
                return o.parent() ? core::Value(o.parent()->weak_from_this().lock()) : core::Value();
            },
            nullptr)
        .custom(
            "stage",
            [](DisplayObject& o) {
                return o.stage() ? core::Value(o.stage()->weak_from_this().lock()) : core::Value();
            },
            nullptr)
        .method<&DisplayObject::hitTestPoint>("hitTestPoint");
}

}  // namespace platform

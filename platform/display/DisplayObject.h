#pragma once
#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/EventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class RenderBuilder;

/// A node of the display list: position, scale, rotation, alpha, visibility, clip rectangle and
/// blend mode. Its transform is recomputed only when one of those values has changed.
class DisplayObject : public EventDispatcher {
    VOSTRIK_CLASS(DisplayObject)
    DisplayObject() = default;
    ~DisplayObject() override;

    double x = 0;  ///< pixels in the parent's coordinates
    double y = 0;  ///< pixels in the parent's coordinates
    double scaleX = 1;
    double scaleY = 1;
    double rotation = 0;  ///< degrees, clockwise on screen
    double alpha = 1;     ///< 0 (invisible) to 1 (opaque), multiplied down the tree
    bool visible = true;
    std::string name;
    BlendMode blendMode = BlendMode::Normal;
    /// When set, only this rectangle of the object's own coordinates shows, moved to its origin.
    core::Ref<Rectangle> scrollRect;
    bool mouseEnabled = true;

    DisplayObjectContainer* parent() const { return parent_; }
    /// The stage this object is shown on, nullptr when it is not on the display list.
    Stage* stage() const;
    /// The topmost ancestor (the object itself when it has no parent).
    DisplayObject* root();

    /// The transform into the parent's coordinates (cached until a value changes).
    const Matrix& localMatrix() const;
    /// Replaces x, y, scale and rotation by a matrix (a skewed matrix is kept as it is until
    /// one of those values is changed again).
    void setTransformMatrix(const Matrix& m);
    /// The transform from this object's coordinates to the stage's.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;

    /// The bounds of the object's content in its own coordinates; false when it has none.
    virtual bool localBounds(Rectangle& out) const;
    /// The bounds of the content in the coordinates of `space` (the stage when nullptr).
    Rectangle getBounds(const DisplayObject* space) const;
    /// Width and height of the bounds in the parent's coordinates.
    double width() const;
    double height() const;
    /// Scales the object so that its width (height) in the parent's coordinates becomes w (h).
    void setWidth(double w);
    void setHeight(double h);
    /// True when the stage point (px, py) hits the object's drawn content.
    bool hitTestPoint(double px, double py) const;
    /// The deepest mouse-enabled object under a point in this object's coordinates (children
    /// first, front to back); nullptr when nothing is hit.
    virtual DisplayObject* hitTarget(double lx, double ly);
    /// True when a point in this object's coordinates hits its drawn content or that of a
    /// visible descendant (mouse switches not consulted).
    virtual bool hitsContent(double lx, double ly) const;

    const char* blendModeText() const { return blendModeName(blendMode); }
    void setBlendModeText(const std::string& n);

    /// Adds this object's own drawing to a frame being built (world transform and alpha given).
    virtual void render(RenderBuilder& out, const Matrix& world, double alpha);

protected:
    virtual bool hitContent(double lx, double ly) const;
    friend class DisplayObjectContainer;
    /// Called when the object joins (true) or leaves (false) the stage.
    virtual void stageChanged(bool onStage);

    DisplayObjectContainer* parent_ = nullptr;

private:
    mutable Matrix matrix_;
    mutable double cx_ = 0, cy_ = 0, csx_ = 1, csy_ = 1, crot_ = 0;
    mutable bool matrixValid_ = true;
};

}  // namespace platform

#pragma once
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

/// A display object holding an ordered list of children; index 0 is drawn first (back-most).
/// A live container: a cycle a script builds through children (a child holding its container in
/// a member) is let go with the run that made it.
class DisplayObjectContainer : public DisplayObject {
    VOSTRIK_CLASS(DisplayObjectContainer)
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    /// Adds a child on top; a child of another container is moved here. Returns the child.
    core::Ref<DisplayObject> addChild(const core::Ref<DisplayObject>& child);
    /// Adds a child at an index (0 to numChildren); throws a text for any other index.
    core::Ref<DisplayObject> addChildAt(const core::Ref<DisplayObject>& child, int index);
    /// Removes a direct child; throws a text when it is not one.
    core::Ref<DisplayObject> removeChild(const core::Ref<DisplayObject>& child);
    core::Ref<DisplayObject> removeChildAt(int index);
    /// Removes the children from index `begin` to `end` inclusive (all by default).
    void removeChildren(int begin = 0, int end = 0x7fffffff);
    core::Ref<DisplayObject> getChildAt(int index) const;
    core::Ref<DisplayObject> getChildByName(const std::string& n) const;
    int getChildIndex(const core::Ref<DisplayObject>& child) const;
    void setChildIndex(const core::Ref<DisplayObject>& child, int index);
    void swapChildren(const core::Ref<DisplayObject>& a, const core::Ref<DisplayObject>& b);
    void swapChildrenAt(int a, int b);
    /// True when `obj` is this container or one of its descendants.
    bool contains(const core::Ref<DisplayObject>& obj) const;
    /// True when `obj` is a direct child.
    bool isChild(const DisplayObject* obj) const { return obj && obj->parent() == this; }
    int numChildren() const { return int(children_.size()); }
    const std::vector<core::Ref<DisplayObject>>& children() const { return children_; }

    bool mouseChildren = true;

    bool localBounds(Rectangle& out) const override;
    DisplayObject* hitTarget(double lx, double ly) override;
    bool hitsContent(double lx, double ly) const override;
    void render(RenderBuilder& out, const Matrix& world, double alpha) override;

protected:
    void stageChanged(bool onStage) override;
    /// The container's own content only (a sprite's graphics); children are tested apart.
    bool hitContent(double lx, double ly) const override;
    /// Draws the container's own content below its children (a sprite's graphics).
    virtual void renderSelf(RenderBuilder&, const Matrix&, double) {}
    virtual bool selfBounds(Rectangle&) const { return false; }
    /// Lets the listeners and the children go, the children unlinked as the container's
    /// destruction does.
    void dropContents() override;

private:
    void detach(int index);
    std::vector<core::Ref<DisplayObject>> children_;
};

}  // namespace platform

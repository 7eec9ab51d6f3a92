/*
 * Keeps the ordered child list of a container and runs bounds, hit tests, drawing and stage
 * changes through it. The list owns its children by shared reference, while each child points back
 * with a plain parent_ pointer, so both sides have to be changed together. Adding and removing
 * send events whose listeners may change the same list, which is why addChildAt and detach check
 * the child's place again after each dispatch. Reordering within one container only moves list
 * entries and sends no events.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/display/Event.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"

namespace platform {

// Children may be held elsewhere and outlive the container, and their parent_ would then point at
// freed memory.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& c : children_) c->parent_ = nullptr;
}

void DisplayObjectContainer::dropContents() {
    EventDispatcher::dropContents();
    std::vector<core::Ref<DisplayObject>> gone;
    // The list is emptied before any child is released, so code run by a child's destruction finds
    // the container already without children. No removal events are sent.
    gone.swap(children_);
    for (auto& c : gone) c->parent_ = nullptr;
}

core::Ref<DisplayObject> DisplayObjectContainer::addChild(const core::Ref<DisplayObject>& child) {
    int n = numChildren();
    // A child already here leaves its place before it is put back, so the last index is one lower:
    // among three children it moves to 2, while a new child gets index 3.
    if (child && child->parent_ == this) n -= 1;
    return addChildAt(child, n);
}

core::Ref<DisplayObject> DisplayObjectContainer::addChildAt(const core::Ref<DisplayObject>& child,
                                                            int index) {
    if (!child) throw core::ScriptError("addChildAt: the child is null");
    if (child.get() == this) throw core::ScriptError("addChildAt: an object cannot be its own child");
    // A cycle in the parent links would make the upward walks, such as stage() and root(), run
    // forever.
    for (DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get())
            throw core::ScriptError("addChildAt: an object cannot be added to its own descendant");
    if (child->parent_ == this) {
        setChildIndex(child, index);
        return child;
    }
    // The range is checked before the child leaves its old container, so a bad index throws with
    // both lists unchanged.
    if (index < 0 || index > numChildren())
        throw core::ScriptError("addChildAt: index " + std::to_string(index) + " is out of range");
    // Moving from another container is a removal followed by an addition (stage events included).
    if (child->parent_) {
        auto* old = child->parent_;
        old->detach(old->getChildIndex(child));
        // Listeners of the removal may have taken children out of this container, so an index that
        // was valid may now lie past the end.
        index = std::min(index, numChildren());
    }
    children_.insert(children_.begin() + index, child);
    // The child is linked both ways before the event goes out, so a listener sees its new parent.
    child->parent_ = this;
    child->dispatchEvent(std::make_shared<Event>(Event::ADDED, true));
    // An "added" listener may have moved or removed the child again; it hears of the stage only if
    // it is still here.
    if (stage() != nullptr && child->parent_ == this) child->stageChanged(true);
    return child;
}

// Both events go out while the child is still linked, so listeners can read its parent and stage.
// The caller must pass a valid index.
void DisplayObjectContainer::detach(int index) {
    // This own reference keeps the child alive after the list entry is erased, so parent_ can
    // still be cleared.
    auto child = children_[size_t(index)];
    // Taken before the first event, because listeners may change what the child or this container
    // is attached to.
    bool wasOnStage = child->stage() != nullptr;
    child->dispatchEvent(std::make_shared<Event>(Event::REMOVED, true));
    // A listener may have moved the child already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    if (wasOnStage) child->stageChanged(false);
    // The "removedFromStage" listeners may have changed the list too, so the earlier iterator
    // cannot be reused.
    it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
}

core::Ref<DisplayObject> DisplayObjectContainer::removeChild(const core::Ref<DisplayObject>& child) {
    int i = child ? getChildIndex(child) : -1;
    if (i < 0) throw core::ScriptError("removeChild: the object is not a child of this container");
    detach(i);
    return child;
}

core::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren())
        throw core::ScriptError("removeChildAt: index " + std::to_string(index) + " is out of range");
    auto child = children_[size_t(index)];
    detach(index);
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
    end = std::min(end, numChildren() - 1);
    // Going from the top down keeps the lower indexes valid as entries vanish: with five children
    // and begin 1, indexes 4, 3, 2 and 1 go and child 0 stays. The size test covers listeners that
    // remove further children meanwhile.
    for (int i = end; i >= std::max(begin, 0); --i)
        if (i < numChildren()) detach(i);
}

core::Ref<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    // An index out of range yields null here, while removeChildAt throws for it.
    return index >= 0 && index < numChildren() ? children_[size_t(index)] : nullptr;
}

// With duplicate names the back-most child wins.
core::Ref<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const core::Ref<DisplayObject>& child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i] == child) return int(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const core::Ref<DisplayObject>& child, int index) {
    int from = getChildIndex(child);
    if (from < 0) throw core::ScriptError("setChildIndex: the object is not a child of this container");
    if (index < 0 || index >= numChildren())
        throw core::ScriptError("setChildIndex: index " + std::to_string(index) + " is out of range");
    children_.erase(children_.begin() + from);
    // The index counts in the list without the child, so it is the child's final position: moving
    // A to 2 in A, B, C leaves B, C, then A.
    children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(const core::Ref<DisplayObject>& a,
                                          const core::Ref<DisplayObject>& b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0)
        throw core::ScriptError("swapChildren: both objects must be children of this container");
    std::swap(children_[size_t(ia)], children_[size_t(ib)]);
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= numChildren() || b >= numChildren())
        throw core::ScriptError("swapChildrenAt: index out of range");
    std::swap(children_[size_t(a)], children_[size_t(b)]);
}

bool DisplayObjectContainer::contains(const core::Ref<DisplayObject>& obj) const {
    // Walking up from obj costs only its depth, however many children there are; a null obj gives
    // false.
    for (const DisplayObject* o = obj.get(); o; o = o->parent_)
        if (o == this) return true;
    return false;
}

bool DisplayObjectContainer::localBounds(Rectangle& out) const {
    // This flag tells whether out holds a box yet, so the first corner starts one instead of
    // stretching an unset rectangle.
    bool any = selfBounds(out);
    for (auto& c : children_) {
        if (!c->visible) continue;
        Rectangle b;
        if (!c->localBounds(b)) continue;
        const Matrix& m = c->localMatrix();
        double ox = c->scrollRect ? c->scrollRect->x : 0, oy = c->scrollRect ? c->scrollRect->y : 0;
        // A clipped child counts with its whole clip rectangle, whatever the size of its content.
        // Subtracting ox and oy puts it at the child's origin: a scrollRect of (10, 20, 100, 50)
        // gives corners from 0, 0 to 100, 50.
        if (c->scrollRect) b = Rectangle(ox, oy, c->scrollRect->width, c->scrollRect->height);
        double xs[4] = {b.x - ox, b.right() - ox, b.right() - ox, b.x - ox};
        double ys[4] = {b.y - oy, b.y - oy, b.bottom() - oy, b.bottom() - oy};
        for (int i = 0; i < 4; ++i) {
            double px = m.transformX(xs[i], ys[i]), py = m.transformY(xs[i], ys[i]);
            if (!any) {
                out = Rectangle(px, py, 0, 0);
                any = true;
            } else {
                // The right and bottom edges must be read before x and y move, since they depend
                // on them.
                double x1 = std::max(out.right(), px), y1 = std::max(out.bottom(), py);
                out.x = std::min(out.x, px), out.y = std::min(out.y, py);
                out.width = x1 - out.x, out.height = y1 - out.y;
            }
        }
    }
    return any;
}

DisplayObject* DisplayObjectContainer::hitTarget(double lx, double ly) {
    if (!visible) return nullptr;
    // With its children switched off, the container answers for everything it shows.
    if (!mouseChildren) return mouseEnabled && hitsContent(lx, ly) ? this : nullptr;
    if (scrollRect) {
        if (!Rectangle(0, 0, scrollRect->width, scrollRect->height).contains(lx, ly)) return nullptr;
        lx += scrollRect->x;
        ly += scrollRect->y;
    }
    // Children are drawn from index 0 upwards, so the reverse walk asks the front-most first. A
    // child that returns nullptr lets the point through to those behind it.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto& c = *it;
        if (!c->visible) continue;
        // A copy is inverted, because localMatrix returns a reference to the child's cached
        // matrix.
        Matrix inv = c->localMatrix();
        inv.invert();
        if (DisplayObject* hit = c->hitTarget(inv.transformX(lx, ly), inv.transformY(lx, ly))) return hit;
    }
    // The container's own content is drawn below its children, so it is asked last.
    return mouseEnabled && hitContent(lx, ly) ? this : nullptr;
}

bool DisplayObjectContainer::hitContent(double lx, double ly) const {
    Rectangle r;
    return selfBounds(r) && r.contains(lx, ly);
}

// Any hit is enough here, so the order of the children does not matter; each one checks its own
// visibility and clip.
bool DisplayObjectContainer::hitsContent(double lx, double ly) const {
    if (!visible) return false;
    if (scrollRect) {
        if (!Rectangle(0, 0, scrollRect->width, scrollRect->height).contains(lx, ly)) return false;
        lx += scrollRect->x;
        ly += scrollRect->y;
    }
    if (hitContent(lx, ly)) return true;
    for (auto& c : children_) {
        Matrix inv = c->localMatrix();
        inv.invert();
        if (c->hitsContent(inv.transformX(lx, ly), inv.transformY(lx, ly))) return true;
    }
    return false;
}

void DisplayObjectContainer::render(RenderBuilder& out, const Matrix& world, double alpha) {
    renderSelf(out, world, alpha);
    // Children are drawn through RenderBuilder::drawObject, which applies their transforms.
    // Drawing runs no listener, so the list cannot change while it is walked.
    for (const auto& c : children_) out.drawObject(*c, world, alpha);
}

void DisplayObjectContainer::stageChanged(bool onStage) {
    DisplayObject::stageChanged(onStage);
    // Listeners may change the child list during the walk, so a copy is walked, and a child that
    // has left meanwhile is skipped.
    auto copy = children_;
    for (auto& c : copy)
        if (c->parent_ == this) c->stageChanged(onStage);
}

VOSTRIK_REGISTER(DisplayObjectContainer, "platform.display.DisplayObjectContainer",
                 "platform.display.DisplayObject") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<DisplayObjectContainer>(); })
        .method<&DisplayObjectContainer::addChild>("addChild")
        .method<&DisplayObjectContainer::addChildAt>("addChildAt")
        .method<&DisplayObjectContainer::removeChild>("removeChild")
        .method<&DisplayObjectContainer::removeChildAt>("removeChildAt")
        .method<&DisplayObjectContainer::getChildAt>("getChildAt")
        .method<&DisplayObjectContainer::getChildByName>("getChildByName")
        .method<&DisplayObjectContainer::getChildIndex>("getChildIndex")
        .method<&DisplayObjectContainer::setChildIndex>("setChildIndex")
        .method<&DisplayObjectContainer::swapChildren>("swapChildren")
        .method<&DisplayObjectContainer::contains>("contains")
        .custom(
            "numChildren", [](DisplayObjectContainer& o) { return core::Value(o.numChildren()); }, nullptr)
        .field("mouseChildren", &DisplayObjectContainer::mouseChildren);
}

}  // namespace platform

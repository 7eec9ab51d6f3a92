// Utils: object placement, the camera point, display-list helpers and the global volume and pan.
#include <cmath>

#include "core/Registry.h"
#include "engine/utils/Utils.h"
#include "platform/audio/SoundTransform.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Point.h"

namespace plindex {

core::Ref<platform::Point> Utils::camera = std::make_shared<platform::Point>();
double Utils::_volume = 1;
double Utils::_pan = 0;
// Starts with the same volume and pan as the two numbers above, which the setters rely on when
// they skip unchanged values.
core::Ref<platform::SoundTransform> Utils::_soundTransform = std::make_shared<platform::SoundTransform>(1, 0);

namespace {
// Dereferences the object unchecked, as do the three accessors after it, so `requireObject` must
// have passed first.
double getX(const core::Value& o) {
    return core::Registry::get(*o.object(), "x", core::Access::Property).toFloat();
}
double getY(const core::Value& o) {
    return core::Registry::get(*o.object(), "y", core::Access::Property).toFloat();
}
void setX(const core::Value& o, double v) {
    core::Registry::set(*o.object(), "x", core::Value(v), core::Access::Property);
}
void setY(const core::Value& o, double v) {
    core::Registry::set(*o.object(), "y", core::Value(v), core::Access::Property);
}
// Called before the first read or write, so a bad argument leaves the object unmoved. It checks
// that there is an object, not that it has x and y.
void requireObject(const core::Value& o) {
    if (!o.object()) throw core::ScriptError("Not a positioned object: " + o.toText());
}
}  // namespace

void Utils::anchorTo(const core::Value& object, const core::Value& anchor, double distance) {
    requireObject(object);
    requireObject(anchor);
    const double ax = getX(anchor), ay = getY(anchor);
    // Holds the offset from anchor to object in the shared scratch point, which is needed until y
    // has been written.
    point->setTo(getX(object) - ax, getY(object) - ay);
    // Shortens only an offset that is too long, since normalizing a shorter one would push the
    // object outwards. With distance 5, an offset of (6, 8) has length 10 and becomes (3, 4).
    if (point->length() > distance) point->normalize(distance);
    setX(object, ax + point->x);
    setY(object, ay + point->y);
}

void Utils::angleXY(const core::Value& object, double angle, double length, double x, double y) {
    requireObject(object);
    // Angle 0 points along positive x and 90 along positive y, the same convention as
    // `Utils::angle`, so its results can be passed in here.
    const double a = angle * RAD;
    setX(object, std::cos(a) * length + x);
    setY(object, std::sin(a) * length + y);
}

void Utils::rotateAround(const core::Value& object, const core::Value& anchor, double angle, bool relative) {
    requireObject(object);
    requireObject(anchor);
    // All four coordinates are read before the first write; the direction and radius must both
    // come from the old position.
    const double ax = getX(anchor), ay = getY(anchor), ox = getX(object), oy = getY(object);
    // Adds the present direction, which turns a relative angle into an absolute one. The `Utils::`
    // is needed because the parameter hides the function. An object at (10, 0) turned by 90 about
    // (0, 0) goes to direction 90, about (0, 10).
    if (relative) angle += Utils::angle(ax, ay, ox, oy);
    const double d = std::sqrt((ox - ax) * (ox - ax) + (oy - ay) * (oy - ay));
    const double a = angle * RAD;
    setX(object, ax + std::cos(a) * d);
    setY(object, ay + std::sin(a) * d);
}

// Meant to be called repeatedly with a distance of 0 or more: from (0, 0) towards (30, 40) a
// distance of 5 moves the object to (3, 4).
void Utils::stepTowards(const core::Value& object, double x, double y, double distance) {
    requireObject(object);
    point->setTo(x - getX(object), y - getY(object));
    // A target within reach is assigned exactly, so the object neither overshoots nor stops a
    // rounding error away. It also keeps a zero offset, which has no direction, away from the
    // normalizing below.
    if (distance >= point->length()) {
        setX(object, x);
        setY(object, y);
        return;
    }
    point->normalize(distance);
    setX(object, getX(object) + point->x);
    setY(object, getY(object) + point->y);
}

void Utils::clampInRect(const core::Value& object, double x, double y, double width, double height,
                        double margin) {
    requireObject(object);
    // The margin narrows the range from both sides: x 0, width 100 and margin 10 allow 10 to 90.
    // The object's own size is not considered, only its x and y.
    setX(object, clamp(getX(object), x + margin, x + width - margin));
    setY(object, clamp(getY(object), y + margin, y + height - margin));
}

// Changes the existing point in place, so holders of a reference to `camera` see the move.
void Utils::setCamera(double x, double y) {
    camera->x = x;
    camera->y = y;
}

void Utils::resetCamera() {
    setCamera(0, 0);
}

void Utils::removeAllChildren(const core::Ref<platform::DisplayObjectContainer>& container) {
    if (!container) return;
    // Takes the first child until none is left, because a removal shifts the later ones down and a
    // rising index would skip some.
    while (container->numChildren() > 0) {
        // Holds its own reference, so the child stays alive while its branch is emptied and it is
        // detached.
        core::Ref<platform::DisplayObject> child = container->getChildAt(0);
        if (auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
            removeAllChildren(inner);
        container->removeChild(child);
    }
}

void Utils::demouse(const core::Ref<platform::DisplayObjectContainer>& container) {
    if (!container) return;
    const int n = container->numChildren();
    for (int i = 0; i < n; ++i) {
        auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(container->getChildAt(i));
        if (inner) demouse(inner);
        // Inside the loop on purpose of effect: a container without children never gets here and
        // keeps its mouse settings, while a child of any kind is enough to switch them off.
        container->mouseChildren = false;
        container->mouseEnabled = false;
    }
}

double Utils::set_volume(double v) {
    // Only the lower end is limited, so a volume above 1 is kept as given.
    if (v < 0) v = 0;
    // The number and the transform change together; code that writes just one of them breaks the
    // match this test depends on.
    if (v != _volume) {
        _volume = v;
        _soundTransform->volume = v;
    }
    return _volume;
}

// Works like `set_volume`, but limited at both ends: 1.5 is kept and returned as 1.
double Utils::set_pan(double v) {
    if (v < -1) v = -1;
    if (v > 1) v = 1;
    if (v != _pan) {
        _pan = v;
        _soundTransform->pan = v;
    }
    return _pan;
}

// Assigning `volume` or `pan` by name goes through the setters, so scripts get the same limits and
// the transform follows. Values in braces repeat the header's default arguments and must change
// with them.
void describePlacementAndDisplay(core::ClassBuilder<Utils>& c) {
    c.staticField("camera", &Utils::camera, false)
        .staticField("_volume", &Utils::_volume, false)
        .staticField("_pan", &Utils::_pan, false)
        .staticField("_soundTransform", &Utils::_soundTransform, false)
        .staticCustom(
            "volume", [] { return core::Value(Utils::_volume); },
            [](const core::Value& v) { Utils::set_volume(v.toFloat()); })
        .staticCustom(
            "pan", [] { return core::Value(Utils::_pan); },
            [](const core::Value& v) { Utils::set_pan(v.toFloat()); })
        .staticMethod<&Utils::anchorTo>("anchorTo")
        .staticMethod<&Utils::angleXY>("angleXY", {1.0, 0.0, 0.0})
        .staticMethod<&Utils::rotateAround>("rotateAround", {0.0, true})
        .staticMethod<&Utils::stepTowards>("stepTowards", {1.0})
        .staticMethod<&Utils::clampInRect>("clampInRect")
        .staticMethod<&Utils::setCamera>("setCamera")
        .staticMethod<&Utils::resetCamera>("resetCamera")
        .staticMethod<&Utils::removeAllChildren>("removeAllChildren")
        .staticMethod<&Utils::demouse>("demouse")
        .staticMethod<&Utils::set_volume>("set_volume")
        .staticMethod<&Utils::set_pan>("set_pan")
        .staticMethod<&Utils::get_volume>("get_volume")
        .staticMethod<&Utils::get_pan>("get_pan");
}

}  // namespace plindex

// Utils: object placement, the camera point, display-list helpers, global volume and pan.
#include <gtest/gtest.h>

#include "core/Registry.h"
#include "engine/utils/Utils.h"
#include "platform/audio/SoundTransform.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Point.h"

using core::Value;
using plindex::Utils;

namespace {
// Each call makes a new point, so assigning at(...) to a variable starts the next case from fresh
// coordinates instead of the last result.
Value at(double x, double y) {
    return Value(std::make_shared<platform::Point>(x, y));
}
// Returns the live point behind the value, not a copy, so it shows what a Utils call wrote. The
// value must hold a Point, as the result is dereferenced unchecked.
platform::Point& pt(const Value& v) {
    return *v.as<platform::Point>();
}
void expectAt(const Value& v, double x, double y, const char* what) {
    EXPECT_NEAR(pt(v).x, x, 1e-9) << what;
    EXPECT_NEAR(pt(v).y, y, 1e-9) << what;
}
/// A positioned object whose own setter records each write.
class Recorded : public core::Object {
    VOSTRIK_CLASS(Recorded)
    double x = 0, y = 0;
    std::vector<std::string> writes;
};
VOSTRIK_REGISTER(Recorded, "utilstest.Recorded", "") {
    c.property(
         "x", [](Recorded& r) { return Value(r.x); },
         [](Recorded& r, const Value& v) {
             r.x = v.toFloat();
             r.writes.push_back("x");
         })
        .property(
            "y", [](Recorded& r) { return Value(r.y); },
            [](Recorded& r, const Value& v) {
                r.y = v.toFloat();
                r.writes.push_back("y");
            });
}
}  // namespace

TEST(UtilsPlacement, MovesAsTheFiguresSay) {
    Value o = at(10, 0);
    // The point is 10 from the anchor, over the limit of 5, so it is pulled along the line to (5,
    // 0).
    Utils::anchorTo(o, at(0, 0), 5);
    expectAt(o, 5, 0, "anchorTo within 5");
    o = at(10, 0);
    Utils::anchorTo(o, at(0, 0), 20);
    expectAt(o, 10, 0, "anchorTo already within 20");
    Utils::anchorTo(o, at(0, 0));
    expectAt(o, 0, 0, "anchorTo onto the anchor");

    // The arguments after the object are angle, length and centre: 1 + 5 * cos 0 = 6 and 2 + 5 *
    // sin 0 = 2.
    Utils::angleXY(o, 0, 5, 1, 2);
    expectAt(o, 6, 2, "angleXY");
    // With length and centre left out, the point lands 1 from the origin, wherever it stood
    // before.
    Utils::angleXY(o, 90);
    EXPECT_NEAR(pt(o).x, 0, 1e-12);
    EXPECT_NEAR(pt(o).y, 1, 1e-12);

    o = at(10, 0);
    Utils::rotateAround(o, at(0, 0), 90);
    EXPECT_NEAR(pt(o).x, 0, 1e-9);
    EXPECT_NEAR(pt(o).y, 10, 1e-9);
    o = at(10, 0);
    Utils::rotateAround(o, at(0, 0), 180, false);
    EXPECT_NEAR(pt(o).x, -10, 1e-9);
    o = at(10, 0);
    Utils::rotateAround(o, at(0, 0), 0, true);
    expectAt(o, 10, 0, "rotateAround by 0");

    o = at(0, 0);
    Utils::stepTowards(o, 10, 0, 1);
    expectAt(o, 1, 0, "stepTowards by 1");
    // Only 9 units remain, so a step of 20 ends on the target itself; hence the exact comparison.
    Utils::stepTowards(o, 10, 0, 20);
    EXPECT_EQ(pt(o).x, 10) << "arrives exactly";
    // At the target there is no direction to normalise, and a NaN from 0 / 0 would fail the check.
    Utils::stepTowards(o, 10, 0, 1);
    expectAt(o, 10, 0, "already there");
    o = at(0, 0);
    Utils::stepTowards(o, 10, 0, 0);
    expectAt(o, 0, 0, "distance 0");

    o = at(-5, 50);
    // The last argument insets the rectangle by 10, so x = -5 is raised to 10, not 0, while y = 50
    // stays.
    Utils::clampInRect(o, 0, 0, 100, 100, 10);
    expectAt(o, 10, 50, "clampInRect");
}

TEST(UtilsPlacement, WritesGoThroughTheObjectsOwnAccessorsXFirst) {
    auto r = std::make_shared<Recorded>();
    // Sets the field directly, past the property, so the record of writes is still empty when
    // anchorTo runs.
    r->x = 20;
    Utils::anchorTo(Value(r), at(0, 0), 50);
    EXPECT_EQ(r->writes, (std::vector<std::string>{"x", "y"}))
        << "both writes happen even when nothing moves";
    // The nulls stand for length and centre: the length reads as 1, so x becomes cos 0 = 1.
    Value args[] = {Value(r), Value(0), Value(), Value(), Value()};
    core::Registry::callStatic("com.plindex.utils.Utils", "angleXY", args);
    EXPECT_DOUBLE_EQ(r->x, 1) << "by name, a missing length is 1";
}

TEST(UtilsPlacement, VolumePanAndCamera) {
    // Volume has a floor of 0 but lets 3 through, while a pan of 5 is cut to 1. Both setters
    // return the value they stored.
    EXPECT_EQ(Utils::set_volume(-2), 0);
    EXPECT_EQ(Utils::set_volume(3), 3);
    EXPECT_EQ(Utils::set_pan(5), 1);
    EXPECT_EQ(Utils::set_pan(-0.5), -0.5);
    EXPECT_EQ(Utils::_soundTransform->pan, -0.5);
    EXPECT_EQ(Utils::_soundTransform->volume, 3);
    core::Registry::setStatic("com.plindex.utils.Utils", "volume", Value(1));
    EXPECT_EQ(Utils::get_volume(), 1);
    Utils::set_pan(0);
    Utils::setCamera(4, 5);
    EXPECT_EQ(Utils::camera->x, 4);
    Utils::resetCamera();
    EXPECT_EQ(Utils::camera->y, 0);
}

TEST(UtilsPlacement, RemoveAllChildrenAndDemouse) {
    auto top = std::make_shared<platform::Sprite>();
    auto inner = std::make_shared<platform::Sprite>();
    auto leaf = std::make_shared<platform::Shape>();
    inner->addChild(leaf);
    top->addChild(inner);
    top->addChild(std::make_shared<platform::Shape>());
    auto empty = std::make_shared<platform::Sprite>();
    top->addChild(empty);

    // Only containers that have children are switched, here top and inner.
    Utils::demouse(top);
    EXPECT_FALSE(top->mouseChildren);
    EXPECT_FALSE(inner->mouseEnabled);
    EXPECT_TRUE(empty->mouseChildren) << "a container without children keeps its switches";
    EXPECT_TRUE(leaf->mouseEnabled) << "non-containers are not touched";

    // The removal goes down the tree: inner is emptied too, and leaf loses its parent.
    Utils::removeAllChildren(top);
    EXPECT_EQ(top->numChildren(), 0);
    EXPECT_EQ(inner->numChildren(), 0);
    EXPECT_EQ(leaf->parent(), nullptr);
    // A second call finds no children and must simply return.
    Utils::removeAllChildren(top);
}

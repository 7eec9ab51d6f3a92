#pragma once
#include <string>

#include "core/Value.h"
#include "platform/display/Sprite.h"

namespace core {
class IntMap;
}
namespace platform {
class Bitmap;
class Point;
class Rectangle;
}  // namespace platform

namespace plindex {

/// An on-screen thumb stick for touch screens (the left mouse button where there is no touch):
/// a ring and a knob drawn on the engine's root, polled by scripts for a deflection (0 to 1) and
/// a direction in degrees (clockwise from +x, y down, in (0, 360]). Scripts reach joysticks by an
/// integer ID through the statics; IDs that name no joystick are ignored (getters give 0).
class Joystick : public platform::Sprite {
    VOSTRIK_CLASS(Joystick)
    Joystick();
    ~Joystick() override;

    static constexpr int fixedCenter = 0;       ///< the ring stays where it was placed
    static constexpr int showWherePressed = 1;  ///< the ring jumps to a touch inside the region

    core::Ref<platform::Point> center;              ///< ring centre, root (scaled) pixels
    double outerRadius = 0;                         ///< ring radius, scaled pixels
    double innerRadius = 0;                         ///< outer radius minus half the knob's width
    core::Ref<platform::Rectangle> joystickBounds;  ///< touch region (show-where-pressed)
    int joystickTouchID = -1;                       ///< tracked touch point, -1 none; the mouse is 0
    int id = 0;
    double joystickDistance = 0;          ///< 0 to 1
    double joystickDirection = 0;         ///< degrees
    double joystickDefaultDirection = 0;  ///< direction reported after release
    int joystickType = fixedCenter;
    bool hideWhenReleased = false;
    core::Ref<platform::Bitmap> outerImage, innerImage;
    double outerAlphaWhenReleased = 1, outerAlphaWhenPressed = 1;
    double innerAlphaWhenReleased = 1, innerAlphaWhenPressed = 1;
    bool isPressed = false;

    static core::Ref<core::IntMap> joystickMap;  ///< ID to joystick; made by the first `start`
    static int viewOffsetX, viewOffsetY;         ///< screen offset when the first joystick started
    static bool initialized;
    /// Forgets every joystick and the screen offset (the statics above back to their start values).
    static void resetStatics();

    /// Hooks the stage's touch (or mouse) events to this joystick.
    virtual void start();
    /// Unhooks them and drops the joystick map.
    virtual void stop();
    virtual void onTouchBegin(const core::Value& event);
    virtual void onTouchMove(const core::Value& event);
    virtual void onTouchEnd(const core::Value& event);
    virtual void onMouseDown(const core::Value& event);
    virtual void onMouseMove(const core::Value& event);
    virtual void onMouseUp(const core::Value& event);
    /// A touch point (stage pixels) starts, moves or ends.
    virtual void onBegin(double stageX, double stageY, int touchID);
    virtual void onMove(double stageX, double stageY, int touchID);
    virtual void onEnd(double stageX, double stageY, int touchID);

    // The scripts' interface; positions, sizes and radii in game pixels.
    static void addJoystick(int id, double x, double y, int type = fixedCenter, double regionX = 0,
                            double regionY = 0, double regionWidth = 0, double regionHeight = 0,
                            bool hideWhenReleased = false);
    static void removeJoystick(int id);
    static double getJoystickDisDir(int id, bool distance = true);
    static void setJoystickCenter(int id, double x, double y);
    static double getJoystickCenter(int id, bool x = true);
    static void setJoystickRadius(int id, bool outer, double radius);
    static double getJoystickRadius(int id, bool inner = true);
    static void alwaysHideRJ(int id);
    static void setDefaultDirection(int id, double direction);
    static bool isJoystickPressed(int id);
    static void setTouchRegionForRJ(int id, double x = 0, double y = 0, double width = 0, double height = 0);
    static double getTouchRegionPropertyForRJ(int id, int property);
    /// Loads "assets/data/" + name (+ a suffix by drawing scale) as the ring or the knob.
    static void setJoystickImage(int id, bool outer, const std::string& name);
    static void setJoystickAlpha(int id, bool outer = true, double alpha = 1.0, bool whenReleased = true);

    /// The joystick of that ID, null when none.
    static core::Ref<Joystick> get(int id);

private:
    void placeKnob(double cx, double cy);
    void centerImages();
    void applyAlphas(bool pressed);
    void follow(double gx, double gy, bool testRing, bool& accepted);
    bool touch_ = false;  // listening to touch events (else the mouse)
};

}  // namespace plindex

#pragma once
#include <cstdint>
#include <string>

#include "core/Class.h"
#include "core/Value.h"

namespace core {
class Array;
class StrMap;
}  // namespace core
namespace platform {
class DisplayObjectContainer;
class Point;
class Rectangle;
class SoundTransform;
}  // namespace platform

namespace plindex {

class Collision;

/// The engine's static helpers and shared constants: numbers, angles, distances, integer ranges,
/// packed colours, arrays and text-keyed maps. Never instantiated.
class Utils : public core::Object {
    VOSTRIK_CLASS(Utils)

    /// Bound standing for the largest number (the double nearest 1.79769313486231e+308).
    static double NUMBER_MAX_VALUE;
    /// Bound standing for the largest integer: 10^8, not 2^31 - 1.
    static int32_t INTEGER_MAX;
    /// Radians to degrees; deliberately not the exact quotient 180/pi.
    static double DEG;
    /// Degrees to radians; deliberately not the exact quotient pi/180.
    static double RAD;
    /// Scratch objects: any user may overwrite them; nobody may rely on their contents.
    static core::Ref<platform::Point> point;
    static core::Ref<platform::Point> point2;
    static core::Ref<platform::Rectangle> rect;
    /// Time mark of `timeFlag`, in seconds.
    static double _time;
    /// The time stamp source of `timeFlag` (seconds, fractional); replaceable for tests.
    static double (*clock)();
    /// A scratch collision record, made at start-up like a new one.
    static core::Ref<Collision> collision;
    /// Puts the changing statics (scratch objects, time mark and clock, camera point, kept volume
    /// and pan) back to their start values.
    static void resetStatics();

    // Numbers, angles and distances.
    /// True only for exactly "true".
    static bool toBoolean(const std::string& s);
    static int sign(double value);
    /// Limits value to the interval between min and max, in either order.
    static double clamp(double value, double min, double max);
    static double approach(double value, double target, double amount);
    static double lerp(double a, double b, double t = 1);
    /// Maps value from [min, max] onto [min2, max2]; gives min2 when min equals max.
    static double scale(double value, double min, double max, double min2, double max2);
    static double scaleClamp(double value, double min, double max, double min2, double max2);
    /// Direction from (x1, y1) to (x2, y2) in degrees, in [0, 360).
    static double angle(double x1, double y1, double x2, double y2);
    static double distance(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceSquared(double x1, double y1, double x2 = 0, double y2 = 0);
    static double distanceRects(double x1, double y1, double w1, double h1, double x2, double y2, double w2,
                                double h2);
    static double distanceRectPoint(double px, double py, double rx, double ry, double rw, double rh);
    /// Ints counting from `from` to `to` in steps of skip + 1 (a skip below 0 counts as 0). A list
    /// longer than `Grid::kMaxCells` is refused before anything is made.
    static core::Ref<core::Array> frames(int from, int to, int skip = 0);

    // Packed colours 0xAARRGGBB.
    /// (r << 16) | (g << 8) | b, nothing masked.
    static int32_t getColorRGB(int32_t r = 0, int32_t g = 0, int32_t b = 0);
    static int32_t getRed(int32_t color);
    static int32_t getGreen(int32_t color);
    static int32_t getBlue(int32_t color);
    static int32_t colorLerp(int32_t fromColor, int32_t toColor, double t = 1);

    // Time.
    /// Seconds since the previous call (or since `time` was assigned).
    static double timeFlag();
    /// Sets the time mark of `timeFlag`; returns v.
    static double set_time(double v);

    // Arrays and text-keyed maps (dynamic equality throughout).
    static void clear(const core::Ref<core::Array>& array);
    static void removeValueFromArray(const core::Ref<core::Array>& array, const core::Value& value);
    static bool contains(const core::Ref<core::Array>& array, const core::Value& value);
    /// Index of the first equal element, -1 when none. Never allocates.
    static int indexOf(const core::Ref<core::Array>& array, const core::Value& value);
    /// The element after current (wrapping when loop); null for an empty list.
    static core::Value next(const core::Value& current, const core::Ref<core::Array>& options,
                            bool loop = true);
    /// The element before current (wrapping when loop); null for an empty list.
    static core::Value prev(const core::Value& current, const core::Ref<core::Array>& options,
                            bool loop = true);
    static core::Value swap(const core::Value& current, const core::Value& a, const core::Value& b);
    static bool mapContainsValue(const core::Ref<core::StrMap>& map, const core::Value& value);
    static int mapCount(const core::Ref<core::StrMap>& map);
    /// The keys when type is exactly "keys", else the values, as a new array.
    static core::Ref<core::Array> mapToList(const core::Ref<core::StrMap>& map, const std::string& type);
    /// A shallow copy.
    static core::Ref<core::StrMap> copyMap(const core::Ref<core::StrMap>& map);

    // Object placement. A positioned object is any registered object with x and y (pixels); they
    // are read and written by name, so its own accessors run, x before y.
    /// Keeps object within `distance` of anchor (on the anchor with the default 0).
    static void anchorTo(const core::Value& object, const core::Value& anchor, double distance = 0);
    /// Places object at `length` from (x, y) in the direction `angle` (degrees).
    static void angleXY(const core::Value& object, double angle, double length = 1, double x = 0, double y = 0);
    /// Turns object about anchor by `angle` degrees (relative) or to the direction `angle`.
    static void rotateAround(const core::Value& object, const core::Value& anchor, double angle = 0,
                             bool relative = true);
    /// Moves object towards (x, y) by at most `distance` pixels.
    static void stepTowards(const core::Value& object, double x, double y, double distance = 1);
    static void clampInRect(const core::Value& object, double x, double y, double width, double height,
                            double margin = 0);

    // A point named camera (not the engine's camera).
    static core::Ref<platform::Point> camera;
    static void setCamera(double x = 0, double y = 0);
    static void resetCamera();

    // Display list.
    /// Detaches the whole branch below the container, emptying inner containers first.
    static void removeAllChildren(const core::Ref<platform::DisplayObjectContainer>& container);
    /// Switches off mouse handling in every container of the branch that has children.
    static void demouse(const core::Ref<platform::DisplayObjectContainer>& container);

    // Global volume and pan (kept, not applied to any sound).
    static double _volume;
    static double _pan;
    static core::Ref<platform::SoundTransform> _soundTransform;
    /// A volume below 0 becomes 0; returns the volume now kept.
    static double set_volume(double v);
    /// The pan limited to [-1, 1]; returns the pan now kept.
    static double set_pan(double v);
    static double get_volume() { return _volume; }
    static double get_pan() { return _pan; }

private:
    Utils() = default;
};

}  // namespace plindex

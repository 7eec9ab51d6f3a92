#pragma once
#include "core/Shared.h"
#include <vector>

#include "engine/graphics/transitions/Transition.h"

namespace platform {
class BitmapData;
class Graphics;
class Point;
class Rectangle;
class Shape;
}  // namespace platform

namespace plindex {

/// Discs on a jittered grid that grow until they cover their cells: colour discs ("out") or
/// windows onto the scene in a colour ("in").
class BubblesTransition : public Transition {
    VOSTRIK_CLASS(BubblesTransition)
    /// A null count is 50 and a null colour opaque black. A count too small for one grid row
    /// gives no bubbles; one over MAX_BUBBLES is refused with a `std::out_of_range`.
    BubblesTransition(const std::string& direction, double duration, const core::Value& numBubbles = core::Value(),
                      const core::Value& color = core::Value());

    static constexpr int MAX_BUBBLES = 16384;
    /// Refuses a count over MAX_BUBBLES.
    static void checkCount(int count);

    int color = 0;
    int numBubbles = 50;
    double radius = 0, beginRadius = 0, endRadius = 0;  ///< root pixels
    core::Ref<platform::Shape> rect;
    core::Ref<platform::Graphics> graphics;
    core::Ref<platform::BitmapData> drawBitmap;
    /// The bubbles' centres, root pixels; shared with scripts, which read and write it by name.
    core::ArrayOf<platform::Point> bubblePositions;
    core::Ref<platform::Rectangle> bubbleRect;
    int screenWidth = 0, screenHeight = 0;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
};

}  // namespace plindex

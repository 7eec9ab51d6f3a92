#pragma once
#include "engine/graphics/transitions/Transition.h"

namespace platform {
class Graphics;
class Rectangle;
class Shape;
}  // namespace platform

namespace plindex {

/// Vertical bars of colour, one per slot, growing from ("out") or shrinking toward ("in") the
/// slot's edge.
class BlindsTransition : public Transition {
    VOSTRIK_CLASS(BlindsTransition)
    /// A null count is 10; a count of 0 or less draws no bars, one over MAX_BLINDS is refused
    /// with a `std::out_of_range`. Any direction but "in" and "out" is logged and completes the
    /// transition.
    BlindsTransition(const std::string& direction, double duration, const core::Value& numBlinds, int color);

    static constexpr int MAX_BLINDS = 4096;

    int color = 0;
    int numBlinds = 10;
    double blindWidth = 0, beginBlindWidth = 0, endBlindWidth = 0;  ///< root pixels
    core::Ref<platform::Rectangle> blindRect;
    core::Ref<platform::Shape> rect;
    core::Ref<platform::Graphics> graphics;

    void start() override;
    void draw(const core::Value& g) override;
    void cleanup() override;
    /// Refuses a count over MAX_BLINDS.
    static void checkCount(int count);

private:
    double slot() const;
};

}  // namespace plindex

#pragma once
#include <string>

#include "platform/display/Sprite.h"

namespace platform {

/// The frame-rate and memory overlay: frames in the last second and the process's resident
/// memory, drawn with a small built-in pixel font; refreshes twice a second while on the stage.
class FrameStats : public Sprite {
    VOSTRIK_CLASS(FrameStats)
    FrameStats();
    ~FrameStats() override;

    /// Counts a frame at `nowMs` and redraws when the figures changed.
    void tick(int nowMs);
    int fps() const { return fps_; }
    /// Resident memory in megabytes (0 where the system does not tell).
    static double residentMegabytes();
    const std::string& text() const { return text_; }

protected:
    void stageChanged(bool onStage) override;

private:
    void redraw();
    core::Value listener_;
    int windowStart_ = -1, framesInWindow_ = 0, fps_ = 0, lastRefresh_ = -100000;
    std::string text_;
};

}  // namespace platform

#pragma once
#include <functional>

namespace platform {

/// Recognises swipes in touch and mouse drags: one pointer that goes down, travels at least
/// `minDistance` pixels and comes up within `maxDuration` ms at `minSpeed` pixels per second or
/// faster. Each swipe is reported with its velocity (pixels per second, y down). A second
/// pointer going down cancels the gesture.
class SwipeRecognizer {
public:
    struct Settings {
        double minDistance = 30;   ///< pixels
        double minSpeed = 200;     ///< pixels per second
        double maxDuration = 800;  ///< ms
    };
    /// Receives the velocity of each swipe (pixels per second).
    using Handler = std::function<void(double vx, double vy)>;

    SwipeRecognizer() = default;
    explicit SwipeRecognizer(Settings s) : settings_(s) {}
    void setHandler(Handler h) { handler_ = std::move(h); }
    const Settings& settings() const { return settings_; }

    /// Pointer events in stage pixels and ms; `id` tells touch points apart (any fixed value for
    /// the mouse).
    void down(int id, double x, double y, double timeMs);
    void move(int id, double x, double y, double timeMs);
    /// Ends the gesture; reports a swipe when it qualifies. True when one was reported.
    bool up(int id, double x, double y, double timeMs);
    void cancel() {
        pointers_ = 0;
        tracking_ = false;
    }

private:
    Settings settings_;
    Handler handler_;
    int pointers_ = 0;
    bool tracking_ = false;
    int id_ = 0;
    double x0_ = 0, y0_ = 0, t0_ = 0;
};

}  // namespace platform

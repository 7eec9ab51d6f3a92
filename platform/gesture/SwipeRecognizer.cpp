#include "platform/gesture/SwipeRecognizer.h"

#include <cmath>

namespace platform {

void SwipeRecognizer::down(int id, double x, double y, double timeMs) {
    ++pointers_;
    if (pointers_ > 1) {  // more than one finger: not a swipe
        tracking_ = false;
        return;
    }
    tracking_ = true;
    id_ = id;
    x0_ = x;
    y0_ = y;
    t0_ = timeMs;
}

void SwipeRecognizer::move(int id, double x, double y, double timeMs) {
    if (tracking_ && id == id_ && timeMs - t0_ > settings_.maxDuration) tracking_ = false;
}

bool SwipeRecognizer::up(int id, double x, double y, double timeMs) {
    if (pointers_ > 0) --pointers_;
    if (!tracking_ || id != id_) return false;
    tracking_ = false;
    double dx = x - x0_, dy = y - y0_;
    double dt = std::max(timeMs - t0_, 1.0);  // ms; a same-millisecond release counts as 1 ms
    if (dt > settings_.maxDuration) return false;
    double dist = std::hypot(dx, dy);
    if (!(dist >= settings_.minDistance)) return false;
    double vx = dx * 1000 / dt, vy = dy * 1000 / dt;
    if (!(std::hypot(vx, vy) >= settings_.minSpeed)) return false;
    if (handler_) handler_(vx, vy);
    return true;
}

}  // namespace platform

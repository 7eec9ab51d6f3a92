#pragma once
// The engine's statics for one benchmark run: a manual clock and a scene source, put back as they
// were found when the run ends.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneSource.h"
#include "platform/tween/Tweener.h"

namespace benchsupport {

/// Resets the engine's statics, drives the engine's timer and the tweener from `now` (game ms)
/// and installs `source`; the destructor removes them and resets the statics again.
class ManualClock {
public:
    explicit ManualClock(std::shared_ptr<plindex::SceneSource> source) {
        plindex::Engine::resetStatics();
        plindex::Engine::timer = [this] { return now; };
        platform::Tweener::shared().setClock([this] { return now / 1000.0; });
        plindex::setSceneSource(std::move(source));
    }
    ~ManualClock() {
        plindex::setSceneSource(nullptr);
        platform::Tweener::shared().setClock({});
        plindex::Engine::resetStatics();
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    /// Game time in ms.
    int now = 0;
};

}  // namespace benchsupport

/*
 * Keeps the one shared scene source, building a DataSceneSource the first time one is needed.
 */
#include "engine/core/SceneSource.h"

#include "engine/io/DataSceneSource.h"

namespace plindex {

namespace {
std::shared_ptr<SceneSource>& current() {
    static std::shared_ptr<SceneSource> s;
    return s;
}
std::shared_ptr<SceneSource> makeDefault() {
    return std::make_shared<DataSceneSource>();
}
}  // namespace

SceneSource& sceneSource() {
    if (!current()) current() = makeDefault();
    return *current();
}

// The returned source is null when none had been built or installed before; handing that null back
// later installs a fresh default.
std::shared_ptr<SceneSource> setSceneSource(std::shared_ptr<SceneSource> source) {
    std::shared_ptr<SceneSource> old = current();
    current() = source ? std::move(source) : makeDefault();
    return old;
}

}  // namespace plindex

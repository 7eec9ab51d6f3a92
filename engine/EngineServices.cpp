#include "engine/EngineServices.h"

#include <vector>

#include "core/Array.h"

#include "engine/Engine.h"
#include "engine/graphics/G.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"

namespace plindex::services {

// ---- input ----

Mouse mouse() {
    return Mouse{Input::mouseX, Input::mouseY, Input::mouseDown, Input::mousePressed, Input::mouseReleased};
}
void inputUpdate() {
    Input::update();
}
void inputEnable() {
    Input::enable();
}
void inputDefine(const std::string& control, std::vector<int> keys) {
    auto list = core::Array::make();
    for (int k : keys) list->push(k);
    Input::define(control, core::Value(list));
}
bool inputPressed(const std::string& control) {
    return Input::pressed(core::Value(control));
}
bool inputReleased(const std::string& control) {
    return Input::released(core::Value(control));
}
void setMousePress(int, int) {}
void setMouseRelease(int, int) {}

// ---- tweens ----

namespace {
struct Running {
    int startMs;
    double seconds;
    std::function<void(double)> onUpdate;
    std::function<void()> onComplete;
};
std::vector<Running>& running() {
    static std::vector<Running> r;
    return r;
}
}  // namespace

void tween(double seconds, std::function<void(double)> onUpdate, std::function<void()> onComplete) {
    running().push_back(Running{Engine::timer(), seconds, std::move(onUpdate), std::move(onComplete)});
    if (running().back().onUpdate) running().back().onUpdate(0.0);
}

void advanceTweens() {
    const int now = Engine::timer();
    std::vector<Running> due;
    auto& r = running();
    for (size_t i = 0; i < r.size();) {
        const double t = r[i].seconds <= 0 ? 1.0 : (now - r[i].startMs) / (1000.0 * r[i].seconds);
        const double p = t < 0 ? 0 : t > 1 ? 1 : t;
        if (r[i].onUpdate) r[i].onUpdate(p);
        if (p >= 1) {
            due.push_back(std::move(r[i]));
            r.erase(r.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (auto& d : due)
        if (d.onComplete) d.onComplete();
}

void clearTweens() {
    running().clear();
}

// ---- physics ----

void setPhysicsScreenBounds(Engine&) {}
void stepPhysics(Engine&) {}
bool bodyActive(const Actor& a) {
    return a.body != nullptr;
}
void createWorld(Engine&) {}
void destroyWorldContents(Engine&) {}
void clearDebugDrawing() {}

// ---- scene content ----

void clearLastCreated() {}
void updateRegion(Region&, double) {}
void updateAnimations(double) {}
void updateAnimatedTiles(Engine&, double) {}
void updateLayerPositions(Engine&, double) {}

// ---- display ----

void bindRoot(Engine&) {}
void addShaderLayer(Engine&) {}
void createDisplayLayers(Engine&) {}
void bindEnterFrame(Engine&) {}
void unbindEnterFrame(Engine&) {}
void setPosition(platform::Sprite*, double, double) {}
std::shared_ptr<platform::Shape> coverScreen(int, double) {
    return nullptr;
}
void setAlpha(platform::Shape*, double) {}
void removeFromTransitionLayer(platform::Shape*) {}
void initLayers(Engine&) {}
void setScrollFactor(Engine&, int, double, double) {}
void emptySceneDisplay(Engine&) {}
void clearTileBitmaps(Engine&) {}
void clearLayerOverlays(Engine&) {}
bool aimAtActorLayer(Engine&, Actor&) {
    return false;
}
void redrawTileLayers(Engine&) {}
void aimAtTransitionLayer(Engine& e) {
    e.g->graphics = core::Value();
    e.g->canvas = core::Value();
    e.g->drawActor = false;
    e.g->actor = nullptr;
    e.g->x = 0;
    e.g->y = 0;
    e.g->resetGraphicsSettings();
}
void captureFirstShader(Engine&) {}
void refreshAnimationFrame(Actor&) {}

}  // namespace plindex::services

// Full screen and the post-processing passes.
#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/utils/Utils.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace plindex {

namespace {
void copyRootPlacement(const platform::DisplayObject& root) {
    Engine::screenScaleX = root.scaleX;
    Engine::screenScaleY = root.scaleY;
    Engine::screenOffsetX = core::truncToInt(root.x);
    Engine::screenOffsetY = core::truncToInt(root.y);
}
}  // namespace

bool Engine::isInFullScreen() {
    // This asks the stage for its real state, whereas toggleFullscreen goes by the isFullScreen
    // flag.
    return stage && stage->displayState() == platform::Stage::STATE_FULL_SCREEN_INTERACTIVE;
}

void Engine::toggleFullscreen(bool leave) {
    // Setting the flag first forces the windowed branch, so a call with leave set never enters
    // full screen, even when already windowed.
    if (leave) isFullScreen = true;
    if (isFullScreen) {
        isFullScreen = false;
        if (stage) stage->setDisplayState(platform::Stage::STATE_NORMAL);
        double scale = ProjectSettings::getFloat("gameScale");
        if (root) {
            root->scaleX = root->scaleY = scale;
            root->x = root->y = 0;
            copyRootPlacement(*root);
        }
        if (stats) {
            // Right-aligns the overlay in the scaled window: a stage width of 640 at scale 1.5 is
            // 960, so an overlay 80 wide sits at 880.
            stats->x = core::truncToInt(ProjectSettings::getInt("stageWidth") * scale) - stats->width();
            stats->y = 0;
        }
    } else {
        isFullScreen = true;
        if (stage) stage->setDisplayState(platform::Stage::STATE_FULL_SCREEN_INTERACTIVE);
        if (root) {
            root->scaleX = root->scaleY = 1;
            // The root fits itself to the screen (the program's root class has `initScreen`).
            if (root->classInfo()->findMember("initScreen")) {
                core::Value arg(true);
                core::Registry::call(*root, "initScreen", std::span<const core::Value>(&arg, 1));
            }
            // Copied after initScreen, which may change the scale and position set above.
            copyRootPlacement(*root);
        }
        if (stats && stage) {
            int w = 0, h = 0;
            stage->screenResolution(w, h);
            stats->x = w - stats->width();
            stats->y = 0;
        }
    }
    // Both branches change the display size, so installed shaders are rebuilt for it.
    resetShaders();
}

void Engine::addShader(core::Ref<PostProcess> shader, bool addToDisplayTree) {
    if (!shader) return;
    // At most one installed shader may render to the screen. When a second arrives, the whole list
    // is cleared, including shaders that do not render to the screen.
    if (shaders && shader->rendersToScreen()) {
        for (const core::Value& v : shaders->items) {
            auto installed = v.as<PostProcess>();
            if (installed && installed->rendersToScreen()) {
                core::log("Engine", 0, "Enabling a shader over an existing shader. Clearing existing shader first.");
                clearShaders();
                // The walk must stop here, because clearShaders has just replaced the list being
                // walked.
                break;
            }
        }
    }
    if (addToDisplayTree && shaderLayer) shaderLayer->addChild(shader);
    if (!shaders) shaders = std::make_shared<core::Array>();
    shaders->push(core::Value(shader));
}

void Engine::clearShaders() {
    if (shaderLayer) Utils::removeAllChildren(shaderLayer);
    shaders = std::make_shared<core::Array>();
}

void Engine::resetShaders() {
    if (!shaders) return;
    for (const core::Value& v : shaders->items)
        if (auto p = v.as<PostProcess>()) p->rebuild();
}

void Engine::toggleShadersForHUD() {
    // Swaps the two layers' places in the root, so a second call restores the earlier order.
    if (shaderLayer && hudLayer && root) root->swapChildren(shaderLayer, hudLayer);
}

void Engine::onKeyDown(const core::Value& event) {
    auto e = event.object();
    // Key code 27 only ever leaves full screen; an event value that holds no object is ignored.
    if (e && core::Registry::get(*e, "keyCode").toInt() == 27) toggleFullscreen(true);
}

}  // namespace plindex

// Graphics benchmark: CPU and GPU time per frame of 2,000 characters of label text, of each scene
// transition at its busiest frame, and of the post-processing pass with two chained effects, at
// the window's 960 x 640 and in full screen (1920 x 1080 when the display has it, e.g.
// xvfb-run -s "-screen 0 1920x1080x24"). CPU: the case's own work (layout, transition steps)
// and building the frame's draw list from the display tree (tessellation, batching); GL: the
// whole frame as shown, draw list and GL drawing up to glFinish. Without a display the frames
// are built but drawn by nothing, so only the CPU side is measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/fonts/Label.h"
#include "engine/graphics/shaders/BlurShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/TintShader.h"
#include "engine/graphics/transitions/BlindsTransition.h"
#include "engine/graphics/transitions/BubblesTransition.h"
#include "engine/graphics/transitions/CircleTransition.h"
#include "engine/graphics/transitions/CrossfadeTransition.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/FadeOutTransition.h"
#include "engine/graphics/transitions/PixelizeTransition.h"
#include "engine/graphics/transitions/RectangleTransition.h"
#include "engine/graphics/transitions/SlideTransition.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/gl/GLBackend.h"
#include "platform/gl/GLRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/tween/Tweener.h"

using namespace plindex;

namespace bench {

/// The game's stage as the benchmark uses it: 480 x 320 drawn at scale 2.
class Settings : public core::Object {
    VOSTRIK_CLASS(Settings)
    static inline int stageWidth = 480, stageHeight = 320;
    static inline double gameScale = 2.0;
    static inline bool antialias = false;
};

VOSTRIK_REGISTER(Settings, "bench.Settings", "") {
    c.staticField("stageWidth", &Settings::stageWidth)
        .staticField("stageHeight", &Settings::stageHeight)
        .staticField("gameScale", &Settings::gameScale)
        .staticField("antialias", &Settings::antialias);
}

}  // namespace bench

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Timing {
    double cpu = 0, gpu = 0;
};

// Median CPU and GL time over `runs` frames: CPU is `build` and the frame's draw list, GL the
// frame as the application shows it.
Timing measure(platform::Application& app, platform::GLBackend* gl, int runs, const std::function<void()>& build,
               const std::function<void()>& beforePresent = {}) {
    std::vector<double> cpu, gpu;
    platform::RenderList list;
    platform::Stage& stage = app.stage();
    for (int i = 0; i < runs; ++i) {
        double t0 = nowMs();
        build();
        list.reset(stage.stageWidth(), stage.stageHeight(), stage.color);
        platform::RenderBuilder(list).drawObject(stage, platform::Matrix(), 1.0, false);
        double t1 = nowMs();
        if (beforePresent) beforePresent();
        app.frame();
        if (gl) gl->renderer().finish();
        double t2 = nowMs();
        cpu.push_back(t1 - t0);
        gpu.push_back(t2 - t1);
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(gpu.begin(), gpu.end());
    return {cpu[cpu.size() / 2], gpu[gpu.size() / 2]};
}

void print(const char* what, const Timing& t, bool gl) {
    if (gl)
        std::printf("%-44s CPU %9.4f ms   frame (GL) %8.3f ms\n", what, t.cpu, t.gpu);
    else
        std::printf("%-44s CPU %9.4f ms\n", what, t.cpu);
}

}  // namespace

int main() {
    core::Registry::boot();
    ProjectSettings::CLASS_NAME = "bench.Settings";
    platform::GLBackend* gl = nullptr;
    std::unique_ptr<platform::Backend> backend;
    if (platform::GLBackend::displayAvailable()) {
        gl = new platform::GLBackend();
        backend.reset(gl);
    } else {
        backend = std::make_unique<platform::HeadlessBackend>();
    }
    platform::Application app(std::move(backend));
    app.create(platform::WindowSettings());
    if (gl) gl->setCaptureFrames(false);
    platform::Stage& stage = app.stage();
    Engine::stage = std::static_pointer_cast<platform::Stage>(stage.shared_from_this());
    std::printf("back end: %s\n", gl ? "gl" : "headless: frames are built, not drawn; CPU side only");

    // A stand-in engine with the layers the transitions draw from and onto.
    auto engine = std::make_shared<Engine>();
    Engine::engine = engine;
    Engine::SCALE = 1;
    Engine::screenWidth = 960, Engine::screenHeight = 640, Engine::screenWidthHalf = 480, Engine::screenHeightHalf = 320;
    engine->colorLayer = std::make_shared<platform::Shape>();
    engine->layerStack.master = std::make_shared<platform::Sprite>();
    engine->transitionLayer = std::make_shared<platform::Sprite>();
    engine->root = std::make_shared<platform::Sprite>();
    auto picture = std::make_shared<platform::BitmapData>(960, 640, false);
    for (int i = 0; i < 96; ++i)
        picture->fillRect(platform::Rectangle((i % 12) * 80, (i / 12) * 80, 80, 80), 0xFF000000u | uint32_t(i * 0x02A35F));
    engine->colorLayer->graphics().beginFill(0x204060);
    engine->colorLayer->graphics().drawRect(0, 0, 960, 640);
    engine->colorLayer->graphics().endFill();
    engine->layerStack.master->addChild(std::make_shared<platform::Bitmap>(picture));
    for (auto* layer : {static_cast<platform::DisplayObject*>(engine->colorLayer.get()),
                        static_cast<platform::DisplayObject*>(engine->layerStack.master.get()),
                        static_cast<platform::DisplayObject*>(engine->transitionLayer.get())})
        engine->root->addChild(std::static_pointer_cast<platform::DisplayObject>(layer->shared_from_this()));
    stage.addChild(engine->root);

    // 2,000 characters of label text: 25 lines of 80, laid out anew each frame.
    {
        auto label = std::make_shared<Label>();
        label->set_fixedWidth(false);
        label->set_multiLine(true);
        label->set_fontScale(2);
        engine->root->addChild(label);
        std::string text;
        for (int line = 0; line < 25; ++line) text += std::string(80, char('A' + line % 26)) + (line < 24 ? "\\n" : "");
        int n = 0;
        auto t = measure(app, gl, 50, [&] {
            text[0] = char('A' + (n++ % 26));
            label->set_text(text);
        });
        print("label, 2,000 characters", t, gl != nullptr);
        engine->root->removeChild(label);
    }

    // Each transition at its busiest frame (pixelize at block size 2).
    {
        double clock = 0;
        platform::Tweener::shared().setClock([&clock] { return clock; });
        struct Case {
            const char* what;
            std::function<core::Ref<Transition>()> make;
            double at;  // fraction of the duration
        } cases[] = {
            {"fade out", [] { return std::make_shared<FadeOutTransition>(1.0); }, 0.5},
            {"fade in", [] { return std::make_shared<FadeInTransition>(1.0); }, 0.5},
            {"rectangle", [] { return std::make_shared<RectangleTransition>("in", 1.0, 0); }, 0.9},
            {"circle", [] { return std::make_shared<CircleTransition>("in", 1.0); }, 0.9},
            {"blinds", [] { return std::make_shared<BlindsTransition>("out", 1.0, core::Value(), 0); }, 0.5},
            {"bubbles", [] { return std::make_shared<BubblesTransition>("in", 1.0); }, 0.5},
            {"slide", [&] { return std::make_shared<SlideTransition>(engine->layerStack.master, engine->colorLayer, 1.0, "left"); }, 0.5},
            {"crossfade", [&] { return std::make_shared<CrossfadeTransition>(engine->root, 1.0); }, 0.5},
            {"pixelize at size 2", [] { return std::make_shared<PixelizeTransition>(1.0, 2, 2); }, 0.5},
            {"pixelize at size 15", [] { return std::make_shared<PixelizeTransition>(1.0, 15, 15); }, 0.5},
        };
        for (const Case& c : cases) {
            clock = 0;
            auto t = c.make();
            t->start();
            clock = c.at;
            platform::Tweener::shared().update();
            auto timing = measure(app, gl, 20, [&] { t->draw(core::Value()); });
            std::string what = std::string("transition: ") + c.what;
            print(what.c_str(), timing, gl != nullptr);
            t->cleanup();
        }
        platform::Tweener::shared().setClock({});
    }

    // Two chained effects over the scene, in the window and in full screen.
    if (gl) {
        for (bool full : {false, true}) {
            if (full) stage.setDisplayState(platform::Stage::STATE_FULL_SCREEN_INTERACTIVE);
            auto tint = std::make_shared<TintShader>(0xFF8000, 0.3);
            auto blur = std::make_shared<BlurShader>(2, 1, 0);
            tint->model->set_to(blur->model);
            stage.addChild(tint->model);
            stage.addChild(blur->model);
            Engine::elapsedTime = 16;
            auto timing = measure(app, gl, 30, [] {}, [&] { tint->model->capture(); });
            char what[64];
            std::snprintf(what, sizeof what, "two chained effects at %d x %d", tint->model->textureWidth(),
                          tint->model->textureHeight());
            print(what, timing, true);
            stage.removeChild(tint->model);
            stage.removeChild(blur->model);
        }
        stage.setDisplayState(platform::Stage::STATE_NORMAL);
    }
    stage.removeChildren();
    Engine::engine = nullptr;
    Engine::stage = nullptr;
    return 0;
}

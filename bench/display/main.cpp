// Display benchmark: CPU time to build and submit one tile-sheet batch of 10,000 and 50,000
// tiles, and the frame time of a 960 x 640 scene of 5,000 moving sprites, on the headless back
// end and (when a display is available) the GL back end. Pass --window to show the sample frame
// in the game's window for a few seconds instead.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/Registry.h"
#include "platform/app/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/RenderList.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/gl/GLBackend.h"
#include "platform/gl/GLRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/SampleScene.h"

using namespace platform;

namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Median of `runs` timings of f, in ms.
double median(int runs, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        double s = nowMs();
        f();
        t.push_back(nowMs() - s);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

std::shared_ptr<Tilesheet> makeSheet() {
    auto img = std::make_shared<BitmapData>(256, 256, true, 0xFFFFFFFFu);
    for (int i = 0; i < 64; ++i)
        img->fillRect(Rectangle((i % 8) * 32, (i / 8) * 32, 16, 16), 0xFF000000u | uint32_t(i * 0x030507));
    auto sheet = std::make_shared<Tilesheet>(img);
    Point c(16, 16);
    for (int i = 0; i < 64; ++i) sheet->addTileRect(Rectangle((i % 8) * 32, (i / 8) * 32, 32, 32), &c);
    return sheet;
}

std::vector<double> tileData(int n, int flags) {
    std::vector<double> d;
    int size = Tilesheet::recordSize(flags);
    d.reserve(size_t(n) * size_t(size));
    for (int i = 0; i < n; ++i) {
        d.push_back((i * 37) % 960);
        d.push_back((i * 53) % 640);
        d.push_back(i % 64);
        if (flags & Tilesheet::TILE_SCALE) d.push_back(1.0 + (i % 3) * 0.25);
        if (flags & Tilesheet::TILE_ROTATION) d.push_back(i * 0.01);
        if (flags & Tilesheet::TILE_RGB) d.insert(d.end(), {1.0, 0.5, 0.25});
        if (flags & Tilesheet::TILE_ALPHA) d.push_back(0.75);
    }
    return d;
}

void batchFigures(GLRenderer* gl) {
    auto sheet = makeSheet();
    const int all =
        Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION | Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA;
    for (int n : {10000, 50000}) {
        for (int flags : {0, all}) {
            if (gl) gl->finish();  // nothing of the previous case still running beside the build
            auto data = tileData(n, flags);
            Sprite s;
            RenderList list;
            // Build: record the batch, turn it into triangles, place them in a frame's draw list.
            double build = median(21, [&] {
                s.graphics().clear();
                sheet->drawTiles(s.graphics(), data, false, flags);
                list.reset(960, 640, 0);
                RenderBuilder b(list);
                b.drawObject(s, Matrix(), 1.0);
            });
            // Redraw of an unchanged batch (moved sprite): only the transform into the list.
            double reuse = median(21, [&] {
                list.reset(960, 640, 0);
                RenderBuilder b(list);
                s.x += 1;
                b.drawObject(s, Matrix(), 1.0);
            });
            std::printf("batch %6d tiles, flags %-2d: build %7.3f ms (%.3f ms per 10,000)  re-place %7.3f ms",
                        n, flags, build, build * 10000.0 / n, reuse);
            if (gl) {
                // Submit: vertex upload and draw calls as the CPU issues them (no wait for the GPU).
                double submit = median(11, [&] { gl->draw(list, 960, 640); });
                double whole = median(5, [&] {
                    gl->draw(list, 960, 640);
                    gl->finish();
                });
                std::printf("  GL submit %7.3f ms, with GL finishing %7.3f ms", submit, whole);
            }
            std::printf("\n");
        }
    }
}

// A scene of `n` sprites, each drawing one tile of the sheet (as actors draw their frame),
// all moving and turning every frame.
void sceneFigures(Application& app, const char* label, int frames) {
    auto sheet = makeSheet();
    Stage& stage = app.stage();
    auto layer = std::make_shared<Sprite>();
    stage.addChild(layer);
    std::vector<std::shared_ptr<Sprite>> sprites;
    for (int i = 0; i < 5000; ++i) {
        auto s = std::make_shared<Sprite>();
        sheet->drawTiles(s->graphics(), {0, 0, double(i % 64)}, false, 0);
        s->x = (i * 37) % 960;
        s->y = (i * 53) % 640;
        layer->addChild(s);
        sprites.push_back(s);
    }
    int t = 0;
    auto mover = std::make_shared<Sprite>();
    mover->on(Event::ENTER_FRAME, [&](Event&) {
        ++t;
        for (size_t i = 0; i < sprites.size(); ++i) {
            Sprite& s = *sprites[i];
            s.x = std::fmod(s.x + 1 + double(i % 3), 960.0);
            s.y = std::fmod(s.y + 0.5, 640.0);
            s.rotation = double((t + int(i)) % 360);
        }
    });
    app.frame();  // warm-up: textures, buffers
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        double s = nowMs();
        app.frame();
        times.push_back(nowMs() - s);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%s: 5,000 moving sprites, 960 x 640: frame median %.2f ms, worst %.2f ms (%d frames; %zu draw "
        "batches)\n",
        label, times[times.size() / 2], times.back(), frames, app.lastFrame().batches.size());
    stage.removeChild(layer);
}

// Drawing into bitmap data, as the scene-picture transitions do every frame.
void bitmapFigures() {
    auto scene = sample::buildScene();
    auto screen = std::make_shared<BitmapData>(960, 640, true, 0xFFFFFFFFu);
    auto target = std::make_shared<BitmapData>(960, 640, true, 0xFFFFFFFFu);
    double snap = median(5, [&] { screen->draw(*scene); });
    Matrix shift(1, 0, 0, 1, 13, 0);
    double compose = median(5, [&] { target->draw(screen, &shift); });
    auto pix = std::make_shared<Sprite>();
    double rects = median(5, [&] {
        pix->graphics().clear();
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                pix->graphics().beginFill(uint32_t(x * y));
                pix->graphics().drawRect(x * 2, y * 2, 2, 2);
                pix->graphics().endFill();
            }
        RenderList list;
        list.reset(960, 640, 0);
        RenderBuilder b(list);
        b.drawObject(*pix, Matrix(), 1.0);
    });
    std::printf(
        "bitmap data: sample scene into 960 x 640 %.2f ms; 960 x 640 image over another %.2f ms; "
        "153,600 filled 2 x 2 rectangles recorded and built %.2f ms\n",
        snap, compose, rects);
}

int showWindow() {
    auto* backend = new GLBackend();
    Application app{std::unique_ptr<Backend>(backend)};
    app.create(WindowSettings());
    app.stage().addChild(sample::buildScene());
    int frames = 0;
    auto counter = std::make_shared<Sprite>();
    counter->on(Event::ENTER_FRAME, [&](Event&) {
        if (++frames == 65 * 3) app.quit();
    });
    int start = getTimer();
    app.run();
    std::printf("window: %d frames in %d ms (%.1f fps)\n", frames, getTimer() - start,
                frames * 1000.0 / (getTimer() - start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    core::Registry::boot();
    if (argc > 1 && std::strcmp(argv[1], "--window") == 0) return showWindow();

    std::printf("-- headless (CPU draw lists only)\n");
    batchFigures(nullptr);
    bitmapFigures();
    {
        auto* hb = new HeadlessBackend();
        Application app{std::unique_ptr<Backend>(hb)};
        app.create(WindowSettings());
        sceneFigures(app, "headless", 100);
    }
    if (!GLBackend::displayAvailable()) {
        std::printf("-- GL: no display, skipped\n");
        return 0;
    }
    auto* gb = new GLBackend();
    Application app{std::unique_ptr<Backend>(gb)};
    WindowSettings ws;
    ws.flags &= ~WindowSettings::VSYNC;  // measure work, not the display's refresh
    try {
        app.create(ws);
    } catch (const std::exception& e) {
        std::printf("-- GL: %s\n", e.what());
        return 0;
    }
    app.stage().frameRate = 1000;
    std::printf("-- GL (%s)\n", std::getenv("LIBGL_ALWAYS_SOFTWARE") ? "software" : "driver default");
    batchFigures(&gb->renderer());
    sceneFigures(app, "GL", 30);
    return 0;
}

// Opens a real GL window and checks what it draws, in several tests by comparing it with the
// software rasterizer's result for the same content. Each test gets its own application and back
// end from the fixture; a typical one puts objects on the stage, runs frames by hand and then
// reads back pixels, events, log lines or GL state. The GL calls made directly here act on the
// context the back end has made current, so they need the window to be open. Where no window can
// be had, the tests are skipped, not failed.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/display/GLView.h"
#include "platform/display/JoystickEvent.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLBackend.h"
#include "platform/gl/GLRenderer.h"
#include "support/SampleScene.h"

using namespace platform;

namespace {

// The greatest difference over the three low bytes; alpha is left out, so callers that care about
// it compare it themselves. For 0xFF102030 and 0x00102530 the result is 5, from 0x20 against 0x25.
int largestChannelDiff(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) d = std::max(d, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return d;
}

// Opens the game's window; skips the test where no display can be had.
class GLWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GLBackend::displayAvailable()) GTEST_SKIP() << "no display";
        // The application takes ownership through the unique_ptr; the raw pointer is kept to reach
        // the back end's own methods and is valid only as long as `app` lives.
        backend = new GLBackend();
        app = std::make_unique<Application>(std::unique_ptr<Backend>(backend));
        WindowSettings s;  // 960 x 640, 65 fps, "Vostrik", hardware, vsync, shaders
        try {
            app->create(s);
        } catch (const core::ScriptError& e) {
            // A display that exists may still refuse the window or its context. The half-made
            // application is dropped before the skip, and TearDown's second reset then does
            // nothing.
            app.reset();
            GTEST_SKIP() << e.what();
        }
    }
    void TearDown() override { app.reset(); }

    GLBackend* backend = nullptr;
    std::unique_ptr<Application> app;
};

}  // namespace

TEST_F(GLWindow, DrawsTheSampleFrameLikeTheHeadlessBackEnd) {
    ASSERT_EQ(app->stage().stageWidth(), 960);
    ASSERT_EQ(app->stage().stageHeight(), 640);
    app->stage().addChild(sample::buildScene());
    app->frame();
    auto shot = backend->screenshot();
    ASSERT_EQ(shot->width(), 960);
    ASSERT_EQ(shot->height(), 640);

    // The software renderer draws the very render list that GL has just drawn. Both results are
    // held against the probe's fixed colour, so an error common to the two would still show.
    BitmapData cpu(960, 640, false, 0xFF000000u);
    Rasterizer::draw(app->lastFrame(), cpu);
    for (const sample::Probe& p : sample::kSampleProbes) {
        uint32_t gl = shot->getPixel(p.x, p.y), soft = cpu.getPixel(p.x, p.y);
        EXPECT_LE(largestChannelDiff(gl, p.rgb), 3)
            << p.what << std::hex << ": GL 0x" << gl << " expected 0x" << p.rgb;
        EXPECT_LE(largestChannelDiff(soft, p.rgb), 3)
            << p.what << std::hex << ": CPU 0x" << soft << " expected 0x" << p.rgb;
    }
}

TEST_F(GLWindow, RenderToBitmapMatchesTheCpuDraw) {
    auto scene = sample::buildScene();
    // Both images start fully clear, so pixels the scene does not touch must stay 0 in each.
    BitmapData viaGl(400, 260, true, 0), viaCpu(400, 260, true, 0);
    backend->renderToBitmap(*scene, viaGl, nullptr);
    viaCpu.draw(*scene);
    int compared = 0, differing = 0;
    for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t a = viaGl.getPixel32(x, y), b = viaCpu.getPixel32(x, y);
            ++compared;
            // Alpha is compared apart because largestChannelDiff skips it. A pixel counts once,
            // however many of its channels differ; of the 400 x 260 = 104000 pixels, fewer than
            // 520 may do so.
            if (std::abs(int(a >> 24) - int(b >> 24)) > 3 || largestChannelDiff(a, b) > 3) ++differing;
        }
    // Only edge pixels of turned shapes may fall differently.
    EXPECT_LT(differing, compared / 200) << differing << " of " << compared;
    // These two are exact, without tolerance: a pixel inside an opaque green area, and the far
    // corner, which nothing covers.
    EXPECT_EQ(viaGl.getPixel32(56, 56), 0xFF00FF00u);
    EXPECT_EQ(viaGl.getPixel32(399, 259), 0u);
}

TEST_F(GLWindow, GLViewsDrawAtTheirPlaceInTheList) {
    ASSERT_TRUE(GLView::isSupported());
    auto under = std::make_shared<Sprite>();
    under->graphics().beginFill(0xFF0000);
    under->graphics().drawRect(0, 0, 960, 640);
    auto view = std::make_shared<GLView>();
    int calls = 0;
    // The callback issues raw GL in the middle of the frame, between the drawing of the red sprite
    // and that of the green one.
    view->renderCallback = [&](const Rectangle& r) {
        ++calls;
        EXPECT_EQ(r.width, 960);
        glEnable(GL_SCISSOR_TEST);
        // GL counts rows from the bottom, so in a window 640 high this square covers stage rows
        // 540 to 639, which is why the probes below lie at y 590 and 605.
        glScissor(0, 0, 100, 100);  // bottom-left corner of the window
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The scissor test is state of the whole context, so it is switched off again before the
        // sprite above the view is drawn.
        glDisable(GL_SCISSOR_TEST);
    };
    auto over = std::make_shared<Sprite>();
    over->graphics().beginFill(0x00FF00);
    // Lies inside the square that the view clears to blue, so green can show there only if this
    // sprite is drawn after the view.
    over->graphics().drawRect(0, 600, 10, 10);
    app->stage().addChild(under);
    app->stage().addChild(view);
    app->stage().addChild(over);
    backend->setCaptureFrames(true);
    app->frame();
    EXPECT_EQ(calls, 1);
    auto shot = backend->screenshot();
    EXPECT_EQ(shot->getPixel(50, 590), 0x0000FFu);   // the view cleared over the red
    EXPECT_EQ(shot->getPixel(5, 605), 0x00FF00u);    // drawn after the view, on top
    EXPECT_EQ(shot->getPixel(500, 300), 0xFF0000u);  // outside the view's area
}

TEST_F(GLWindow, AViewsCallbackThatReplacesItselfRunsToItsEnd) {
    auto view = std::make_shared<GLView>();
    auto ran = std::make_shared<int>(0);
    // The view is captured as a raw pointer, since a shared one stored in its own callback would
    // keep the view alive for good. The counter is shared, so the test can still read it once the
    // callback is gone.
    view->renderCallback = [ran, v = view.get()](const Rectangle&) {
        // This drops the stored function while it is running. The increment after it still uses
        // the captures, so the caller must hold a copy of the function until the call returns.
        v->renderCallback = nullptr;  // its last owner, were it called in place
        ++*ran;
    };
    app->stage().addChild(view);
    app->frame();
    // The second frame finds no callback, so the count stays at 1.
    app->frame();
    EXPECT_EQ(*ran, 1);
}

TEST_F(GLWindow, ShaderErrorsCarryTheGLMessage) {
    try {
        // The vertex shader is valid, so the failure must come from the fragment shader. The
        // exception's text has to name that stage and carry the unknown identifier from the
        // driver's own message.
        compileGLProgram("#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                         "#version 330 core\nout vec4 c; void main() { c = undefinedThing; }\n");
        FAIL() << "a broken shader compiled";
    } catch (const core::ScriptError& e) {
        std::string text = e.what();
        EXPECT_NE(text.find("fragment"), std::string::npos) << text;
        EXPECT_NE(text.find("undefinedThing"), std::string::npos) << text;
    }
}

TEST_F(GLWindow, FullScreenAndBack) {
    Stage& stage = app->stage();
    // The X server answers the mode change asynchronously: run frames until the new size arrives
    // (bounded, so a server that never answers fails the test instead of hanging it).
    auto frameUntilSize = [&](int w, int h) {
        // At most 200 rounds with a pause of 5 ms, so about a second of waiting plus the time of
        // the frames. The loop ends early once both sides match.
        for (int i = 0; i < 200 && (stage.stageWidth() != w || stage.stageHeight() != h); ++i) {
            app->frame();
            SDL_Delay(5);
        }
    };
    stage.setDisplayState(Stage::STATE_FULL_SCREEN_INTERACTIVE);
    int sw = 0, sh = 0;
    // The expected size is asked of the back end, because it depends on the screen the test runs
    // on.
    backend->screenResolution(sw, sh);
    frameUntilSize(sw, sh);
    EXPECT_EQ(stage.displayState(), Stage::STATE_FULL_SCREEN_INTERACTIVE);
    EXPECT_EQ(stage.stageWidth(), sw);
    EXPECT_EQ(stage.stageHeight(), sh);
    stage.setDisplayState(Stage::STATE_NORMAL);
    frameUntilSize(960, 640);
    EXPECT_EQ(stage.stageWidth(), 960);
    EXPECT_EQ(stage.stageHeight(), 640);
}

TEST_F(GLWindow, FramesArePacedAtTheStageRate) {
    int frames = 0;
    auto s = std::make_shared<Sprite>();
    s->on(Event::ENTER_FRAME, [&](Event&) {
        // The fourteenth ENTER_FRAME ends the run() below, which would otherwise not return.
        if (++frames == 14) app->quit();
    });
    int start = getTimer();
    // 13 * 1000 / 65 is 200 ms, less 1 for the timer's whole milliseconds, so at least 199 must
    // pass. There is no upper limit, so a slow machine does not fail the test.
    app->run();
    // 13 frame periods at 65 fps lie between the first and the last frame: never faster.
    EXPECT_GE(getTimer() - start, 13 * 1000 / 65 - 1);
}

TEST_F(GLWindow, EsShadersCompileUnderTheCoreContext) {
    // `attribute`, `varying`, `gl_FragColor` and `texture2D` do not belong to core profile
    // shaders, so compileGLProgram has to adapt the source before the driver sees it.
    const char* vertex =
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "attribute vec4 aVertex; attribute vec2 aTexCoord; varying vec2 vTexCoord;\n"
        "void main() { vTexCoord = aTexCoord; gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0); }\n";
    const char* fragment =
        "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
        "varying vec2 vTexCoord; uniform sampler2D uImage0;\n"
        "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";
    // Stays 0 if compiling throws, so the next check fails as well.
    unsigned program = 0;
    EXPECT_NO_THROW(program = compileGLProgram(vertex, fragment));
    EXPECT_NE(program, 0u);
    // The attribute must keep its name through the adaptation, as callers look it up by that name;
    // a missing one gives -1. It feeds the texture lookup, so the linker cannot drop it as unused.
    EXPECT_GE(glGetAttribLocation(program, "aTexCoord"), 0);
    glDeleteProgram(program);
}

TEST_F(GLWindow, GameControllerEventsReachTheStage) {
    // Without the keyboard focus, as when another program's window (or another test's) has it.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_HideWindow(window);
    // Losing the focus is reported through events, so frames are run until it is gone, for ten
    // seconds at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SDL_GetKeyboardFocus() && std::chrono::steady_clock::now() < until) {
        app->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr) << "the window kept the focus";

    // A virtual device with a controller layout, then a plain joystick (no layout).
    int padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    ASSERT_GE(padIndex, 0) << SDL_GetError();
    app->frame();  // the device-added event opens it
    // The test needs a handle of its own to set the virtual device's state; it is closed again
    // before the device is detached.
    SDL_Joystick* pad = SDL_JoystickOpen(padIndex);
    ASSERT_NE(pad, nullptr);
    std::vector<std::string> seen;
    // Turns each event into one line of text that the checks can search for. Axis values are
    // multiplied by ten and cut to an integer, so a full deflection of 32767 reads "a0=10".
    auto note = [&](Event& e) {
        auto& j = static_cast<JoystickEvent&>(e);
        std::string line = j.type + " id" + std::to_string(j.id);
        if (j.type == JoystickEvent::AXIS_MOVE)
            line += " axes" + std::to_string(j.axis.size()) + " a0=" + std::to_string(int(j.axis[0] * 10));
        if (j.type == JoystickEvent::HAT_MOVE)
            line += " x" + std::to_string(int(j.x)) + " y" + std::to_string(int(j.y));
        seen.push_back(line);
    };
    for (const char* t : {JoystickEvent::AXIS_MOVE, JoystickEvent::BUTTON_DOWN, JoystickEvent::BUTTON_UP,
                          JoystickEvent::HAT_MOVE})
        app->stage().on(t, note);
    SDL_JoystickSetVirtualAxis(pad, 0, 32767);
    SDL_JoystickSetVirtualButton(pad, 0, 1);
    // Moves the virtual state into SDL's event queue; the frame after it hands the events to the
    // stage.
    SDL_JoystickUpdate();
    app->frame();
    // Released in a later frame than the press, so that down and up are two separate changes of
    // state.
    SDL_JoystickSetVirtualButton(pad, 0, 0);
    SDL_JoystickUpdate();
    app->frame();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "axisMove id0 axes6 a0=10"), seen.end())
        << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "buttonDown id0"), seen.end())
        << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "buttonUp id0"), seen.end())
        << ::testing::PrintToString(seen);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(padIndex);

    // Without this, lines left by the first device could satisfy the checks for the second, which
    // is expected to report id 0 again.
    seen.clear();
    int stickIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 1);
    ASSERT_GE(stickIndex, 0) << SDL_GetError();
    app->frame();
    SDL_Joystick* stick = SDL_JoystickOpen(stickIndex);
    ASSERT_NE(stick, nullptr);
    // Left and up are both negative, hence "x-1 y-1" below.
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_LEFTUP);
    SDL_JoystickSetVirtualButton(stick, 2, 1);
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);
    SDL_JoystickUpdate();
    app->frame();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "hatMove id0 x-1 y-1"), seen.end())
        << ::testing::PrintToString(seen);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "buttonDown id2"), seen.end())
        << ::testing::PrintToString(seen);
    // Compares the beginning of the line only: the event must list both axes, while the value of
    // axis 0, which was not moved, is left open.
    bool axis = std::any_of(seen.begin(), seen.end(),
                            [](const std::string& s) { return s.rfind("axisMove id0 axes2", 0) == 0; });
    EXPECT_TRUE(axis) << ::testing::PrintToString(seen);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(stickIndex);
}

TEST_F(GLWindow, ImagesBeyondTheTextureLimitAreSkippedWithALogLine) {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    ASSERT_GT(max, 0);
    // One pixel wider than the driver allows, but a single row high, so the image takes little
    // memory.
    auto wide = std::make_shared<BitmapData>(max + 1, 1, false, 0xFFFF0000u);
    auto bmp = std::make_shared<Bitmap>(wide);
    app->stage().addChild(bmp);
    // Capturing starts before the first frame. Two frames must leave exactly one line, so the
    // warning is not repeated each time the same image is skipped.
    core::LogCapture log;
    app->frame();
    app->frame();
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("exceeds the GL texture limit"), std::string::npos) << log.texts()[0];
}

TEST_F(GLWindow, TranslucentImagePixelsBlendLikeTheCpuDraw) {
    // Clear pixels keep their colour channels in bitmap data; on screen they must not show.
    auto img = std::make_shared<BitmapData>(4, 1, true, 0);
    // White with zero alpha: if its colour leaked through, the first block would come out bright
    // on the black background.
    img->setPixel32(0, 0, 0x00FFFFFFu);
    img->setPixel32(1, 0, 0x80FF0000u);
    img->setPixel32(2, 0, 0xFF00FF00u);
    img->setPixel32(3, 0, 0x40FFFFFFu);
    auto bmp = std::make_shared<Bitmap>(img);
    // Each image pixel becomes a block of 10 x 10, sampled at its centre: pixel 2 is read at x =
    // 25, away from the edges where neighbours might mix.
    bmp->scaleX = 10;
    bmp->scaleY = 10;
    app->stage().addChild(bmp);
    app->frame();
    auto shot = backend->screenshot();
    BitmapData cpu(960, 640, false, 0xFF000000u);
    Rasterizer::draw(app->lastFrame(), cpu);
    for (int i = 0; i < 4; ++i) {
        uint32_t gl = shot->getPixel(i * 10 + 5, 5), soft = cpu.getPixel(i * 10 + 5, 5);
        EXPECT_LE(largestChannelDiff(gl, soft), 3)
            << "pixel " << i << std::hex << ": GL 0x" << gl << " CPU 0x" << soft;
    }
    // The first block is also held against black itself, since agreement with the software
    // renderer alone would not prove that it is invisible.
    EXPECT_LE(largestChannelDiff(shot->getPixel(5, 5), 0x000000u), 3);
}

TEST_F(GLWindow, AFailedDrawIntoAnImageGivesTheWindowItsFramebufferBack) {
    auto scene = sample::buildScene();
    BitmapData img(16, 16, true, 0);
    // GL keeps the error until it is asked for, so the draw below comes upon it and throws
    // although its own work is in order.
    glEnable(GL_TEXTURE_2D);  // not part of a core context: leaves an error flagged
    EXPECT_THROW(backend->renderToBitmap(*scene, img, nullptr), core::ScriptError);
    // Starts at a value that is no framebuffer, so a query that wrote nothing could not pass for
    // 0, the window's own framebuffer.
    GLint fb = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(fb, 0);
    // The next draw into an image works as before.
    backend->renderToBitmap(*scene, img, nullptr);
    // The corner stays clear, so the second draw has also left the image's untouched pixels
    // transparent.
    EXPECT_EQ(img.getPixel32(15, 15) >> 24, 0u);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(fb, 0);
}

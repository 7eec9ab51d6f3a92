/*
 * Runs an Application on a headless backend, frame by frame or through run(), and checks how
 * frames handle time, input, stage size and drawing. Time moves when a test calls advance() or
 * when run() waits between frames, so the timings checked don't depend on the speed of the
 * machine. Input is injected into the backend and its effects are read after the next frame();
 * drawing is read back from the backend as a draw list or a screenshot. Tests build their own
 * HeadlessApp, so clock, stage and listeners start afresh.
 */
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/app/FrameStats.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/InputEvent.h"
#include "platform/display/JoystickEvent.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/SampleScene.h"

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

// The application owns the backend through the unique_ptr; the raw pointer only lets tests reach
// the headless controls, and must not be deleted or used after app is gone. backend has to stay
// declared before app: members are initialised in declaration order, and app's initialiser reads
// it.
struct HeadlessApp {
    HeadlessBackend* backend;
    Application app;
    HeadlessApp(int w = 200, int h = 100)
        : backend(new HeadlessBackend()), app(std::unique_ptr<Backend>(backend)) {
        WindowSettings s;
        s.width = w;
        s.height = h;
        app.create(s);
    }
};

}  // namespace

TEST(FrameLoop, EnterFrameAndTimerOnTheManualClock) {
    HeadlessApp h;
    auto s = std::make_shared<Sprite>();  // enter-frame reaches objects off the display list too
    std::vector<int> times;
    s->on(Event::ENTER_FRAME, [&](Event&) { times.push_back(getTimer()); });
    h.app.frame();
    // Two steps of 15.5 ms tell truncation from a lost fraction: getTimer() reads 15 at 15.5 ms,
    // then 31 at 31.0 ms. Had the clock dropped the half each time, the last reading would be 30.
    // timeStamp() gives the same moment in seconds, 0.031.
    h.backend->advance(15.5);
    h.app.frame();
    h.backend->advance(15.5);
    h.app.frame();
    EXPECT_EQ(times, (std::vector<int>{0, 15, 31}));
    EXPECT_DOUBLE_EQ(timeStamp(), 0.031);
    EXPECT_EQ(h.backend->framesPresented(), 3);
}

TEST(FrameLoop, RunPacesAtTheStageFrameRate) {
    HeadlessApp h;
    h.app.stage().frameRate = 65;
    int frames = 0;
    auto s = std::make_shared<Sprite>();
    s->on(Event::ENTER_FRAME, [&](Event&) {
        // Quitting from inside a frame still lets that frame's wait run: 66 frames at 65 per
        // second leave the clock at 66 periods, about 1015.4 ms, not 65.
        if (++frames == 66) h.app.quit();
    });
    h.app.run();
    // 65 frame periods elapsed between the first and the last frame.
    EXPECT_NEAR(h.backend->nowMs(), 66 * 1000.0 / 65, 1e-6);
}

TEST(FrameLoop, AFrameRateNearZeroWaitsPastTheTimersRangeAndTheTimerStillReads) {
    // A rate of 1e-9 asks for a wait of 1e12 ms, far above the largest 32-bit int (about 2.1e9).
    // With 1e-320, a denormal, 1000 / rate overflows a double to infinity. Either way run() has to
    // reach a second frame; the value getTimer() then gives is left open.
    for (double rate : {1e-9, 1e-320}) {
        HeadlessApp h;
        h.app.stage().frameRate = rate;
        std::vector<int> times;
        auto s = std::make_shared<Sprite>();
        s->on(Event::ENTER_FRAME, [&](Event&) {
            times.push_back(getTimer());
            if (times.size() == 2) h.app.quit();
        });
        h.app.run();
        ASSERT_EQ(times.size(), 2u) << rate;
        EXPECT_EQ(times[0], 0) << rate;
    }
}

TEST(FrameLoop, InjectedInputBecomesStageEvents) {
    HeadlessApp h;
    Stage& stage = h.app.stage();
    auto button = std::make_shared<Sprite>();
    button->name = "button";
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 50, 50);
    button->x = 100;
    stage.addChild(button);

    std::vector<std::string> log;
    // Turns an event into one line of text, "type@target" plus the fields of its class, so that
    // order, target and data are compared together. A target other than the stage is cast without
    // a check, so this listener suits only events whose targets are display objects. Touch events
    // get no numbers, since they match none of the three casts.
    auto note = [&](Event& e) {
        std::string t = e.target == stage.shared_from_this()
                            ? "stage"
                            : std::static_pointer_cast<DisplayObject>(e.target)->name;
        std::string line = e.type + "@" + t;
        if (auto* k = dynamic_cast<KeyboardEvent*>(&e)) line += " " + std::to_string(k->keyCode);
        if (auto* m = dynamic_cast<MouseEvent*>(&e))
            line += " " + std::to_string(int(m->localX)) + "," + std::to_string(m->delta);
        if (auto* j = dynamic_cast<JoystickEvent*>(&e))
            line += " d" + std::to_string(j->device) + " id" + std::to_string(j->id) + " axes" +
                    std::to_string(j->axis.size()) + " x" + std::to_string(int(j->x));
        log.push_back(line);
    };
    // Listening on the stage alone is enough: events aimed at the button bubble up to it with
    // their target unchanged, hence "mouseDown@button".
    for (const char* t :
         {KeyboardEvent::KEY_DOWN, KeyboardEvent::KEY_UP, MouseEvent::MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP,
          MouseEvent::MOUSE_WHEEL, TouchEvent::TOUCH_BEGIN, JoystickEvent::AXIS_MOVE, JoystickEvent::HAT_MOVE,
          JoystickEvent::BUTTON_DOWN, Event::ACTIVATE, Event::DEACTIVATE})
        stage.on(t, note);
    int buttonDowns = 0;
    button->on(MouseEvent::MOUSE_DOWN, [&](Event&) { ++buttonDowns; });

    Backend& b = h.app.backend();
    b.inject(InputEvent::key(true, 37));
    b.inject(InputEvent::key(false, 37));
    // The button covers x from 100 to 150, so stage x 110 becomes local x 10 in the log.
    b.inject(InputEvent::mouse(InputEvent::Kind::MouseDown, 110, 10));  // on the button
    // The last argument is the mouse button; 2 turns a plain MouseUp into rightMouseUp.
    b.inject(InputEvent::mouse(InputEvent::Kind::MouseUp, 10, 10, 2));  // on the stage
    InputEvent wheel = InputEvent::mouse(InputEvent::Kind::MouseWheel, 5, 5);
    wheel.delta = -3;
    b.inject(wheel);
    b.inject(InputEvent::mouse(InputEvent::Kind::TouchBegin, 120, 20));
    InputEvent axis;
    axis.kind = InputEvent::Kind::AxisMove;
    axis.device = 1;
    axis.axis = {0.5, -0.25, 0, 0};
    b.inject(axis);
    InputEvent hat;
    hat.kind = InputEvent::Kind::HatMove;
    hat.x = -1;
    b.inject(hat);
    InputEvent btn;
    btn.kind = InputEvent::Kind::ButtonDown;
    btn.code = 12;
    b.inject(btn);
    InputEvent act;
    act.kind = InputEvent::Kind::Deactivate;
    b.inject(act);
    act.kind = InputEvent::Kind::Activate;
    b.inject(act);
    h.app.frame();

    EXPECT_EQ(log, (std::vector<std::string>{
                       "keyDown@stage 37", "keyUp@stage 37", "mouseDown@button 10,0",
                       "rightMouseUp@stage 10,0", "mouseWheel@stage 5,-3", "touchBegin@button",
                       "axisMove@stage d1 id0 axes4 x0", "hatMove@stage d0 id0 axes0 x-1",
                       "buttonDown@stage d0 id12 axes0 x0", "deactivate@stage", "activate@stage"}));
    // The touch at (120, 20) also lands on the button, yet must not count as a mouse press.
    EXPECT_EQ(buttonDowns, 1);
    // The wheel event at x 5 was the last mouse input; the later touch at x 120 leaves mouseX
    // alone.
    EXPECT_DOUBLE_EQ(stage.mouseX, 5);
}

TEST(FrameLoop, FullScreenAndBackResizesTheStage) {
    HeadlessApp h(960, 640);
    Stage& stage = h.app.stage();
    h.backend->setScreenResolution(1920, 1080);
    int sw = 0, sh = 0;
    stage.screenResolution(sw, sh);
    EXPECT_EQ(sw, 1920);
    EXPECT_EQ(sh, 1080);
    int resizes = 0;
    stage.on(Event::RESIZE, [&](Event&) { ++resizes; });
    stage.setDisplayState(Stage::STATE_FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(h.backend->fullScreen());
    EXPECT_EQ(stage.stageWidth(), 1920);
    EXPECT_EQ(stage.displayState(), Stage::STATE_FULL_SCREEN_INTERACTIVE);
    stage.setDisplayState(Stage::STATE_NORMAL);
    EXPECT_FALSE(h.backend->fullScreen());
    EXPECT_EQ(stage.stageWidth(), 960);
    EXPECT_EQ(stage.stageHeight(), 640);
    // One resize on entering full screen and one on leaving it.
    EXPECT_EQ(resizes, 2);
}

TEST(FrameLoop, HeadlessRecordsTheFrameDrawList) {
    HeadlessApp h;
    auto s = std::make_shared<Sprite>();
    s->graphics().beginFill(0x00FF00, 0.5);
    s->graphics().drawRect(0, 0, 10, 10);
    auto hidden = std::make_shared<Sprite>();
    hidden->graphics().beginFill(0xFF);
    hidden->graphics().drawRect(0, 0, 10, 10);
    hidden->visible = false;
    h.app.stage().addChild(s);
    h.app.stage().addChild(hidden);
    s->x = 3;
    h.app.frame();
    const RenderList& f = h.backend->lastFrame();
    // Stops the test here if nothing was drawn, since vertices[0] is read below. The hidden sprite
    // must add no triangles: one rectangle makes two.
    ASSERT_EQ(f.batches.size(), 1u);
    EXPECT_EQ(f.triangleCount(), 2u);
    EXPECT_FLOAT_EQ(f.vertices[0].x, 3);
    // Alpha sits in the top byte: 0.5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(f.vertices[0].rgba >> 24, 128u);

    // The display root can be moved and scaled; what it holds follows.
    auto& root = h.app.root();
    ASSERT_TRUE(root);
    EXPECT_EQ(h.app.stage().getChildAt(0), root);
    auto inRoot = std::make_shared<Sprite>();
    inRoot->graphics().beginFill(0xFFFFFF);
    inRoot->graphics().drawRect(0, 0, 1, 1);
    root->addChild(inRoot);
    root->scaleX = root->scaleY = 2;
    root->x = 10;
    // With s gone and the other sprite still hidden, the two triangles left can only come from
    // inRoot.
    h.app.stage().removeChild(s);
    h.app.frame();
    const RenderList& g = h.backend->lastFrame();
    ASSERT_EQ(g.triangleCount(), 2u);
    // The right corner of the unit square: 1 scaled by 2, then moved by 10.
    EXPECT_FLOAT_EQ(g.vertices[1].x, 12);
}

TEST(FrameLoop, HeadlessDrawsTheSampleFrame) {
    HeadlessApp h(960, 640);
    h.app.stage().addChild(sample::buildScene());
    h.app.frame();
    const RenderList& f = h.backend->lastFrame();
    std::vector<BlendMode> blends;
    for (const DrawBatch& b : f.batches) blends.push_back(b.blend);
    // Background, the normal tiles, then one batch per tile blend mode, then shapes and bitmap.
    EXPECT_EQ(std::count(blends.begin(), blends.end(), BlendMode::Add), 1);
    EXPECT_EQ(std::count(blends.begin(), blends.end(), BlendMode::Multiply), 1);
    EXPECT_EQ(std::count(blends.begin(), blends.end(), BlendMode::Screen), 1);
    auto shot = h.backend->screenshot();
    for (const sample::Probe& p : sample::kSampleProbes) {
        uint32_t got = shot->getPixel(p.x, p.y);
        // Compares blue, green and red in turn, at shifts 0, 8 and 16, and allows each a
        // difference of 3 for rounding.
        for (int s = 0; s < 24; s += 8)
            EXPECT_NEAR(int((got >> s) & 0xFF), int((p.rgb >> s) & 0xFF), 3) << p.what;
    }
}

TEST(FrameLoop, FrameStatsCountsFramesPerSecond) {
    HeadlessApp h;
    auto stats = std::make_shared<FrameStats>();
    h.app.stage().addChild(stats);
    // The last of the 70 frames runs at 69 * 1000 / 65, about 1061.5 ms, so the counter has seen
    // more than a full second.
    for (int i = 0; i < 70; ++i) {
        h.app.frame();
        h.backend->advance(1000.0 / 65);
    }
    EXPECT_EQ(stats->fps(), 65);
    // rfind with position 0 is a prefix test; the memory figure after it varies from run to run.
    EXPECT_EQ(stats->text().rfind("FPS:65 MEM:", 0), 0u) << stats->text();
    EXPECT_GT(stats->width(), 100);
    h.app.stage().removeChild(stats);
    // Enter-frame also reaches objects off the display list, so a removed counter has to drop its
    // listener to stop counting.
    EXPECT_FALSE(stats->hasEventListener(Event::ENTER_FRAME));
}

TEST(FrameLoop, MouseSwitchesChooseTheTarget) {
    HeadlessApp h;
    Stage& stage = h.app.stage();
    auto panel = std::make_shared<Sprite>();
    panel->name = "panel";
    auto button = std::make_shared<Sprite>();
    button->name = "button";
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 20, 20);
    panel->addChild(button);
    stage.addChild(panel);
    std::string target;
    stage.on(MouseEvent::MOUSE_DOWN, [&](Event& e) {
        target = e.target == stage.shared_from_this()
                     ? "stage"
                     : std::static_pointer_cast<DisplayObject>(e.target)->name;
    });
    auto click = [&](double x, double y) {
        h.app.backend().inject(InputEvent::mouse(InputEvent::Kind::MouseDown, x, y));
        h.app.frame();
        return target;
    };
    // The panel draws nothing itself, so a click at (5, 5) can only hit the button's square.
    // Switching off panelChildren hands that hit to the panel, or to the stage if the panel is off
    // too. Switching off the button leaves nothing in the panel to hit, so the stage gets the
    // click.
    struct Case {
        bool panelEnabled, panelChildren, buttonEnabled;
        const char* expect;
    } cases[] = {
        {true, true, true, "button"},
        {false, true, true, "button"},  // a switched-off container passes through
        {true, false, true, "panel"},
        {false, false, true, "stage"},  // children switched off: the container answers
        {true, true, false, "stage"},   // nothing drawn by the panel itself
    };
    for (const Case& c : cases) {
        panel->mouseEnabled = c.panelEnabled;
        panel->mouseChildren = c.panelChildren;
        button->mouseEnabled = c.buttonEnabled;
        EXPECT_EQ(click(5, 5), c.expect) << c.panelEnabled << c.panelChildren << c.buttonEnabled;
    }
    EXPECT_EQ(click(50, 50), "stage");
    // The last case left the button's mouseEnabled false, and the point still hits: hitTestPoint
    // goes by what is drawn, children included, not by the mouse switches. x 25 lies past the 20
    // pixel wide square.
    EXPECT_TRUE(panel->hitTestPoint(5, 5));
    EXPECT_FALSE(panel->hitTestPoint(25, 5));
}

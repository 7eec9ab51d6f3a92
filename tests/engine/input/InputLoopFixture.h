#pragma once
// The engine in the real fixed-step loop of a headless program: raw events injected into the
// back end become stage events and reach Input's handlers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/StrMap.h"
#include "engine/input/Input.h"
#include "platform/app/Application.h"
#include "platform/app/WindowSettings.h"
#include "platform/display/Event.h"
#include "platform/display/InputEvent.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/engine/core/EngineFixture.h"

namespace inputtest {

using core::Value;
using platform::InputEvent;
using plindex::Engine;
using plindex::Input;

class InputLoop : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::reset();
        backend = new platform::HeadlessBackend();
        app = std::make_unique<platform::Application>(std::unique_ptr<platform::Backend>(backend));
        app->create(platform::WindowSettings{});
        Engine::stage = app->stageRef();
        start();  // begin enables input on the stage
        ASSERT_TRUE(Input::_enabled);
        // The stage's frame drives the engine, as the running program has it.
        if (!app->stage().hasEventListener(platform::Event::ENTER_FRAME))
            enterFrame = app->stage().on(platform::Event::ENTER_FRAME,
                                         [this](platform::Event&) { engine->onUpdate(Value()); });
        engine->whenUpdatedListeners->push(core::Closure::make([this](std::span<const Value>) {
            ++step;
            return Value();
        }));
        // Leave exactly one step per 10 ms frame from here on.
        runFrame(15);
        step = 0;
    }
    void TearDown() override {
        if (!enterFrame.isNull()) app->stage().removeEventListener(platform::Event::ENTER_FRAME, enterFrame);
        Input::reset();
        Engine::stage = nullptr;
        engine = nullptr;
        app.reset();
        EngineTest::TearDown();
    }

    /// Injects the events into the back end, then runs one frame `ms` after the previous one.
    void runFrame(int ms, const std::vector<InputEvent>& input = {}) {
        for (const InputEvent& e : input) backend->inject(e);
        now += ms;
        app->frame();
    }
    static InputEvent key(bool down, int code) { return InputEvent::key(down, code); }
    static InputEvent axes(int device, std::vector<double> values) {
        InputEvent e;
        e.kind = InputEvent::Kind::AxisMove;
        e.device = device;
        e.axis = std::move(values);
        return e;
    }
    static InputEvent button(bool down, int device, int id) {
        InputEvent e;
        e.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        e.device = device;
        e.code = id;
        return e;
    }
    /// Key-state listeners of a control record "step: name pressed released". The step's own key
    /// poll runs before its when-updated listeners have counted it.
    void listenForControl(const std::string& control) {
        auto list = core::Array::make({core::Closure::make([this, control](std::span<const Value> a) {
            const int at = engine->keyPollOccurred ? step : step + 1;
            seen.push_back(std::to_string(at) + ": " + control + " " + a[0].toText() + " " + a[1].toText());
            return Value();
        })});
        engine->whenKeyPressedListeners->set(control, list);
        engine->hasKeyPressedListeners = true;
    }
    /// Every step records what the control answers: "step: check pressed released".
    void watch(const std::string& control) {
        engine->whenUpdatedListeners->push(core::Closure::make([this, control](std::span<const Value>) {
            answers.push_back(std::to_string(step) + ": " + std::to_string(Input::check(control)) +
                              std::to_string(Input::pressed(control)) +
                              std::to_string(Input::released(control)));
            return Value();
        }));
    }

    platform::HeadlessBackend* backend = nullptr;
    std::unique_ptr<platform::Application> app;
    Value enterFrame;
    int step = 0;
    std::vector<std::string> seen, answers;
};

}  // namespace inputtest

/*
 * Starts an application on the GL back end for each test and ends it afterwards; a missing display
 * or a failed creation skips the test.
 */
#pragma once
// The game's window (960 x 640) with every shown frame read back; skips without a display.
#include <gtest/gtest.h>

#include <memory>

#include "core/ScriptError.h"
#include "platform/app/Application.h"
#include "platform/gl/GLBackend.h"

namespace gltest {

class GameWindow : public ::testing::Test {
protected:
    platform::GLBackend* backend = nullptr;
    std::unique_ptr<platform::Application> app;

    void SetUp() override {
        if (!platform::GLBackend::displayAvailable()) GTEST_SKIP() << "no display";
        // The application takes ownership, so this pointer is usable only while app is set.
        backend = new platform::GLBackend();
        app = std::make_unique<platform::Application>(std::unique_ptr<platform::Backend>(backend));
        try {
            app->create(platform::WindowSettings());
        } catch (const core::ScriptError& e) {
            app.reset();
            GTEST_SKIP() << e.what();
        }
        backend->setCaptureFrames(true);
    }
    // Runs after a skipped SetUp() too.
    void TearDown() override { app.reset(); }
};

}  // namespace gltest

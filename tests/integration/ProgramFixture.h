#pragma once
// The program started in this process on a headless window over the compiled content.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ApplicationMain.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "game/MyAssets.h"
#include "platform/audio/AudioDevice.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/store/SharedObject.h"
#include "support/Folders.h"

using testsupport::kFixtureFolder;

/// Fails without the compiled content (assets/ of the build folder, the working directory).
/// Start-up may run again in this process: the tear-down puts the game's data, engine, input,
/// stage size and working directory back to a fresh program's. Saves, saved controls and
/// achievements go to a temporary folder of the test's own, never the user's.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("assets/data/game.xml")) << "content not compiled (target vostrik_content)";
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(kFixtureFolder) / "assets/data/game.xml"))
            << "fixture content not compiled (target vostrik_fixture_content)";
        std::string pattern = (std::filesystem::temp_directory_path() / "vostrik-program-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data())) << "no temporary save folder";
        saveFolder_ = pattern;
        platform::SharedObject::setFolder(saveFolder_);
    }
    void TearDown() override {
        if (plindex::Engine::engine) plindex::Engine::engine->cleanup();
        std::error_code ec;
        std::filesystem::current_path(folder_, ec);  // start-up enters its content folder
        ApplicationMain::makeBackend = nullptr;
        ApplicationMain::makeAudioDevice = nullptr;
        platform::AudioDevice::install(nullptr);
        plindex::Input::reset();
        plindex::Data::reset();
        plindex::Engine::resetStatics();
        scripts::MyAssets::stageWidth = stageWidth_;
        scripts::MyAssets::stageHeight = stageHeight_;
        platform::SharedObject::setFolder("");
        if (!saveFolder_.empty()) std::filesystem::remove_all(saveFolder_, ec);
    }
    /// Runs the program's start-up on a new headless back end (owned by the application), over the
    /// content of `folder` (default: the game's, in the working directory).
    platform::HeadlessBackend* start(const std::string& folder = "") {
        auto* headless = new platform::HeadlessBackend();
        ApplicationMain::makeBackend = [headless] { return std::unique_ptr<platform::Backend>(headless); };
        ApplicationMain::contentFolder = folder.empty() ? folder_.string() : folder;
        ApplicationMain::start();
        return headless;
    }

private:
    std::string saveFolder_;
    const std::filesystem::path folder_ = std::filesystem::current_path();
    const int stageWidth_ = scripts::MyAssets::stageWidth, stageHeight_ = scripts::MyAssets::stageHeight;
};

#pragma once
// A tiny in-memory game: the four data files as texts, images made on request, and an asset
// loader registered under the game's settings-class name.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Data.h"
#include "engine/models/GameModel.h"
#include "platform/display/BitmapData.h"

namespace datatest {

/// Files and preloaded assets the fixture's game reads.
struct FakeFiles {
    std::map<std::string, std::string> texts;
    /// Image paths the fake library can load, with their sizes.
    std::map<std::string, std::pair<int, int>> images;
    std::map<std::string, core::Value> preload;
    std::vector<std::pair<int, std::string>> scenes;
    /// Every image path read, in order.
    std::vector<std::string> imageReads;
};

FakeFiles& files();

inline const char* kGame = R"(<game name="T" width="480" height="320" awidth="960" aheight="640" scale="2">
  <collisions/><atlases/><autotileFormats/><groups/><cgroups/><attributes/>
</game>)";

/// Installs the fake sources and the given data files (the runtime reset puts the real ones back).
class DataFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Sets the four files (empty text: a minimal valid one).
    void setFiles(const std::string& game, const std::string& resources = "<resources/>",
                  const std::string& scenes = "<scenes/>", const std::string& behaviors = "<behaviors/>");
    /// Data.get on the files set.
    core::Ref<plindex::Data> load();
    /// Builds only the game model from a game file text.
    core::Ref<plindex::GameModel> model(const std::string& game);
    /// The text of the failure that `f` throws ("" when it throws nothing).
    template <class F>
    static std::string failure(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    core::LogCapture log;
};

}  // namespace datatest

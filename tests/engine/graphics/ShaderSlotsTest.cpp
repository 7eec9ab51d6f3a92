// How the engine installs, chains and clears post-processing passes, and full screen. Without a
// GL back end the passes make no GL calls, so only their bookkeeping is checked here.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/Registry.h"
#include "engine/graphics/shaders/CSBShader.h"
#include "engine/graphics/shaders/InvertShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/TintShader.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;

namespace {

class ShaderSlotsTest : public enginetest::EngineTest {
protected:
    // The base fixture has to be set up before start(), and every test in this class then begins
    // with a running engine.
    void SetUp() override {
        EngineTest::SetUp();
        start();
    }
    // Returns the passes in installation order as owning references, so a test can compare the
    // whole list with the models it expects. The engine's list may be null, which counts as
    // nothing installed.
    std::vector<core::Ref<PostProcess>> installed() const {
        std::vector<core::Ref<PostProcess>> out;
        if (engine->shaders)
            for (const core::Value& v : engine->shaders->items) out.push_back(v.as<PostProcess>());
        return out;
    }
};

const char* kReplacing = "Engine:0: Enabling a shader over an existing shader. Clearing existing shader first.";

}  // namespace

// Covers the rule that a pass drawing to the screen clears whatever was installed before it,
// whether it comes from an effect's enable() or straight from addShader().
TEST_F(ShaderSlotsTest, ASecondScreenPassReplacesTheFirst) {
    engine->resetShaders();  // nothing installed: nothing happens
    auto a = std::make_shared<InvertShader>(), b = std::make_shared<InvertShader>();
    core::LogCapture log;
    a->enable();
    EXPECT_TRUE(log.texts().empty());
    b->enable();
    EXPECT_EQ(log.texts(), std::vector<std::string>{kReplacing});
    // An effect is not itself in the list; its model is the pass that gets installed.
    EXPECT_EQ(installed(), std::vector<core::Ref<PostProcess>>{b->model});
    EXPECT_EQ(engine->shaderLayer->numChildren(), 1);
    b->enable();  // its own pass draws to the screen: cleared and installed again
    EXPECT_EQ(installed().size(), 1u);

    // The true marks the string as source text. Without it the constructor takes a path, as in the
    // asset test at the end.
    auto hidden = std::make_shared<PostProcess>("void main() {}", true);
    engine->addShader(hidden, false);
    EXPECT_EQ(installed().size(), 1u) << "the new pass replaced the old one";
    EXPECT_EQ(engine->shaderLayer->numChildren(), 0) << "listed but not on the display list";
    // The call by name passes a single argument, so the display list choice falls back to its
    // default, whereas the direct call above passed false.
    const core::Value shown[] = {core::Value(std::make_shared<PostProcess>("void main() {}", true))};
    core::Registry::call(*engine, "addShader", shown);
    EXPECT_EQ(engine->shaderLayer->numChildren(), 1) << "by name, on the display list unless told otherwise";
}

// Follows a chain of three effects from combining to removal. Only the last link may draw to the
// screen; the earlier ones feed the next pass.
TEST_F(ShaderSlotsTest, CombineChainsPassesAndDisableRemovesThemAll) {
    auto a = std::make_shared<TintShader>(0xFF0000);
    auto b = std::make_shared<InvertShader>();
    auto c = CSBShader::create("Contrast", 2);
    // A property whose uniform was never stored reads as -1, so the contrast effect created with 2
    // still reports -1 for brightness.
    EXPECT_EQ(c->getProperty("brightness"), -1) << "no GL here: no uniform stored";
    core::LogCapture log;
    a->combine(b)->combine(c)->enable();
    EXPECT_TRUE(log.texts().empty()) << "later links of one chain do not clear it";
    EXPECT_EQ(installed(), (std::vector<core::Ref<PostProcess>>{a->model, b->model, c->model}));
    EXPECT_FALSE(a->model->rendersToScreen());
    EXPECT_FALSE(b->model->rendersToScreen());
    EXPECT_TRUE(c->model->rendersToScreen());

    // Disabling the middle link empties the whole list, because disabling clears all installed
    // passes and not just the effect's own.
    b->disable();
    EXPECT_TRUE(installed().empty());
    EXPECT_EQ(engine->shaderLayer->numChildren(), 0);

    // An effect never enabled still clears every installed pass, and nothing else happens.
    a->enable();
    // This effect's model was never put on the display list, so disabling it must cope with a pass
    // that has no parent.
    auto idle = std::make_shared<InvertShader>();
    idle->disable();
    EXPECT_TRUE(installed().empty());
    EXPECT_EQ(engine->shaderLayer->numChildren(), 0);
    EXPECT_EQ(idle->model->parent(), nullptr);
    EXPECT_TRUE(log.texts().empty()) << ::testing::PrintToString(log.texts());
}

// The pass's extra uniforms are its own shared map: what a script changes in it by name is what
// the pass sends and reads. Without GL no location is found, so the records are written here.
TEST_F(ShaderSlotsTest, UniformsAreReadAndWrittenInPlaceByName) {
    auto pass = std::make_shared<PostProcess>(std::string(BasicShader::FRAME_INPUT) + "void main() {}", true);
    const core::Value map = core::Registry::get(*pass, "uniforms");
    // Stops the test on a null object, since the cast further down is unchecked and relies on the
    // value really holding a string map.
    ASSERT_TRUE(map.object());
    EXPECT_EQ(core::Registry::get(*pass, "uniforms"), map) << "one map, not a copy per read";
    // The second argument is the value that getUniform reads back, 0.5.
    auto rec = core::Registry::create("com.plindex.graphics.shaders.UniformRecord",
                                      std::vector<core::Value>{core::Value(4), core::Value(0.5)});
    std::static_pointer_cast<core::StrMap>(map.object())->set("uLevel", core::Value(rec));
    EXPECT_EQ(pass->getUniform("uLevel"), 0.5);
    core::Registry::set(*rec, "value", core::Value(0.25));
    EXPECT_EQ(pass->getUniform("uLevel"), 0.25);
    // Writes into the record already in the map instead of putting a new one there, so a script
    // that kept the record sees 0.75 too.
    pass->setUniform("uLevel", 0.75);
    EXPECT_EQ(core::Registry::get(*rec, "value").toFloat(), 0.75);

    // A new map written by name replaces the old one.
    core::Registry::set(*pass, "uniforms", core::Value(core::StrMap::make()));
    // The new map has no entry of this name, and a missing uniform reads as -1.
    EXPECT_EQ(pass->getUniform("uLevel"), -1);
}

TEST_F(ShaderSlotsTest, TheShaderLayerAndTheHudSwapPlaces) {
    // Both positions are taken before the first toggle, so the test needs no fixed layer order.
    // One toggle exchanges them and a second restores them.
    int shaderAt = root->getChildIndex(engine->shaderLayer), hudAt = root->getChildIndex(engine->hudLayer);
    engine->toggleShadersForHUD();
    EXPECT_EQ(root->getChildIndex(engine->shaderLayer), hudAt);
    EXPECT_EQ(root->getChildIndex(engine->hudLayer), shaderAt);
    engine->toggleShadersForHUD();
    EXPECT_EQ(root->getChildIndex(engine->shaderLayer), shaderAt);
}

TEST_F(ShaderSlotsTest, FullScreenTogglesAndEscapeAlwaysLeaves) {
    auto stage = std::make_shared<platform::Stage>(960, 640);
    // The stage is a static member of the engine, so it outlives this test's engine unless it is
    // cleared at the end.
    Engine::stage = stage;
    // An offset that the next call has to undo; starting from 0 would prove nothing.
    root->x = 7;
    // Passing true applies the scale and position again without entering full screen. The call
    // without an argument is the one that switches.
    engine->toggleFullscreen(true);
    EXPECT_FALSE(engine->isInFullScreen());
    EXPECT_EQ(root->scaleX, 2.0) << "the settings' game scale";
    EXPECT_EQ(root->x, 0);
    EXPECT_EQ(Engine::screenScaleX, 2.0);

    engine->toggleFullscreen();
    EXPECT_TRUE(engine->isFullScreen);
    EXPECT_TRUE(engine->isInFullScreen());
    // Key code 65 is the letter A and 27 is Escape.
    engine->onKeyDown(core::Value(std::make_shared<platform::KeyboardEvent>("keyDown", 65)));
    EXPECT_TRUE(engine->isInFullScreen()) << "only Escape leaves";
    engine->onKeyDown(core::Value(std::make_shared<platform::KeyboardEvent>("keyDown", 27)));
    EXPECT_FALSE(engine->isInFullScreen());
    // The checks above are EXPECTs, which carry on after a failure, so this line still runs and no
    // later test sees the stage.
    Engine::stage = nullptr;
}

TEST_F(ShaderSlotsTest, ShaderAssetsThatCannotBeReadAreReportedByName) {
    // The process number keeps test runs going on at the same time out of each other's
    // directories.
    auto dir = std::filesystem::temp_directory_path() / ("vostrik-shaders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a pass tries to read it.
    auto write = [&](const char* name, const char* text) { std::ofstream(dir / name) << text; };
    const char* glsl = "void main() { gl_FragColor = vec4(1.0); }";
    write(".glslx", glsl);         // exactly the suffix: plain fragment text
    write("plain.glslx", glsl);    // a description that is no XML
    write("nofrag.glslx", "<shader><vertex>void main() {}</vertex></shader>");
    write("good.glslx", "<shader><fragment><![CDATA[void main() { gl_FragColor = vec4(1.0); }]]></fragment></shader>");
    platform::AssetLibrary::registerLibrary("default", std::make_shared<platform::AssetLibrary>(dir.string() + "/"));
    // The field lines is the exact number of log messages expected, and contains is looked for in
    // the last of them. With 0 lines the text is not looked at.
    struct Case {
        const char* path;
        size_t lines;
        const char* contains;
    } cases[] = {
        {".glslx", 0, ""},
        {"good.glslx", 0, ""},
        {"plain.glslx", 1, "Could not read the shader plain.glslx"},
        {"nofrag.glslx", 1, "nofrag.glslx"},
        {"missing.frag", 2, "Could not read the shader missing.frag; the frame is shown unchanged"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop and before the pass, so each case counts only the messages its
        // own constructor writes.
        core::LogCapture log;
        PostProcess pass(c.path);
        // The count must hold before back() is called below, because back() on an empty list is
        // undefined.
        ASSERT_EQ(log.texts().size(), c.lines) << c.path;
        if (c.lines) {
            EXPECT_NE(log.texts().back().find(c.contains), std::string::npos) << log.texts().back();
        }
    }
    // The shared library still points into the directory, so it is reset before the files are
    // removed.
    platform::AssetLibrary::reset();
    std::filesystem::remove_all(dir);
}

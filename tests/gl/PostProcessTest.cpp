// Post-processing passes and screen effects drawn for real with OpenGL and read back, each effect
// against a CPU reference of its formula; and every effect's shader checked by glslang.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/shaders/BloomShader.h"
#include "engine/graphics/shaders/BlurShader.h"
#include "engine/graphics/shaders/CSBShader.h"
#include "engine/graphics/shaders/GrainShader.h"
#include "engine/graphics/shaders/GrayscaleShader.h"
#include "engine/graphics/shaders/HueShader.h"
#include "engine/graphics/shaders/InlineShader.h"
#include "engine/graphics/shaders/InvertShader.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/shaders/ScanlineShader.h"
#include "engine/graphics/shaders/SepiaShader.h"
#include "engine/graphics/shaders/Shader.h"
#include "engine/graphics/shaders/SharpenShader.h"
#include "engine/graphics/shaders/TintShader.h"
#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLBackend.h"
#include "platform/gl/GLPass.h"
#include "tests/gl/GameWindow.h"
#include "platform/geom/Rectangle.h"

using namespace plindex;

namespace gltest {

/// The project settings these tests run with: a 480 x 320 stage drawn at scale 2.
class PassSettings : public core::Object {
    VOSTRIK_CLASS(PassSettings)
    static inline int stageWidth = 480, stageHeight = 320;
    // 480 x 2 = 960 and 320 x 2 = 640, which is the window's size and the texture size the tests
    // expect.
    static inline double gameScale = 2.0;
};

// Registration makes the three fields readable by name; the fixture points
// ProjectSettings::CLASS_NAME at this class name.
VOSTRIK_REGISTER(PassSettings, "gltest.PassSettings", "") {
    c.staticField("stageWidth", &PassSettings::stageWidth)
        .staticField("stageHeight", &PassSettings::stageHeight)
        .staticField("gameScale", &PassSettings::gameScale);
}

}  // namespace gltest

namespace {

// Channels as fractions of full intensity. The reference formulas may leave the range 0 to 1;
// diff() clamps them.
struct Rgb {
    double r, g, b;
};

// Four flat quadrants; probes sit in their middles, far from the edges.
const uint32_t kQuadrants[4] = {0xFFC83264u, 0xFF1EA0DCu, 0xFF808080u, 0xFFFAF00Au};
// Entry i belongs to quadrant i, counted row by row: entry 1 is (720, 160), the middle of the
// upper right one.
const int kProbeX[4] = {240, 720, 240, 720}, kProbeY[4] = {160, 160, 480, 480};

// The top byte is dropped, so colours with and without alpha give the same result. 0xFFC83264
// becomes 200/255, 50/255, 100/255, about 0.784, 0.196, 0.392.
Rgb rgbOf(uint32_t c) {
    return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0};
}

// The largest difference over the three channels, in steps of 1/255. The expected colour is
// clamped and rounded as an 8-bit target would store it, so a formula result of 1.12 counts as
// 255.
int diff(uint32_t got, const Rgb& want) {
    auto ch = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    Rgb g = rgbOf(got);
    return std::max({std::abs(ch(g.r) - ch(want.r)), std::abs(ch(g.g) - ch(want.g)), std::abs(ch(g.b) - ch(want.b))});
}

// Adds a picture and a chain of passes to the window fixture. The engine's stage and the name of
// the settings class are static, so SetUp() replaces them and TearDown() puts them back.
class PostProcessGL : public gltest::GameWindow {
protected:
    const char* oldSettings = nullptr;

    void SetUp() override {
        GameWindow::SetUp();
        // A skip in the base SetUp() returns from that function alone; without this check the
        // lines below would use a null app.
        if (!app) return;
        oldSettings = ProjectSettings::CLASS_NAME;
        ProjectSettings::CLASS_NAME = "gltest.PassSettings";
        // Shares ownership with the application's stage, which is why TearDown() has to let go of
        // it before the application ends.
        Engine::stage = std::static_pointer_cast<platform::Stage>(app->stage().shared_from_this());
        Engine::elapsedTime = 0;
    }
    void TearDown() override {
        // TearDown() is called after a skip as well, when nothing was replaced and oldSettings is
        // still null.
        if (!app) return;
        // The stage may hold the last reference to a pass. Emptying it here releases the pass's GL
        // objects while the application and its context still exist.
        app->stage().removeChildren();
        Engine::stage = nullptr;
        ProjectSettings::CLASS_NAME = oldSettings;
        GameWindow::TearDown();
    }
    /// One frame of the quadrant picture through `passes` (the first captures), read back.
    std::shared_ptr<platform::BitmapData> through(const std::vector<core::Ref<PostProcess>>& passes) {
        // Drops the picture and passes of an earlier call, so a test can call this repeatedly.
        app->stage().removeChildren();
        auto pic = std::make_shared<platform::BitmapData>(960, 640, false);
        // i % 2 is the column and i / 2 the row: quadrant 2 starts at (0, 320).
        for (int i = 0; i < 4; ++i)
            pic->fillRect(platform::Rectangle((i % 2) * 480, (i / 2) * 320, 480, 320), kQuadrants[i]);
        app->stage().addChild(std::make_shared<platform::Bitmap>(pic));
        // The passes go on the stage after the picture, in the order given, so they are drawn once
        // the picture is.
        for (const auto& p : passes) app->stage().addChild(p);
        // Must come before frame(): the picture has to be drawn into the first pass's framebuffer
        // for the pass to have something to work on.
        if (!passes.empty()) passes.front()->capture();
        app->frame();
        return backend->screenshot();
    }
    std::shared_ptr<platform::BitmapData> through(BasicShader& effect) { return through({effect.model}); }
};

}  // namespace

// Draws the quadrants through one effect at a time and compares the four probes with the same
// formula worked out on the CPU. A formula that returns its input states that the effect must
// leave the picture alone.
TEST_F(PostProcessGL, ColourEffectsMatchTheirFormulas) {
    using F = std::function<Rgb(Rgb)>;
    struct Case {
        const char* what;
        core::Ref<BasicShader> effect;
        F formula;
    };
    // The weights add up to 1, so a grey keeps its value.
    auto luma = [](Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    // Reference for a hue turn by a radians. The colour is split into brightness y and a colour
    // vector (i, q), the vector is turned and the three are mixed back to RGB. For a grey the i
    // and q weights cancel out to 0, so the 0x808080 quadrant stays grey at whatever angle.
    auto hue = [&](double a) {
        return F([=](Rgb c) {
            double y = luma(c), i = 0.595716 * c.r - 0.274453 * c.g - 0.321263 * c.b,
                   q = 0.211456 * c.r - 0.522591 * c.g + 0.311135 * c.b;
            // Adding to the angle while keeping the length ch changes the hue but not the strength
            // of the colour.
            double ang = std::atan2(q, i) + a, ch = std::hypot(i, q);
            i = ch * std::cos(ang), q = ch * std::sin(ang);
            return Rgb{y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q};
        });
    };
    // Reference for contrast, brightness and saturation. The order matters: brightness scales
    // first, saturation then moves each channel to or from the luminance l of the brightened
    // colour, and contrast spreads the result around 0.5.
    auto csb = [](double con, double bri, double sat) {
        return F([=](Rgb c) {
            Rgb b{c.r * bri, c.g * bri, c.b * bri};
            double l = 0.2125 * b.r + 0.7154 * b.g + 0.0721 * b.b;
            // With con = 0 the last product vanishes and each channel is 0.5, stored as 128; that
            // is the "flat grey" case.
            auto one = [&](double v) { return 0.5 + (l + (v - l) * sat - 0.5) * con; };
            return Rgb{one(b.r), one(b.g), one(b.b)};
        });
    };
    // The cases with an unchanged colour are of two kinds: effects given a strength or angle of 0,
    // and effects that mix neighbouring pixels, which are equal around a probe in the middle of a
    // flat quadrant.
    Case cases[] = {
        {"tint red", std::make_shared<TintShader>(0xFF0000), [](Rgb) { return Rgb{1, 0, 0}; }},
        {"tint half", std::make_shared<TintShader>(0xFF0000, 0.5),
         [](Rgb c) { return Rgb{c.r * 0.5 + 0.5, c.g * 0.5, c.b * 0.5}; }},
        {"sepia", std::make_shared<SepiaShader>(),
         [](Rgb c) {
             // The red weights add up to 1.351, so bright colours overshoot: the yellow quadrant
             // gives a red of about 1.12, which diff() clamps to 1.
             return Rgb{0.393 * c.r + 0.769 * c.g + 0.189 * c.b, 0.349 * c.r + 0.686 * c.g + 0.168 * c.b,
                        0.272 * c.r + 0.534 * c.g + 0.131 * c.b};
         }},
        {"invert", std::make_shared<InvertShader>(), [](Rgb c) { return Rgb{1 - c.r, 1 - c.g, 1 - c.b}; }},
        {"grayscale", std::make_shared<GrayscaleShader>(),
         [&](Rgb c) { return Rgb{luma(c), luma(c), luma(c)}; }},
        {"hue 180", std::make_shared<HueShader>(180), hue(std::numbers::pi)},
        {"hue radians", std::make_shared<HueShader>(1.0, false), hue(1.0)},
        {"hue 0", std::make_shared<HueShader>(0), [](Rgb c) { return c; }},
        {"csb", std::make_shared<CSBShader>(1.3, 0.9, 0.6), csb(1.3, 0.9, 0.6)},
        {"flat grey", std::make_shared<CSBShader>(0, 1, 1), csb(0, 1, 1)},
        {"sharpen 0", std::make_shared<SharpenShader>(0), [](Rgb c) { return c; }},
        {"sharpen on flat areas", std::make_shared<SharpenShader>(), [](Rgb c) { return c; }},
        {"blur 0", std::make_shared<BlurShader>(0), [](Rgb c) { return c; }},
        {"blur on flat areas", std::make_shared<BlurShader>(6, 1, 0), [](Rgb c) { return c; }},
        {"bloom off", std::make_shared<BloomShader>(0.25, 0.004, 0), [](Rgb c) { return c; }},
        {"bloom", std::make_shared<BloomShader>(0.25, 0.002),
         [](Rgb c) {
             // 8 x 6 samples of a flat area, each weighted 0.25: 12 c.
             double m = c.r < 0.4 ? 0.012 : c.r < 0.6 ? 0.009 : 0.0075;
             // The sum 12 v is squared, hence 144 v v, then scaled by m and added to the colour. m
             // depends on the red channel alone. For the grey quadrant v = 0.502 and m = 0.009, so
             // the result is 0.327 + 0.502 = 0.829, or 211 of 255.
             auto one = [&](double v) { return 144 * v * v * m + v; };
             return Rgb{one(c.r), one(c.g), one(c.b)};
         }},
        {"grain 0", std::make_shared<GrainShader>(0), [](Rgb c) { return c; }},
        {"grain without luminance", std::make_shared<GrainShader>(0.5, true, 0.6, 1.6, 0), [](Rgb c) { return c; }},
    };
    for (const Case& c : cases) {
        auto shot = through(*c.effect);
        for (int i = 0; i < 4; ++i) {
            Rgb want = c.formula(rgbOf(kQuadrants[i]));
            uint32_t got = shot->getPixel(kProbeX[i], kProbeY[i]);
            // Two steps are allowed, as the GPU and the CPU may round differently.
            EXPECT_LE(diff(got, want), 2) << c.what << " quadrant " << i << std::hex << " got 0x" << got;
        }
    }
}

TEST_F(PostProcessGL, ScanlinesAndGrainFollowThePixelRows) {
    // Lines one row high alternate with picture rows, counted from the bottom: 639 is black and
    // 638 shows the picture, so 640 / 2 = 320 rows are black.
    ScanlineShader lines(1);
    auto shot = through(lines);
    EXPECT_EQ(shot->getPixel(240, 639), 0u) << "the bottom row is black";
    EXPECT_EQ(shot->getPixel(240, 638), 0x808080u);
    // Column 10 runs through the two left quadrants, and neither of them is black, so a zero pixel
    // can only come from a line.
    int black = 0;
    for (int y = 0; y < 640; ++y) black += shot->getPixel(10, y) == 0;
    EXPECT_EQ(black, 320);
    // With lines of 2, row 638 turns black as well and 637 is the first to show the picture.
    ScanlineShader pairs(2);
    shot = through(pairs);
    EXPECT_EQ(shot->getPixel(240, 638), 0u);
    EXPECT_EQ(shot->getPixel(240, 637), 0x808080u);

    // Row 480 from x = 200 to 279 lies inside the 0x808080 quadrant, so a difference from 0x80
    // there is grain.
    GrainShader grey(0.3);
    shot = through(grey);
    int grained = 0;
    for (int x = 200; x < 280; ++x) {
        uint32_t p = shot->getPixel(x, 480);  // mid grey
        int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        EXPECT_LE(std::max({std::abs(r - g), std::abs(g - b)}), 1) << "grey grain is equal in every channel";
        // Counts the pixels whose red has moved. Grain may leave some as they were, so the test
        // asks for more than 20 of the 80.
        grained += r != 0x80;
    }
    EXPECT_GT(grained, 20);
}

TEST_F(PostProcessGL, ChainedPassesAndUniformsReachTheScreen) {
    TintShader red(0xFF0000);
    InvertShader invert;
    // Links the tint to the inversion, so that its result is the input of the second pass.
    red.model->set_to(invert.model);
    // A full tint gives FF0000 for whatever colour comes in, and inverting that gives 00FFFF. In
    // the opposite order the screen would be plain red, so this checks the order too.
    auto shot = through({red.model, invert.model});
    EXPECT_EQ(shot->getPixel(100, 100), 0x00FFFFu) << "tinted red, then inverted";

    EXPECT_DOUBLE_EQ(red.getProperty("amount"), 1.0);
    // -1 is the answer for a name without a uniform.
    EXPECT_EQ(red.getProperty("nothing"), -1);
    red.setProperty("nothing", 3);
    EXPECT_EQ(red.getProperty("nothing"), -1) << "a uniform the program lacks is not stored";
    // With amount 0 the tint has no effect and the first quadrant's own colour C83264 comes back,
    // which shows that a changed uniform reaches a program already in use.
    red.setAmount(0);
    // The inversion is not on the stage in the next call, so the tint must be unlinked to draw to
    // the screen again.
    red.model->set_to(nullptr);
    shot = through({red.model});
    EXPECT_EQ(shot->getPixel(100, 100), 0xC83264u);

    EXPECT_EQ(red.model->textureWidth(), 960);
    EXPECT_EQ(red.model->textureHeight(), 640);

    // "uTime" is the pass time in ms as it stands, past any wrap a built-in shader makes itself.
    InlineShader clock(std::string(BasicShader::FRAME_INPUT) +
                       "uniform float uTime;\nvoid main() { gl_FragColor = vec4(uTime / 100000.0, 0.0, 0.0, 1.0); }\n");
    // 70000 / 100000 gives a red of 0.7. The two steps allowed below are worth about 780 ms of
    // pass time.
    clock.model->time = 70000;
    shot = through(clock);
    EXPECT_LE(diff(shot->getPixel(100, 100), Rgb{0.7, 0, 0}), 2) << std::hex << shot->getPixel(100, 100);
}

// The GL objects are the pass's own and released with it: a handle written by name would have a
// pass draw into, and on its end delete, another pass's object. Writes are refused.
TEST_F(PostProcessGL, GLHandlesAreReadByNameButNeverWritten) {
    InvertShader kept;
    const char* handles[] = {"framebuffer", "renderbuffer", "texture", "buffer", "renderTo", "defaultFramebuffer"};
    {
        InvertShader other;
        for (const char* handle : handles) {
            // Takes a real handle of the other pass, so the refused write is one that would have
            // mattered.
            const core::Value theirs = core::Registry::get(*kept.model, handle);
            const core::Value own = core::Registry::get(*other.model, handle);
            EXPECT_THROW(core::Registry::set(*other.model, handle, theirs), core::ScriptError) << handle;
            // The write must have no effect besides throwing: the handle read again is the one
            // from before.
            EXPECT_EQ(core::Registry::get(*other.model, handle), own) << handle;
        }
        // Shows that the two passes hold different textures; were they equal, an unchanged value
        // would prove nothing.
        EXPECT_NE(core::Registry::get(*other.model, "texture"), core::Registry::get(*kept.model, "texture"));
    }  // the other pass releases its own objects only
    // Drawing with the pass that is left, after the other has ended, would log an error or show a
    // wrong picture if a shared object had been deleted with the other.
    core::LogCapture log;
    const auto shot = through(kept);
    EXPECT_TRUE(log.texts().empty()) << ::testing::PrintToString(log.texts());
    const Rgb c = rgbOf(kQuadrants[0]);
    EXPECT_LE(diff(shot->getPixel32(kProbeX[0], kProbeY[0]), Rgb{1 - c.r, 1 - c.g, 1 - c.b}), 1);

    // A uniform changed in place through the pass's map by name reaches the next frame.
    TintShader red(0xFF0000);
    // Walks from the pass to its uniform map, to the entry "amount", to the field "value". No
    // setter of the shader is called, so the map read by name must be the live one and not a copy.
    const core::Value uniforms = core::Registry::get(*red.model, "uniforms");
    ASSERT_TRUE(uniforms.object());
    const auto amount = std::static_pointer_cast<core::StrMap>(uniforms.object())->get("amount");
    ASSERT_TRUE(amount.object());
    core::Registry::set(*amount.object(), "value", core::Value(0.0));
    EXPECT_EQ(through(red)->getPixel(100, 100), 0xC83264u) << "no tint left";
}

// Each half of a rebuild called by itself (by name, with another framebuffer bound) replaces the
// pass's own object: the one it had is deleted, the new one is attached to the pass's framebuffer
// and the bound framebuffer keeps its own. Attached to the bound one instead, the frame would be
// captured into the old texture and the pass would draw the new, empty one, and the other pass
// would draw into this one's texture.
TEST_F(PostProcessGL, TextureAndDepthBufferAreReplacedOnThePassesOwnFramebuffer) {
    InvertShader pass, other;
    // Returns the name of the object attached to a framebuffer. The query works on the bound
    // framebuffer, so the binding is changed for it and then put back.
    auto attached = [](unsigned framebuffer, GLenum attachment) {
        GLint bound = 0, name = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        return unsigned(name);
    };
    // These names are taken before the rebuild, to tell afterwards what was replaced and what was
    // left alone.
    const unsigned oldTexture = pass.model->texture(), oldDepth = pass.model->renderbuffer();
    const unsigned otherTexture = other.model->texture(), otherDepth = other.model->renderbuffer();
    // Binds the other pass's framebuffer on purpose: code that attached to whatever is bound would
    // now change the wrong pass.
    glBindFramebuffer(GL_FRAMEBUFFER, other.model->framebuffer());
    const core::Value size[] = {core::Value(960), core::Value(640)};
    core::Registry::call(*pass.model, "createTexture", size);
    core::Registry::call(*pass.model, "createRenderbuffer", size);
    GLint bound = 0;
    // The binding is read before it is set back to 0, the window's own framebuffer, for the
    // drawing below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(unsigned(bound), other.model->framebuffer()) << "the bound framebuffer stays bound";

    // A deleted name may be handed out again at once; a name still in use never is.
    EXPECT_TRUE(pass.model->texture() == oldTexture || !glIsTexture(oldTexture)) << "the texture replaced is deleted";
    EXPECT_TRUE(pass.model->renderbuffer() == oldDepth || !glIsRenderbuffer(oldDepth))
        << "the depth buffer replaced is deleted";
    // The framebuffer must hold the very objects the pass now reports, for colour and for depth.
    EXPECT_EQ(attached(pass.model->framebuffer(), GL_COLOR_ATTACHMENT0), pass.model->texture());
    EXPECT_EQ(attached(pass.model->framebuffer(), GL_DEPTH_ATTACHMENT), pass.model->renderbuffer());
    // The other pass, whose framebuffer was bound during the calls, still has its first texture
    // and depth buffer.
    EXPECT_EQ(attached(other.model->framebuffer(), GL_COLOR_ATTACHMENT0), otherTexture);
    EXPECT_EQ(attached(other.model->framebuffer(), GL_DEPTH_ATTACHMENT), otherDepth);

    core::LogCapture log;
    const auto shot = through(pass);
    EXPECT_TRUE(log.texts().empty()) << ::testing::PrintToString(log.texts());
    const Rgb c = rgbOf(kQuadrants[0]);
    EXPECT_LE(diff(shot->getPixel32(kProbeX[0], kProbeY[0]), Rgb{1 - c.r, 1 - c.g, 1 - c.b}), 1)
        << "the frame is captured into the texture the pass draws";
}

TEST_F(PostProcessGL, OptionalArgumentsLeftOutByNameTakeTheirDefaults) {
    HueShader hue;
    // One argument, without the flag for the unit: 90 degrees are stored as pi / 2, about 1.571.
    // Taken as radians, the property would read 90.
    const core::Value ninety[] = {core::Value(90)};
    core::Registry::call(hue, "setHue", ninety);
    EXPECT_DOUBLE_EQ(hue.getProperty("hue"), std::numbers::pi / 2) << "degrees unless told otherwise";

    const core::Value contrast[] = {core::Value("contrast")};
    // Only the first argument is given, so the remaining ones must be filled in when the call is
    // made by name.
    auto csb = core::Registry::callStatic("com.plindex.graphics.shaders.CSBShader", "create", contrast).as<CSBShader>();
    ASSERT_TRUE(csb);
    EXPECT_DOUBLE_EQ(csb->getProperty("contrast"), 1.0);

    // Without a duration a tween takes one second, so nothing has moved yet.
    const core::Value toZero[] = {core::Value("hue"), core::Value(0.0)};
    // Name and target are given, but no duration. If that counted as zero seconds, the hue could
    // jump to 0 at once.
    core::Registry::call(hue, "tweenProperty", toZero);
    EXPECT_DOUBLE_EQ(hue.getProperty("hue"), std::numbers::pi / 2);
    core::Registry::call(*hue.model, "tweenUniform", toZero);
    EXPECT_DOUBLE_EQ(hue.getProperty("hue"), std::numbers::pi / 2);
}

// Broken programs must leave a shader object that can still be asked for its locations. Each case
// has its own log capture, so the counts start from zero.
TEST_F(PostProcessGL, ShaderFailuresAreLoggedNotRaised) {
    {
        core::LogCapture log;
        // The vertex stage is valid and the fragment stage is not, so one entry is expected.
        Shader bad({{PostProcess::vertexShader, false}, {"void main() { this is not glsl }", true}});
        EXPECT_EQ(log.texts().size(), 1u) << "the compiler's log only; no link attempt";
        EXPECT_EQ(bad.uniform("uImage0"), -1);
    }
    {
        core::LogCapture log;
        Shader vertexFails({{"void main() { nope }", false}, {"void main() { also not glsl }", true}});
        EXPECT_EQ(log.texts().size(), 1u) << "the fragment stage after a failed vertex stage is not compiled";
    }
    {
        core::LogCapture log;
        // Both stages compile, since missing() is declared, but it has no body, so the failure
        // comes at the link step.
        Shader unlinked({{PostProcess::vertexShader, false},
                         {"vec4 missing();\nvoid main() { gl_FragColor = missing(); }", true}});
        // An ASSERT, because the lines below index the log.
        ASSERT_EQ(log.texts().size(), 3u);
        // rfind(text, 0) looks at position 0 alone, so the result 0 means the entry starts with
        // this text.
        EXPECT_EQ(log.texts()[1].rfind("Shader:0: VALIDATE_STATUS: ", 0), 0u);
        EXPECT_EQ(log.texts()[2].rfind("Shader:0: ERROR: ", 0), 0u);
    }
    // A valid program this time: the linker drops a uniform that has no influence on the output,
    // and its location is then -1, as for an unknown name.
    Shader unused({{PostProcess::vertexShader, false},
                   {"uniform float unused;\nvoid main() { gl_FragColor = vec4(1.0); }", true}});
    EXPECT_EQ(unused.uniform("unused"), -1);
    EXPECT_EQ(unused.attribute("aTexCoord"), -1) << "the vertex output nobody reads is removed";
}

TEST_F(PostProcessGL, FullScreenPassesFollowTheScreen) {
    app->stage().setDisplayState(platform::Stage::STATE_FULL_SCREEN_INTERACTIVE);
    int sw = 0, sh = 0;
    app->stage().screenResolution(sw, sh);
    // Created after the switch to full screen, so its texture takes the screen's size and not 960
    // x 640.
    InvertShader invert;
    EXPECT_EQ(invert.model->textureWidth(), sw);
    EXPECT_EQ(invert.model->textureHeight(), sh);
    core::LogCapture log;
    auto shot = through(invert);
    EXPECT_TRUE(log.texts().empty()) << "no framebuffer or GL error in full screen";
    // Without a window manager (plain Xvfb) nobody honours the full-screen request: the window
    // keeps its 960 x 640 while SDL reports the desktop's size, so the frame is drawn for the
    // desktop's size into the smaller window, bottom rows aligned, and what lies outside the
    // window reads back black. When the X server is slow, a late configure event of the window's
    // own size can reach SDL after the request, and the drawable is the window's again. Stage rows
    // from sh - 640 down to 639 are inside the window either way; on them the captured scene
    // comes back inverted.
    EXPECT_TRUE((shot->width() == sw && shot->height() == sh) || (shot->width() == 960 && shot->height() == 640))
        << shot->width() << " x " << shot->height();
    // For a desktop 1080 rows high top is 440, and the probes are at rows 450 and 630. At 640 rows
    // or fewer it is 0.
    const int top = std::max(0, sh - 640);
    for (auto [x, y] : {std::pair{100, top + 10}, std::pair{700, top + 10}, std::pair{100, 630}, std::pair{700, 630}}) {
        // From 1270 desktop rows on, top + 10 is 640 or more, below the stage's last row 639.
        if (y >= 640) continue;
        // Finds the quadrant from the position: (700, 630) gives 1 + 2 = 3, the lower right one.
        const Rgb c = rgbOf(kQuadrants[(x >= 480) + 2 * (y >= 320)]);
        EXPECT_LE(diff(shot->getPixel32(x, y), Rgb{1 - c.r, 1 - c.g, 1 - c.b}), 1) << x << "," << y;
    }
    app->stage().setDisplayState(platform::Stage::STATE_NORMAL);
    // The pass was sized for the screen; rebuilding it after the return to the normal state gives
    // it the window's size again.
    invert.model->rebuild();
    EXPECT_EQ(invert.model->textureWidth(), 960);
    EXPECT_EQ(invert.model->textureHeight(), 640);
}

// Works on the shader sources alone, so it needs no display and no fixture.
TEST(EffectShaders, PassGlslang) {
    if (std::system("glslangValidator --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "glslangValidator missing";
    // The sources are checked in the form coreShaderSource() returns; its second argument is true
    // for a fragment stage.
    std::vector<std::pair<const char*, std::string>> stages = {
        {"vertex.vert", platform::gl::coreShaderSource(PostProcess::vertexShader, false)}};
    for (auto [name, text] : std::initializer_list<std::pair<const char*, const std::string*>>{
             {"tint", &TintShader::fragmentShader},        {"sepia", &SepiaShader::fragmentShader},
             {"invert", &InvertShader::fragmentShader},    {"grayscale", &GrayscaleShader::fragmentShader},
             {"hue", &HueShader::fragmentShader},          {"csb", &CSBShader::fragmentShader},
             {"sharpen", &SharpenShader::fragmentShader},  {"blur", &BlurShader::fragmentShader},
             {"bloom", &BloomShader::fragmentShader},      {"scanline", &ScanlineShader::fragmentShader},
             {"grain", &GrainShader::fragmentShader}})
        stages.emplace_back(name, platform::gl::coreShaderSource(*text, true));
    // The process id keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("vostrik-glsl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (auto& [name, text] : stages) {
        std::string file = (dir / name).string();
        // The validator picks the stage by the file's extension, so "tint" becomes "tint.frag"
        // while "vertex.vert" stays as it is.
        if (!file.ends_with(".vert")) file += ".frag";
        // The temporary stream is closed at the end of this statement, so the source is completely
        // written before the validator reads it.
        std::ofstream(file) << text;
        std::string cmd = "glslangValidator '" + file + "' > '" + file + ".log' 2>&1";
        int rc = std::system(cmd.c_str());
        std::ifstream in(file + ".log");
        std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // EXPECT lets the loop go on after a failure, so the remaining shaders are checked and the
        // directory is still removed.
        EXPECT_EQ(rc, 0) << name << ":\n" << log;
    }
    std::filesystem::remove_all(dir);
}

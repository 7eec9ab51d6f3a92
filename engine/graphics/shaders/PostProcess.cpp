/*
 * Runs full-screen passes that can be chained. The constructor makes the GL objects, obtains the
 * shader text, links the program and looks up its locations. In a frame, capture() directs drawing
 * into a pass's texture, and renderPass() later draws that texture through the program into the
 * framebuffer of the next pass or onto the screen. Extra uniforms live in shared records:
 * setUniform() creates or changes them, tweens move their values, and renderPass() reads them
 * afresh at each draw.
 */
#include "engine/graphics/shaders/PostProcess.h"


#include "core/Log.h"
#include "core/Registry.h"
#include "core/Shared.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/shaders/Shader.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLPass.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

namespace plindex {

namespace gl = platform::gl;

// The quad's corners are already in clip space, so no matrix is applied. A custom vertex stage has
// to keep the names aVertex and aTexCoord, which the constructor looks up.
const std::string PostProcess::vertexShader = R"(#ifdef GL_ES
precision mediump float;
#endif
attribute vec4 aVertex;
attribute vec2 aTexCoord;
varying vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aVertex.x, aVertex.y, 0.0, 1.0);
}
)";

namespace {

// Shows the captured frame unchanged: what a pass draws when its own shader cannot be had.
const char* kPassThrough = R"(varying vec2 vTexCoord;
uniform sampler2D uImage0;
void main() {
    gl_FragColor = texture2D(uImage0, vTexCoord);
}
)";

// Takes the live stage size, or the configured output size while there is no stage.
void stageSize(int& w, int& h) {
    if (Engine::stage) {
        w = Engine::stage->stageWidth();
        h = Engine::stage->stageHeight();
    } else {
        PostProcess::outputSize(w, h);
    }
}

}  // namespace

// The order matters: the framebuffer must exist before rebuild() attaches to it, and the shader
// must be linked before its locations are looked up.
PostProcess::PostProcess(const std::string& shaderText, bool literalText)
    : uniforms(core::StrMap::make()), gl_(std::make_unique<gl::PassObjects>()) {
    renderCallback = [this](const platform::Rectangle&) { renderPass(); };
    gl_->framebuffer = gl::createFramebuffer();
    rebuild();
    // Checked after rebuild(), since a framebuffer without attachments is not complete. A bad
    // status is logged and construction goes on.
    switch (unsigned status = gl::framebufferStatus(gl_->framebuffer)) {
        case gl::FRAMEBUFFER_COMPLETE:
            break;
        case gl::FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            core::log("PostProcess", 0, "FRAMEBUFFER_INCOMPLETE_ATTACHMENT");
            break;
        case gl::FRAMEBUFFER_UNSUPPORTED:
            core::log("PostProcess", 0, "GL_FRAMEBUFFER_UNSUPPORTED");
            break;
        default:
            core::log("PostProcess", 0, "Check frame buffer: " + std::to_string(status));
    }
    gl::createQuad(*gl_, get_vertices());

    // The default vertex stage stays in use unless a ".glslx" description brings its own. Literal
    // text skips the asset lookup altogether.
    std::string vertex = vertexShader, fragment = shaderText;
    if (!literalText) {
        platform::AssetLibrary* lib = platform::AssetLibrary::get();
        std::string text = lib ? lib->getText(shaderText) : std::string();
        // A missing asset library, an unreadable asset and an empty one all end here, and the pass
        // still gets a usable fragment stage.
        if (text.empty()) {
            core::log("PostProcess", 0, "Could not read the shader " + shaderText + "; the frame is shown unchanged");
            fragment = kPassThrough;
        } else if (shaderText.size() > 6 && shaderText.ends_with(".glslx")) {
            // The size test asks for at least one character before ".glslx". The asset path is
            // also given to the parser along with the text.
            try {
                platform::XmlElement root = platform::XmlDocument::parse(text, shaderText).firstElement();
                fragment = root.child("fragment").text();
                if (platform::XmlElement v = root.findChild("vertex")) vertex = v.text();
            } catch (const platform::XmlError& e) {
                // A parse error costs only the effect, not the pass: the pass-through text takes
                // the fragment's place.
                core::log("PostProcess", 0, "Could not read the shader " + e.describe() + "; the frame is shown unchanged");
                fragment = kPassThrough;
            }
        } else {
            fragment = text;
        }
    }
    shader = std::make_shared<Shader>(std::vector<Shader::Source>{{vertex, false}, {fragment, true}});
    // Locations are looked up once and reused at each draw. A name the program does not use gives
    // -1, which is normal for shaders without time or resolution.
    imageUniform = shader->uniform("uImage0");
    timeUniform = shader->uniform("uTime");
    resolutionUniform = shader->uniform("uResolution");
    resolutionUsUniform = shader->uniform("uResolutionUs");
    vertexSlot = shader->attribute("aVertex");
    texCoordSlot = shader->attribute("aTexCoord");
}

PostProcess::~PostProcess() {
    gl::release(*gl_);
}

// Two triangles of three vertices, four floats each. Clip position -1 maps to texture coordinate 0
// and 1 to 1, so the texture covers the viewport exactly once.
std::vector<float> PostProcess::get_vertices() {
    return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

unsigned PostProcess::framebuffer() const { return gl_->framebuffer; }
unsigned PostProcess::texture() const { return gl_->texture; }
unsigned PostProcess::renderbuffer() const { return gl_->renderbuffer; }
unsigned PostProcess::buffer() const { return gl_->buffer; }
// The link is weak, so a next pass that has been destroyed reads as 0 and drawing falls back to
// the screen.
unsigned PostProcess::renderTo() const {
    auto to = to_.lock();
    return to ? to->framebuffer() : 0;
}
int PostProcess::textureWidth() const { return gl_->width; }
int PostProcess::textureHeight() const { return gl_->height; }

void PostProcess::outputSize(int& w, int& h) {
    if (Engine::stage && Engine::stage->displayState() == platform::Stage::STATE_FULL_SCREEN_INTERACTIVE) {
        Engine::stage->screenResolution(w, h);
        return;
    }
    // The product is cut to whole pixels: a stage width of 641 at scale 1.5 gives 961.
    double scale = ProjectSettings::getFloat("gameScale");
    w = core::truncToInt(ProjectSettings::getInt("stageWidth") * scale);
    h = core::truncToInt(ProjectSettings::getInt("stageHeight") * scale);
}

// Both attachments take the same size, read once, because ES 2.0 needs matching sizes for a
// complete framebuffer.
void PostProcess::rebuild() {
    int w = 0, h = 0;
    outputSize(w, h);
    createTexture(w, h);
    createRenderbuffer(w, h);
}

// Each replaces its own object (the one it had is deleted) and attaches the new one to the
// pass's own framebuffer; a side below 1 is made 1, which GL can allocate.
void PostProcess::createTexture(int width, int height) {
    gl::createTexture(*gl_, std::max(1, width), std::max(1, height));
}

void PostProcess::createRenderbuffer(int width, int height) {
    gl::createRenderbuffer(*gl_, std::max(1, width), std::max(1, height));
}

// Has to run before the display layer draws the frame, as it only selects the target and draws
// nothing itself.
void PostProcess::capture() {
    int w = 0, h = 0;
    stageSize(w, h);
    gl::beginTarget(gl_->framebuffer, w, h);
}

void PostProcess::renderPass() {
    // Time advances with each draw, not with each update. At timeScale 0.5 a step of 16 ms adds 8,
    // and 0 freezes the animation.
    time += timeScale * Engine::elapsedTime;
    // Holding the strong reference keeps the next pass, and so its framebuffer, alive until the
    // draw is over.
    auto next = to_.lock();
    int w = 0, h = 0;
    outputSize(w, h);
    gl::beginTarget(next ? next->framebuffer() : 0, w, h);
    gl::PassDraw d;
    d.program = shader ? unsigned(shader->program) : 0;
    d.vertexSlot = vertexSlot, d.texCoordSlot = texCoordSlot;
    d.imageUniform = imageUniform, d.timeUniform = timeUniform;
    d.resolutionUniform = resolutionUniform, d.resolutionUsUniform = resolutionUsUniform;
    d.time = float(time);
    int sw = 0, sh = 0;
    stageSize(sw, sh);
    double scale = ProjectSettings::getFloat("gameScale");
    // Guards the divisions below against a zero or negative setting.
    if (scale <= 0) scale = 1;
    d.resolution[0] = float(sw), d.resolution[1] = float(sh);
    // Gives the resolution in unscaled units: a stage 1280 wide at scale 2 becomes 640.
    d.resolutionUs[0] = float(core::truncToInt(sw / scale)), d.resolutionUs[1] = float(core::truncToInt(sh / scale));
    // Scripts can write this map, so it may be null or hold foreign values; the cast below skips
    // anything that is not a record.
    if (uniforms)
        uniforms->map.forEach([&d](const std::string&, const core::Value& v) {
            if (const auto* rec = dynamic_cast<const UniformRecord*>(v.object().get()))
                d.uniforms.emplace_back(rec->id, float(rec->value));
        });
    if (gl::drawPass(*gl_, d) == gl::INVALID_FRAMEBUFFER_OPERATION)
        core::log("PostProcess", 0, "INVALID_FRAMEBUFFER_OPERATION!!");
}

// Gives null when there is no map, no such name or a value of another type, so callers need a
// single check. The pointer is borrowed from the map.
UniformRecord* PostProcess::record(const std::string& name) {
    const core::Value* v = uniforms ? uniforms->map.find(name) : nullptr;
    return v ? dynamic_cast<UniformRecord*>(v->object().get()) : nullptr;
}

void PostProcess::setUniform(const std::string& name, double value) {
    // A known name is changed in place, without a new location lookup, so a tween already holding
    // the record goes on acting on the same object.
    if (UniformRecord* r = record(name)) {
        r->value = value;
        return;
    }
    int loc = shader ? shader->uniform(name) : -1;
    // Unknown names leave no record behind, so getUniform() goes on returning -1 for them.
    if (loc == -1) return;
    if (!uniforms) uniforms = core::StrMap::make();
    uniforms->set(name, core::Value(std::make_shared<UniformRecord>(loc, value)));
}

// A stored value of -1 cannot be told from a missing record.
double PostProcess::getUniform(const std::string& name) {
    UniformRecord* r = record(name);
    return r ? r->value : -1;
}

// The uniform must have been set before, since only a stored record can be tweened; otherwise
// nothing happens.
void PostProcess::tweenUniform(const std::string& name, double target, double duration, const core::Value& easing) {
    UniformRecord* rec = record(name);
    if (!rec) return;
    // The tween is given shared ownership of the record and moves its "value" field, which the
    // next draw picks up.
    auto t = platform::Tweener::shared().to(rec->shared_from_this(), duration, {{"value", target}});
    if (auto e = easing.as<platform::Easing>()) t->ease(e);
}

// Only a weak link is kept, so two passes pointing at each other do not keep themselves alive; the
// caller must hold the next pass elsewhere.
core::Ref<PostProcess> PostProcess::set_to(core::Ref<PostProcess> value) {
    to_ = value;
    return value;
}

// The pass must already be owned by a shared pointer, because shared_from_this() is used. Without
// an engine root it is not added, but the target is still set.
void PostProcess::enable(core::Ref<PostProcess> to) {
    if (Engine::engine && Engine::engine->root)
        Engine::engine->root->addChild(std::static_pointer_cast<platform::DisplayObject>(shared_from_this()));
    set_to(std::move(to));
}

// The field name "value" must match the one tweenUniform() passes to the tween.
VOSTRIK_REGISTER(UniformRecord, "com.plindex.graphics.shaders.UniformRecord", "") {
    c.constructor<int, double>().field("id", &UniformRecord::id).field("value", &UniformRecord::value);
}

namespace {
/// A GL object's name as scripts read it: null for none.
core::Value glHandle(unsigned name) { return name ? core::Value(int(name)) : core::Value(); }
}  // namespace

VOSTRIK_REGISTER(PostProcess, "com.plindex.graphics.shaders.PostProcess", "platform.display.OpenGLView") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // A missing or null first argument becomes an empty string; a missing second one means an
         // asset path.
         return std::make_shared<PostProcess>(a.empty() || a[0].isNull() ? std::string() : a[0].toText(),
                                              a.size() > 1 && a[1].toBool());
     }, 2)
        .field("shader", &PostProcess::shader)
        .field("time", &PostProcess::time)
        .field("timeScale", &PostProcess::timeScale)
        .field("vertexSlot", &PostProcess::vertexSlot)
        .field("texCoordSlot", &PostProcess::texCoordSlot)
        .field("imageUniform", &PostProcess::imageUniform)
        .field("resolutionUniform", &PostProcess::resolutionUniform)
        .field("resolutionUsUniform", &PostProcess::resolutionUsUniform)
        .field("timeUniform", &PostProcess::timeUniform)
        .custom("to", nullptr, [](PostProcess& p, const core::Value& v) { p.set_to(v.as<PostProcess>()); })
        // The GL objects are the pass's own, made and released by it: they are read by name, and
        // a write (which would have the pass draw into or release another's object) is refused.
        .custom("framebuffer", [](PostProcess& p) { return glHandle(p.framebuffer()); }, nullptr)
        .custom("renderbuffer", [](PostProcess& p) { return glHandle(p.renderbuffer()); }, nullptr)
        .custom("texture", [](PostProcess& p) { return glHandle(p.texture()); }, nullptr)
        .custom("buffer", [](PostProcess& p) { return glHandle(p.buffer()); }, nullptr)
        .custom("renderTo", [](PostProcess& p) { return glHandle(p.renderTo()); }, nullptr)
        .custom("defaultFramebuffer", [](PostProcess&) { return core::Value(); }, nullptr)
        // The render callback the display layer calls, as a closure; a script may replace it (null:
        // the pass draws nothing).
        .custom(
            "render",
            [](PostProcess& p) -> core::Value {
                if (!p.renderCallback) return core::Value();
                // The closure refers to the pass weakly, so a script that stores it does not keep
                // the pass alive, and calling it after the pass is gone does nothing.
                std::weak_ptr<PostProcess> weak = std::static_pointer_cast<PostProcess>(p.shared_from_this());
                return core::Value(core::closure(p.shared_from_this(), &p.renderCallback, [weak](std::span<const core::Value>) {
                    // Through a copy: a callback that replaces the pass's own runs to its end.
                    if (auto pass = weak.lock(); pass && pass->renderCallback) {
                        const auto callback = pass->renderCallback;
                        callback(platform::Rectangle());
                    }
                    return core::Value();
                }, core::Bind::Weak));
            },
            [](PostProcess& p, const core::Value& v) {
                // Anything other than a closure, not just null, clears the callback.
                if (!v.closure()) {
                    p.renderCallback = nullptr;
                    return;
                }
                // The stored callback owns the script closure and hands it a new Rectangle on each
                // call, so the script cannot change the caller's.
                auto fn = std::static_pointer_cast<core::Closure>(v.object());
                p.renderCallback = [fn](const platform::Rectangle& r) {
                    fn->call({core::Value(std::make_shared<platform::Rectangle>(r))});
                };
            })
        .method<&PostProcess::setUniform>("setUniform")
        .method<&PostProcess::getUniform>("getUniform")
        .method<&PostProcess::tweenUniform>("tweenUniform", {1.0, core::Value()})
        .method<&PostProcess::set_to>("set_to")
        .method<&PostProcess::enable>("enable")
        .method<&PostProcess::rebuild>("rebuild")
        .method<&PostProcess::createRenderbuffer>("createRenderbuffer")
        .method<&PostProcess::createTexture>("createTexture")
        .method<&PostProcess::capture>("capture")
        .field("uniforms", &PostProcess::uniforms)
        .staticCustom(
            "vertexShader", [] { return core::Value(PostProcess::vertexShader); }, nullptr)
        .staticCustom(
            "vertices", [] { return core::ConvOf<std::vector<float>>::to(PostProcess::get_vertices()); },
            nullptr)
        .staticMethod<&PostProcess::get_vertices>("get_vertices");
}

}  // namespace plindex

#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/StrMap.h"
#include "platform/display/GLView.h"

namespace platform::gl {
struct PassObjects;
}

namespace plindex {

class Shader;

/// One extra float uniform of a pass: its location and value (tweenable by name).
class UniformRecord : public core::Object {
    VOSTRIK_CLASS(UniformRecord)
    UniformRecord(int id, double value) : id(id), value(value) {}
    int id = -1;
    double value = 0;
};

/// One full-screen render pass: an off-screen framebuffer (colour texture and depth buffer), a
/// quad over the viewport and a program of the default vertex stage and a fragment stage. The
/// first installed pass captures the frame; each pass draws its texture through its program
/// into the next pass's framebuffer (`to`) or onto the screen. GL objects are released with
/// the pass.
class PostProcess : public platform::GLView {
    VOSTRIK_CLASS(PostProcess)
    /// With `literalText` the text is the fragment stage; otherwise an asset path (".glslx": an
    /// XML description with "fragment" and optional "vertex" elements; else the fragment text).
    explicit PostProcess(const std::string& shader, bool literalText = false);
    ~PostProcess() override;

    /// The default vertex stage (ES 2.0 dialect): aVertex, aTexCoord, vTexCoord.
    static const std::string vertexShader;
    /// Six vertices of (x, y, u, v) covering clip space; a new list on every call.
    static std::vector<float> get_vertices();

    core::Ref<Shader> shader;
    double time = 0;       ///< pass time, ms; "uTime" as it stands
    double timeScale = 1.0;
    int vertexSlot = -1, texCoordSlot = -1;
    int imageUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1, timeUniform = -1;
    /// Extra float uniforms by name (`UniformRecord`s), in the order first set; only names the
    /// program has. Shared with scripts, which read and write it by name.
    core::Ref<core::StrMap> uniforms;

    /// Sets an extra float uniform; a name the program lacks is ignored.
    virtual void setUniform(const std::string& name, double value);
    /// The stored value, or -1.
    virtual double getUniform(const std::string& name);
    /// Tweens a stored uniform over `duration` seconds; `easing` null is linear.
    virtual void tweenUniform(const std::string& name, double target, double duration = 1,
                              const core::Value& easing = core::Value());
    /// Where the pass draws: the next pass's framebuffer, or the screen for null.
    virtual core::Ref<PostProcess> set_to(core::Ref<PostProcess> value);
    /// Puts the pass on top of the engine's root (not in the engine's list) and sets `to`.
    virtual void enable(core::Ref<PostProcess> to);
    /// Replaces the texture and depth buffer at the current output size.
    virtual void rebuild();
    /// A new colour texture of width x height attached to the pass's framebuffer.
    virtual void createTexture(int width, int height);
    /// A new depth buffer of width x height attached to the pass's framebuffer.
    virtual void createRenderbuffer(int width, int height);
    /// Makes the display layer's drawing of this frame land in this pass's texture.
    virtual void capture();
    /// Draws the pass (the GL view's render callback).
    void renderPass();

    /// True when the pass draws onto the screen (no next pass).
    bool rendersToScreen() const { return to_.expired(); }
    /// GL handles (0 without a GL back end).
    unsigned framebuffer() const;
    unsigned texture() const;
    unsigned renderbuffer() const;
    unsigned buffer() const;
    /// Where the pass draws: the next pass's framebuffer; 0 for the screen.
    unsigned renderTo() const;
    int textureWidth() const;
    int textureHeight() const;
    /// The output size: the screen in full screen, else the game's stage times its scale.
    static void outputSize(int& w, int& h);

private:
    UniformRecord* record(const std::string& name);
    std::unique_ptr<platform::gl::PassObjects> gl_;
    std::weak_ptr<PostProcess> to_;
};

}  // namespace plindex

#pragma once
#include <string>

#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

class PostProcess;

/// A ready-made full-screen effect: one post-processing pass whose parameters are float uniforms.
/// Effects show once enabled, or chained with `combine` and the last one enabled.
class BasicShader : public core::Object {
    VOSTRIK_CLASS(BasicShader)
    core::Ref<PostProcess> model;

    /// The default float precision that ES compilers need, for shaders that declare it.
    static constexpr const char* ES_PRECISION = "#ifdef GL_ES\nprecision mediump float;\n#endif\n";
    /// The captured frame and the texture coordinate every effect's fragment stage reads.
    static constexpr const char* FRAME_INPUT = "varying vec2 vTexCoord;\nuniform sampler2D uImage0;\n";

    virtual void setProperty(const std::string& name, double value);
    /// The last value set, or -1.
    virtual double getProperty(const std::string& name);
    /// `duration` in seconds; `easing` null is linear.
    virtual void tweenProperty(const std::string& name, double value, double duration = 1,
                               const core::Value& easing = core::Value());
    /// Installs the pass with the engine.
    virtual void enable();
    /// Clears every installed pass (this one included) and takes this one off the display list.
    virtual void disable();
    virtual void setTimeScale(double value);
    /// Installs this pass drawing into `other`'s; returns `other`, so chains read a.combine(b).combine(c).enable().
    virtual core::Ref<BasicShader> combine(core::Ref<BasicShader> other);

protected:
    /// Builds the pass from fragment text (or an asset path when `literal` is false).
    void build(const std::string& fragment, bool literal = true);
};

}  // namespace plindex

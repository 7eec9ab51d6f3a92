/*
 * Forwards each effect call to the `PostProcess` pass held in `model`, which derived constructors
 * create through `build`. Until then the setters do nothing, so `build` has to come before the
 * first `setProperty`. Showing the effect also needs `Engine::engine`; parameters can be set
 * without it.
 */
#include "engine/graphics/shaders/BasicShader.h"

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "platform/display/DisplayObjectContainer.h"

namespace plindex {

void BasicShader::build(const std::string& fragment, bool literal) {
    model = std::make_shared<PostProcess>(fragment, literal);
}

void BasicShader::setProperty(const std::string& name, double value) {
    if (model) model->setUniform(name, value);
}

// Without a pass the answer is -1 too, which a caller cannot tell from a stored -1.
double BasicShader::getProperty(const std::string& name) {
    return model ? model->getUniform(name) : -1;
}

void BasicShader::tweenProperty(const std::string& name, double value, double duration, const core::Value& easing) {
    if (model) model->tweenUniform(name, value, duration, easing);
}

void BasicShader::enable() {
    if (Engine::engine && model) Engine::engine->addShader(model);
}

void BasicShader::disable() {
    // Every installed effect goes, not only this one.
    if (Engine::engine) Engine::engine->clearShaders();
    // Checked after the clearing, as the pass may no longer have a parent by then.
    if (model && model->parent())
        model->parent()->removeChild(std::static_pointer_cast<platform::DisplayObject>(model));
}

void BasicShader::setTimeScale(double value) {
    if (model) model->timeScale = value;
}

// In a.combine(b).enable(), a's pass is installed first and pointed at b's, then b's is installed
// by `enable`. A null `other` resets the target to null and ends the chain, since null is
// returned.
core::Ref<BasicShader> BasicShader::combine(core::Ref<BasicShader> other) {
    if (Engine::engine && model) Engine::engine->addShader(model);
    if (model) model->set_to(other ? other->model : nullptr);
    return other;
}

VOSTRIK_REGISTER(BasicShader, "com.plindex.graphics.shaders.BasicShader", "") {
    c.field("model", &BasicShader::model)
        .method<&BasicShader::setProperty>("setProperty")
        .method<&BasicShader::getProperty>("getProperty")
        .method<&BasicShader::tweenProperty>("tweenProperty", {1.0, core::Value()})
        .method<&BasicShader::enable>("enable")
        .method<&BasicShader::disable>("disable")
        .method<&BasicShader::setTimeScale>("setTimeScale")
        .method<&BasicShader::combine>("combine");
}

}  // namespace plindex

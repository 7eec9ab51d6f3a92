/*
 * Wraps a GL program made from a list of stage sources. The constructor compiles and attaches each
 * stage in turn and then links; failures are logged rather than thrown, so an object exists even
 * when its program is unusable. Location lookups and bind() rely on a successful link.
 */
#include "engine/graphics/shaders/Shader.h"

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "platform/gl/GLPass.h"

namespace plindex {

namespace gl = platform::gl;

Shader::Shader(const std::vector<Source>& sources) {
    program = int(gl::createProgram());
    for (const Source& s : sources) {
        int shader = compile(s.src, int(s.fragment ? gl::FRAGMENT_SHADER : gl::VERTEX_SHADER));
        // One failed stage ends construction before linking, and later sources are not compiled;
        // compile() has already logged the reason.
        if (!shader) return;
        gl::attachShader(unsigned(program), unsigned(shader));
    }
    std::string log;
    int validate = 0;
    unsigned error = 0;
    // Without a GL back end a failed link is expected, so nothing is logged.
    if (!gl::available() || gl::linkProgram(unsigned(program), log, validate, error)) return;
    core::log("Shader", 0, log);
    core::log("Shader", 0, "VALIDATE_STATUS: " + std::to_string(validate));
    core::log("Shader", 0, "ERROR: " + std::to_string(error));
}

Shader::~Shader() {
    gl::deleteProgram(unsigned(program));
}

// Returns 0 on failure, which the constructor uses as its stop signal.
int Shader::compile(const std::string& source, int type) {
    std::string log;
    int shader = int(gl::compileShader(source, unsigned(type), log));
    if (!shader && gl::available()) core::log("Shader", 0, log);
    return shader;
}

int Shader::attribute(const std::string& name) {
    return gl::attributeLocation(unsigned(program), name);
}

int Shader::uniform(const std::string& name) {
    return gl::uniformLocation(unsigned(program), name);
}

void Shader::bind() {
    gl::useProgram(unsigned(program));
}

VOSTRIK_REGISTER(Shader, "com.plindex.graphics.shaders.Shader", "") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // An array of records {src, fragment}.
         std::vector<Shader::Source> sources;
         // Entries that are not records are skipped, and a null src becomes empty text. Without an
         // array the source list stays empty.
         if (!a.empty())
             if (auto list = a[0].as<core::Array>())
                 for (const core::Value& v : list->items)
                     if (auto rec = v.as<core::StrMap>())
                         sources.push_back({rec->get("src").isNull() ? "" : rec->get("src").toText(),
                                            rec->get("fragment").toBool()});
         return std::make_shared<Shader>(sources);
     }, 1)
        .field("program", &Shader::program)
        .method<&Shader::compile>("compile")
        .method<&Shader::attribute>("attribute")
        .method<&Shader::uniform>("uniform")
        .method<&Shader::bind>("bind");
}

}  // namespace plindex

#pragma once
#include <string>
#include <vector>

#include "core/Class.h"

namespace plindex {

/// One linked GL program built from stage sources in order. Compile and link failures are only
/// logged: the program then stays unlinked or failed and every location query answers -1.
class Shader : public core::Object {
    VOSTRIK_CLASS(Shader)
    /// One stage: its GLSL text and whether it is the fragment stage.
    struct Source {
        std::string src;
        bool fragment = false;
    };
    explicit Shader(const std::vector<Source>& sources);
    /// Deletes the program (with the GL context current).
    ~Shader() override;

    int program = 0;  ///< the GL program handle

    /// A compiled stage of GL type `type`, or 0 (its log written).
    virtual int compile(const std::string& source, int type);
    virtual int attribute(const std::string& name);
    virtual int uniform(const std::string& name);
    virtual void bind();
};

}  // namespace plindex

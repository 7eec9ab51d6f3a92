// Wraps the GL work of a post-processing pass so that callers hold plain integers instead of GL
// types. A program comes from `compileShader`, `attachShader` and `linkProgram` in that order, and
// the locations looked up afterwards go into a `PassDraw`. The framebuffer name must be stored in
// `PassObjects` before `createTexture` and `createRenderbuffer`, which attach to it. To render,
// `beginTarget` binds and clears the destination, then `drawPass` samples the pass's texture
// through the quad into whatever is bound.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/gl/GLPass.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/display/GLView.h"

namespace platform::gl {

bool available() {
    return GLView::isSupported();
}

namespace {
// A shader's or program's info log as text.
template <class LengthOf, class LogOf>
std::string infoLog(GLuint object, LengthOf lengthOf, LogOf logOf) {
    // GL counts the terminating NUL in this length and reports 0 when there is no log, so the
    // buffer gets at least one byte. The text is then cut at the first NUL.
    GLint len = 0;
    lengthOf(object, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(len > 0 ? len : 1), '\0');
    logOf(object, GLsizei(log.size()), nullptr, log.data());
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}
}  // namespace

unsigned createProgram() {
    return available() ? glCreateProgram() : 0;
}

unsigned compileShader(const std::string& source, unsigned type, std::string& log) {
    if (!available()) return 0;
    // The named string must outlive the `glShaderSource` call below, because `src` points into it.
    std::string text = coreShaderSource(source, type == FRAGMENT_SHADER);
    const char* src = text.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    // The log is written on failure only, and has to be fetched before the shader is deleted.
    log = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
}

void attachShader(unsigned program, unsigned shader) {
    if (!available()) return;
    glAttachShader(program, shader);
    // An attached shader is merely marked for deletion here; GL frees it once the program lets go
    // of it. The caller must not use the shader name again.
    glDeleteShader(shader);
}

bool linkProgram(unsigned program, std::string& log, int& validateStatus, unsigned& error) {
    if (!available()) return false;
    glLinkProgram(program);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The three output arguments keep their old values on success, and also when no GL back end
    // runs, although that case returns false.
    if (ok) return true;
    log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    GLint v = 0;
    glGetProgramiv(program, GL_VALIDATE_STATUS, &v);
    validateStatus = v;
    error = glGetError();
    return false;
}

int attributeLocation(unsigned program, const std::string& name) {
    // GL also answers -1 for a name that is not an active attribute, so -1 covers both cases.
    // `drawPass` skips slots below zero.
    return available() && program ? glGetAttribLocation(program, name.c_str()) : -1;
}

int uniformLocation(unsigned program, const std::string& name) {
    return available() && program ? glGetUniformLocation(program, name.c_str()) : -1;
}

void useProgram(unsigned program) {
    if (available()) glUseProgram(program);
}

void deleteProgram(unsigned program) {
    if (available() && program) glDeleteProgram(program);
}

unsigned createFramebuffer() {
    if (!available()) return 0;
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    return fb;
}

void createTexture(PassObjects& p, int w, int h) {
    // The size is recorded even without GL, so the bookkeeping in `p` stays the same either way.
    p.width = w, p.height = h;
    if (!available()) return;
    GLint oldFb = 0;
    // The framebuffer bound by the caller is remembered and bound again at the end, so a pass can
    // be resized in the middle of other drawing. The 2D texture binding is not kept: it ends at 0.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFb);
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    if (p.texture) glDeleteTextures(1, &p.texture);
    glGenTextures(1, &p.texture);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's default minifying filter expects mipmaps. With level 0 alone the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, p.texture, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFb));
}

void createRenderbuffer(PassObjects& p, int w, int h) {
    p.depthWidth = w, p.depthHeight = h;
    if (!available()) return;
    GLint oldFb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFb);
    glBindFramebuffer(GL_FRAMEBUFFER, p.framebuffer);
    // The old buffer is deleted while the pass's framebuffer is bound, which also detaches it
    // there before the new one takes its place.
    if (p.renderbuffer) glDeleteRenderbuffers(1, &p.renderbuffer);
    glGenRenderbuffers(1, &p.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, p.renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, p.renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFb));
}

unsigned framebufferStatus(unsigned framebuffer) {
    // Without GL the answer is "complete", so a caller's completeness check passes instead of
    // reporting an error.
    if (!available()) return FRAMEBUFFER_COMPLETE;
    GLint oldFb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFb);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFb));
    return status;
}

void createQuad(PassObjects& p, const std::vector<float>& vertices) {
    if (!available()) return;
    // Expects both names in `p` to be 0, since they are overwritten. The vertex layout is not set
    // here because the slots depend on the program; `drawPass` sets it for each draw.
    glGenVertexArrays(1, &p.vertexArray);
    glGenBuffers(1, &p.buffer);
    glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void release(PassObjects& p) {
    if (available()) {
        if (p.texture) glDeleteTextures(1, &p.texture);
        if (p.renderbuffer) glDeleteRenderbuffers(1, &p.renderbuffer);
        if (p.framebuffer) glDeleteFramebuffers(1, &p.framebuffer);
        if (p.buffer) glDeleteBuffers(1, &p.buffer);
        if (p.vertexArray) glDeleteVertexArrays(1, &p.vertexArray);
    }
    // Resetting the whole struct clears the names and sizes, so a second release finds nothing to
    // delete.
    p = PassObjects();
}

void beginTarget(unsigned framebuffer, int w, int h) {
    if (!available()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The viewport does not limit the clear below, which reaches past w x h in a larger
    // framebuffer.
    glViewport(0, 0, w, h);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

unsigned drawPass(const PassObjects& p, const PassDraw& d) {
    if (!available()) return 0;
    // Old error flags are drained first, so that the error returned below belongs to this draw.
    while (glGetError() != GL_NO_ERROR) {
    }
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glUseProgram(d.program);
    glBindVertexArray(p.vertexArray);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // A sampler object left on unit 0, such as those `GLRenderer::draw` binds, would override the
    // filter and wrap set in `createTexture`.
    glBindSampler(0, 0);
    glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    if (d.vertexSlot >= 0) {
        glEnableVertexAttribArray(GLuint(d.vertexSlot));
        // A vertex is four floats, so the stride is 16 bytes: x and y at offset 0, u and v at
        // offset 8.
        glVertexAttribPointer(GLuint(d.vertexSlot), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
    }
    if (d.texCoordSlot >= 0) {
        glEnableVertexAttribArray(GLuint(d.texCoordSlot));
        glVertexAttribPointer(GLuint(d.texCoordSlot), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(8));
    }
    // Uniform calls act on the program in use, so they must follow `glUseProgram`. Sampler value 0
    // means texture unit 0, where the texture was bound.
    if (d.imageUniform >= 0) glUniform1i(d.imageUniform, 0);
    if (d.timeUniform >= 0) glUniform1f(d.timeUniform, d.time);
    if (d.resolutionUniform >= 0) glUniform2f(d.resolutionUniform, d.resolution[0], d.resolution[1]);
    if (d.resolutionUsUniform >= 0) glUniform2f(d.resolutionUsUniform, d.resolutionUs[0], d.resolutionUs[1]);
    for (const auto& [loc, v] : d.uniforms) glUniform1f(loc, v);
    // Six vertices make two triangles, so the quad's buffer must hold at least 24 floats.
    glDrawArrays(GL_TRIANGLES, 0, 6);
    // Read before the clean-up. Blending, scissor and depth test stay off afterwards; program,
    // vertex array, buffer and texture go back to 0.
    GLenum error = glGetError();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (d.vertexSlot >= 0) glDisableVertexAttribArray(GLuint(d.vertexSlot));
    if (d.texCoordSlot >= 0) glDisableVertexAttribArray(GLuint(d.texCoordSlot));
    glBindVertexArray(0);
    glUseProgram(0);
    return error;
}

unsigned getError() {
    return available() ? glGetError() : 0;
}

}  // namespace platform::gl

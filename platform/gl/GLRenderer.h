#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class BitmapData;
class RenderList;
struct DrawBatch;

/// Draws render lists with OpenGL 3.3 core: one shader, one streamed vertex buffer, textures
/// uploaded from bitmap data when first drawn and again after they change. The blend modes that
/// GL's blending cannot express (difference, overlay, hard light) are drawn by a second shader
/// that reads what lies below from a copy of the target. Needs a current context; GL failures
/// are thrown as `core::ScriptError` texts that carry GL's message.
class GLRenderer {
public:
    GLRenderer();
    ~GLRenderer();
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    /// Draws a list into whatever framebuffer is bound, `width` x `height` pixels.
    void draw(const RenderList& list, int width, int height);
    /// Draws a list over an image (cleared first when the list asks for it) through a
    /// framebuffer object and reads the pixels back.
    void drawInto(const RenderList& list, BitmapData& target);
    /// Reads `width` x `height` pixels of the bound framebuffer into an opaque image.
    std::shared_ptr<BitmapData> readPixels(int width, int height);
    /// Waits until GL has carried out everything issued so far.
    void finish();
    /// Textures held for live bitmap data.
    size_t textureCount() const { return textures_.size(); }

private:
    struct Texture {
        unsigned id = 0;
        uint64_t version = 0;
        int w = 0, h = 0;
        std::weak_ptr<BitmapData> owner;
    };
    /// Where batches go: the caller's framebuffer, or an image's texture (a list's section).
    struct Surface {
        unsigned framebuffer = 0, texture = 0;
        int width = 0, height = 0;
        float listWidth = 1, listHeight = 1;
        bool opaque = true;  ///< drawn as an opaque image (the window, an image without alpha)
    };
    unsigned textureFor(const std::shared_ptr<BitmapData>& b);
    void aim(const Surface& s);
    bool beginTarget(const std::shared_ptr<BitmapData>& image);
    void endTarget();
    void bindState();
    void purge();
    void drawOverCopy(const RenderList& list, const DrawBatch& b, const Surface& into);
    void drawRunOverCopy(const RenderList& list, uint32_t first, uint32_t count, const Surface& into,
                         const int* scissor);

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    unsigned samplers_[4] = {0, 0, 0, 0};
    int sizeLoc_ = -1, flipLoc_ = -1;
    /// The shader of the blend modes that read the target, its uniforms and the copy it reads.
    unsigned copyProgram_ = 0, copyTexture_ = 0;
    int copySizeLoc_ = -1, copyFlipLoc_ = -1, copyOriginLoc_ = -1, copyModeLoc_ = -1, copyOpaqueLoc_ = -1;
    int copyWidth_ = 0, copyHeight_ = 0;
    bool baseOpaque_ = true;  ///< whether the caller's framebuffer holds an opaque image
    unsigned targetFb_ = 0;
    std::vector<Surface> surfaces_;  ///< the caller's framebuffer, then the open sections
    bool reportedTarget_ = false;
    size_t vboCapacity_ = 0;
    std::unordered_map<uint64_t, Texture> textures_;
    std::vector<uint32_t> staging_;  ///< premultiplied pixels on their way to a texture
    unsigned reportedViewErrors_ = 0;
    int maxTexture_ = 4096;
    bool reportedOversize_ = false;
};

/// Compiles and links a GLSL program from vertex and fragment text; throws a
/// `core::ScriptError` carrying GL's info log on failure. Text without a `#version` line is
/// taken as ES 2.0 shading language (attribute, varying, texture2D, gl_FragColor) and compiled
/// under the 3.30 core language. Needs a current context.
unsigned compileGLProgram(const std::string& vertex, const std::string& fragment);

/// Throws a `core::ScriptError` "GL error in <what>: <GL's error name>" when GL has an error flagged.
void checkGL(const char* what);

}  // namespace platform

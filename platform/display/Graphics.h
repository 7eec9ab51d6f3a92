#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Class.h"
#include "platform/display/RenderList.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace core {
class Value;
}

namespace platform {

class BitmapData;
class Tilesheet;

/// What a bitmap or gradient fill or a tile batch carries beside its command.
struct GraphicsPayload {
    Matrix matrix;                       ///< fill matrix
    std::shared_ptr<BitmapData> bitmap;  ///< bitmap fill image, or the gradient's colour ramp
    std::shared_ptr<Tilesheet> sheet;    ///< tiles
    std::vector<double> data;            ///< tile records
};

/// One recorded drawing command of a `Graphics`.
struct GraphicsCommand {
    enum class Type : unsigned char {
        LineStyle,
        BeginFill,
        BeginGradientFill,
        BeginBitmapFill,
        EndFill,
        MoveTo,
        LineTo,
        DrawRect,
        DrawRoundRect,
        DrawCircle,
        DrawEllipse,
        DrawTiles,
    };
    explicit GraphicsCommand(Type t) : type(t) {}
    Type type;
    bool flag = false;    ///< bitmap fill: repeat; tiles: smoothing; gradient: radial
    bool smooth = false;  ///< bitmap fill smoothing
    int flags = 0;        ///< tile flags
    uint32_t color = 0;   ///< 0xRRGGBB
    double alpha = 1;
    double p[6] = {0, 0, 0, 0, 0, 0};          ///< coordinates and sizes, by command
    std::shared_ptr<GraphicsPayload> payload;  ///< only for image and gradient fills and tiles
};

/// The kinds of gradient fill.
enum class GradientType : unsigned char { Linear, Radial };

/// Vector graphics as a recorded command list, turned into triangles when first drawn after
/// a change.
class Graphics : public core::Object {
    VOSTRIK_CLASS(Graphics)
    Graphics() = default;
    ~Graphics() override;

    void clear();
    /// Strokes following lines and shapes; thickness in pixels (0: one-pixel hairline),
    /// negative thickness switches stroking off.
    void lineStyle(double thickness = -1, uint32_t color = 0, double alpha = 1);
    /// A solid fill: colour 0xRRGGBB (higher bits ignored) and alpha 0 to 1.
    void beginFill(uint32_t color, double alpha = 1);
    /// A gradient fill: colours 0xRRGGBB, alphas 0 to 1 and ratios 0 to 255, one each per stop;
    /// the matrix maps the gradient box (-819.2 to 819.2) into the shape's coordinates.
    void beginGradientFill(GradientType type, const std::vector<uint32_t>& colors,
                           const std::vector<double>& alphas, const std::vector<double>& ratios,
                           const Matrix& matrix);
    /// A fill with an image; the matrix maps image pixels into the shape's coordinates.
    void beginBitmapFill(const std::shared_ptr<BitmapData>& bitmap, const Matrix* matrix = nullptr,
                         bool repeat = true, bool smooth = false);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void drawRect(double x, double y, double w, double h);
    /// A rectangle with rounded corners; ellipseWidth/Height are the corner ellipse's diameters.
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       double ellipseHeight = -1);
    void drawCircle(double x, double y, double radius);
    void drawEllipse(double x, double y, double w, double h);
    /// Records one tile-sheet batch (see `Tilesheet::drawTiles`).
    void drawTiles(const std::shared_ptr<Tilesheet>& sheet, const double* data, size_t count, bool smooth,
                   int flags);
    /// The same from a script's array of numbers (each read as its number).
    void drawTiles(const std::shared_ptr<Tilesheet>& sheet, const core::Value* data, size_t count, bool smooth,
                   int flags);

    const std::vector<GraphicsCommand>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

    /// A run of local triangles with one drawing state.
    struct Run {
        std::shared_ptr<BitmapData> texture;
        BlendMode blend = BlendMode::Normal;
        bool smooth = false;
        bool repeat = false;
        uint32_t first = 0, count = 0;
    };
    /// The triangles of the commands in the object's own coordinates (rebuilt after a change).
    const std::vector<Vertex>& vertices() const;
    const std::vector<Run>& runs() const;
    /// The bounds of everything drawn; false when nothing is.
    bool bounds(Rectangle& out) const;
    /// True when a point in local coordinates lies inside a drawn triangle.
    bool hit(double lx, double ly) const;
    /// Appends the graphics to a frame under a world transform and alpha.
    void render(RenderBuilder& out, const Matrix& world, double alpha, BlendMode objectBlend) const;

private:
    GraphicsCommand& add(GraphicsCommand::Type t);
    /// A payload for a new command, reusing one that `clear` let go when there is one.
    std::shared_ptr<GraphicsPayload>& newPayload(GraphicsCommand& c);
    /// A new tile-sheet batch of `sheet`: its numbers, for the caller to fill.
    std::vector<double>& tileBatch(const std::shared_ptr<Tilesheet>& sheet, bool smooth, int flags);
    void tessellate() const;
    std::vector<GraphicsCommand> commands_;
    /// Payloads of cleared commands that nobody else held, emptied, with their storage kept:
    /// graphics redrawn every frame (sheet animations) then record without allocating.
    std::vector<std::shared_ptr<GraphicsPayload>> spare_;
    mutable std::vector<Vertex> verts_;
    mutable std::vector<Run> runs_;
    mutable Rectangle bounds_;
    mutable bool hasBounds_ = false;
    mutable bool dirty_ = false;
};

}  // namespace platform

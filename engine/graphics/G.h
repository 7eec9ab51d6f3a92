#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Class.h"
#include "core/PruneSchedule.h"
#include "core/Shared.h"
#include "core/Value.h"
#include "engine/graphics/fonts/TextRecords.h"

namespace platform {
class BitmapData;
class Graphics;
class Matrix;
class Point;
class Rectangle;
class Sprite;
class Tilesheet;
}  // namespace platform

namespace plindex {

class Actor;
class Font;

/// The immediate drawing context handed to when-drawing listeners: where to draw (vector
/// graphics for shapes and text, a canvas sprite for images), an origin and a drawing scale, and
/// the pen, fill, opacity and font. Arguments are game pixels relative to the origin; the origin
/// is in target pixels (game pixels times the scale).
class G : public core::Object {
    VOSTRIK_CLASS(G)
    G();
    ~G() override;

    core::Ref<Font> defaultFont;
    core::Ref<platform::Graphics> graphics;  ///< receives lines, shapes, pixels and text
    core::Ref<platform::Sprite> canvas;      ///< its graphics receive images
    double x = 0, y = 0;                     ///< the origin, target pixels
    double scaleX = 1, scaleY = 1;           ///< game pixels to target pixels
    double alpha = 1.0;                      ///< 0 to 1
    std::string blendMode = "normal";        ///< kept for scripts; no operation applies it
    int strokeSize = 0;                      ///< outline thickness, target pixels; 0 draws none
    int fillColor = 0;                       ///< 0xRRGGBB
    int strokeColor = 0;                     ///< 0xRRGGBB
    core::Ref<Font> font;
    core::Value fontData;
    core::Ref<platform::Matrix> mtx;
    core::Ref<platform::Rectangle> rect, rect2;
    core::Ref<platform::Point> point, point2;
    /// The tile record of `drawImage`; shared with scripts, which read and write it by name.
    core::ArrayOf<double> data;
    bool drawPoly = false;  ///< the open polygon is outlined (true) or filled (false)
    int pointCounter = 0;
    double firstX = 0, firstY = 0;
    bool drawActor = false;
    core::Ref<Actor> actor;
    /// The glyph records of the last `drawString`; scripts read them by name as one shared array.
    TextRecords drawData;
    static inline core::Value fontCache;
    /// Told of every `drawString` call (its context, text and game-pixel arguments) before it
    /// draws; null by default. Test harnesses record the game's texts through it.
    static inline std::function<void(const G& g, const std::string& text, double px, double py)> onDrawString;

    /// Pen none, opacity 1, black fill and pen, the default font.
    virtual void resetGraphicsSettings();
    virtual void setFont(core::Ref<Font> f);
    virtual void resetFont();
    /// Applies the camera offsets (actor drawing, not HUD) and the pen.
    virtual void startGraphics();
    /// Takes the camera offsets off again and the pen away.
    virtual void endGraphics();
    virtual void translate(double dx, double dy);
    /// Absolute in a scene draw; relative to the actor in an actor draw.
    virtual void moveTo(double px, double py);
    virtual void translateToScreen();
    /// The origin on the actor's top-left corner.
    virtual void translateToActor(core::Ref<Actor> a);
    virtual void drawString(const std::string& text, double px, double py);
    virtual void drawLine(double x1, double y1, double x2, double y2);
    virtual void fillPixel(double px, double py);
    virtual void drawRect(double px, double py, double w, double h);
    virtual void fillRect(double px, double py, double w, double h);
    /// `arc` is the corner ellipse's size, target pixels (not scaled).
    virtual void drawRoundRect(double px, double py, double w, double h, double arc);
    virtual void fillRoundRect(double px, double py, double w, double h, double arc);
    virtual void drawCircle(double px, double py, double radius);
    virtual void fillCircle(double px, double py, double radius);
    virtual void beginFillPolygon();
    virtual void beginDrawPolygon();
    virtual void addPointToPolygon(double px, double py);
    virtual void endDrawingPolygon();
    /// The image at its own size, turned by `angle` radians about its top-left corner.
    virtual void drawImage(core::Ref<platform::BitmapData> image, double px, double py, double angle = 0);
    virtual int toARGB(int rgb, int newAlpha) const;

private:
    bool cameraApplies() const;
    void beginPolygon(bool outline);
    template <class F>
    void shape(bool filled, F&& draw);
    /// Tile sheets of the images drawn lately, so an image drawn every frame reuses its sheet.
    std::unordered_map<const platform::BitmapData*, core::Ref<platform::Tilesheet>> sheets_;
    core::PruneSchedule sheetsSchedule_{32};
};

}  // namespace plindex

#pragma once
#include <string>
#include <vector>

#include "engine/graphics/fonts/TextRecords.h"
#include "platform/display/Sprite.h"

namespace plindex {

class BitmapFont;

/// A block of bitmap-font text: lines broken, wrapped or cut at a field width, aligned, with an
/// optional outline or drop shadow and background, drawn as one tile batch into its `canvas`
/// (the sprite's own graphics unless a script wrote others there). Every property change
/// redraws it at once. Pixels, in the label's coordinates.
class Label : public platform::Sprite {
    VOSTRIK_CLASS(Label)
    /// Without a font the label uses the stored font "default", generating it first.
    explicit Label(core::Ref<BitmapFont> font = nullptr);

    core::Ref<BitmapFont> _font;  ///< null after `destroy`
    std::string _text;
    int _color = 0;  ///< 0xRRGGBB
    bool _useColor = true;
    bool _outline = false;
    int _outlineColor = 0;
    bool _shadow = false;
    int _shadowColor = 0;
    bool _background = false;
    int _backgroundColor = 0xFFFFFF;
    int _alignment = 1;  ///< a `TextAlign` value
    int _padding = 0;
    int _lineSpacing = 0;
    int _letterSpacing = 0;
    double _fontScale = 1.0;
    bool _autoUpperCase = false;
    bool _wordWrap = true;
    bool _fixedWidth = true;
    bool _pendingTextChange = true;
    int _fieldWidth = 1;  ///< at least 1
    bool _multiLine = false;
    double _alpha = 1.0;  ///< 0 to 1
    /// The glyph records of the last redraw; scripts read them by name as one shared array.
    TextRecords _drawData;
    /// Where the text is drawn; never null by name.
    core::Ref<platform::Graphics> canvas;

    /// Stops redrawing: the label keeps its last picture.
    virtual void destroy();
    virtual void update();
    /// Lays out and draws the text.
    virtual void updateBitmapData();
    /// A hook for labels that keep glyph images per colour; nothing here.
    virtual void updateGlyphs(bool text = false, bool shadow = false, bool outline = false) {}

    const std::string& get_text() const { return _text; }
    /// "\n" written as backslash and n breaks the line. Returns the stored text.
    std::string set_text(const std::string& text);
    core::Ref<BitmapFont> set_font(core::Ref<BitmapFont> font);
    int set_color(int color);
    bool set_useColor(bool on);
    bool set_outline(bool on);
    int set_outlineColor(int color);
    bool set_shadow(bool on);
    int set_shadowColor(int color);
    bool set_background(bool on);
    int set_backgroundColor(int color);
    int set_padding(int pixels);
    int set_alignment(int align);
    bool set_multiLine(bool on);
    bool set_wordWrap(bool on);
    bool set_fixedWidth(bool on);
    /// Stores |value|; returns the argument.
    int set_lineSpacing(int value);
    /// Stores |value|; returns the stored value.
    int set_letterSpacing(int value);
    /// Stores |value|; returns the argument.
    double set_fontScale(double value);
    bool set_autoUpperCase(bool on);
    /// Width raised to at least 1; returns it.
    int setWidth(int width);
    void setAlpha(double alpha);
    double getAlpha() const { return _alpha; }

    /// The size of the last layout (the background's rectangle), pixels.
    int layoutWidth() const { return layoutWidth_; }
    int layoutHeight() const { return layoutHeight_; }
    /// The lines of the last layout.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    void redraw();
    int widthOf(const std::string& s) const;
    std::vector<std::string> lines_;
    int layoutWidth_ = 0, layoutHeight_ = 0;
};

}  // namespace plindex

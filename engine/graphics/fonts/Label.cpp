/*
 * Breaks a text into lines and draws them through a `BitmapFont` into the label's own graphics.
 * Most setters store a changed value, mark the layout as pending and run it at once, so each
 * change costs a complete layout. That layout first fills `lines_`, then works out the size, then
 * collects background, outline, shadow and text in drawing order. After `destroy` there is no font
 * and the layout does nothing. Scripts can use the setters, or write the underscored fields, which
 * does not redraw.
 */
#include "engine/graphics/fonts/Label.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/Registry.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/DefaultFontGenerator.h"
#include "engine/graphics/fonts/TextAlign.h"
#include "engine/io/DataParse.h"
#include "engine/utils/Utf8.h"
#include "platform/display/Graphics.h"

namespace plindex {

namespace {
/// A layout number as whole pixels, within the int range (NaN is 0).
int pixels(double v) {
    // NaN is the one value that differs from itself. It has to be caught before the clamp, which
    // would let it through to a cast with no defined result.
    if (!(v == v)) return 0;
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}
/// The size of a spacing a script gave; the smallest int counts as the largest.
int magnitude(int v) {
    // The positive counterpart of the smallest int does not fit an int, so `abs` must not see it.
    return v == INT_MIN ? INT_MAX : std::abs(v);
}

std::string upper(std::string s) {
    // Only ASCII letters change. The bytes of longer UTF-8 sequences lie outside this range and
    // stay intact.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    return s;
}

// The text without its final character (a whole UTF-8 sequence).
std::string withoutLast(const std::string& s) {
    return s.substr(0, utf8::lastStart(s));
}

}  // namespace

Label::Label(core::Ref<BitmapFont> font) : _font(std::move(font)), canvas(graphicsRef()) {
    // Without a font the stored default is used, and it is generated the first time it is found
    // missing.
    if (!_font) {
        _font = BitmapFont::fetch("default");
        if (!_font) {
            DefaultFontGenerator::generateAndStoreDefaultFont();
            _font = BitmapFont::fetch("default");
        }
    }
    // Forces the first layout, so the size and the drawing are valid even while the text is empty.
    _pendingTextChange = true;
    update();
}

void Label::destroy() {
    _font = nullptr;
}

void Label::update() {
    if (_pendingTextChange) updateBitmapData();
}

void Label::redraw() {
    // `update` does nothing unless this is set first.
    _pendingTextChange = true;
    update();
}

int Label::widthOf(const std::string& s) const {
    // Needs a font; `updateBitmapData` checks for one before it measures anything.
    return _font->getTextWidth(s, _letterSpacing, _fontScale);
}

void Label::updateBitmapData() {
    // Leaves the pending mark set, so a later `update` can do the work once there is a font.
    if (!_font || !canvas) return;
    // The field width is the least width of the label; longer lines only raise it.
    int w0 = _fieldWidth;
    int fontHeight = _font->getFontHeight();
    lines_.clear();
    std::vector<std::string> rows = DataParse::split(_text, "\n");
    // A single-line label keeps the first row and drops everything after the first line break.
    if (!_multiLine) rows.resize(1);
    for (const std::string& row : rows) {
        // Without a fixed width a row is never broken, and the widest one sets the label's width.
        if (!_fixedWidth) {
            lines_.push_back(row);
            w0 = std::max(w0, widthOf(row));
            continue;
        }
        std::vector<std::string> words = DataParse::split(row, " ");
        // The loop below reads `words[0]` at once, so an empty list has to be handled here as an
        // empty line.
        if (words.empty()) {
            lines_.emplace_back();
            continue;
        }
        // `j` is the next word to place and `c` the line so far, with a space after each word
        // placed.
        size_t j = 0;
        std::string c;
        for (;;) {
            bool changed = false;
            std::string w = words[j];
            // The trailing space counts in the test. With advances of 6, no spacing and a field of
            // 40, "ab cde " measures 42, so "cde" does not join "ab".
            std::string t = c + w + " ";
            if (widthOf(t) > _fieldWidth) {
                if (_wordWrap) {
                    // A word that does not fit alone is dropped.
                    if (c.empty())
                        words.erase(words.begin());
                    else
                        lines_.push_back(withoutLast(c));
                    c.clear();
                    // Words already on the finished line are removed and the one that did not fit
                    // starts the next. With "ab", "cde", "f" and `j` = 1, "ab" becomes a line and
                    // "cde", "f" remain. A single-line label drops the rest instead.
                    if (_multiLine)
                        words.erase(words.begin(), words.begin() + std::ptrdiff_t(j));
                    else
                        words.clear();
                    j = 0;
                    changed = true;
                } else {
                    int before = widthOf(c);
                    // Steps by whole UTF-8 sequences, so a character is never cut in the middle of
                    // its bytes.
                    for (size_t i = 0; i < w.size(); i += utf8::lengthAt(w, i)) {
                        std::string next = c + w.substr(i, utf8::lengthAt(w, i));
                        if (widthOf(next) > _fieldWidth) {
                            lines_.push_back(withoutLast(c));
                            c.clear();
                            // Moving past the last word ends the row here; the remaining words do
                            // not go to another line.
                            j = words.size();
                            changed = true;
                            break;
                        }
                        c = std::move(next);
                    }
                    // Characters that add no width would make the same pass again forever:
                    // the row ends with what was placed.
                    if (!changed && widthOf(c) == before) {
                        lines_.push_back(withoutLast(c));
                        c.clear();
                        j = words.size();
                        changed = true;
                    }
                }
            } else {
                // The word is accepted together with its space; `withoutLast` takes that space off
                // again when the line is stored.
                c = std::move(t);
                ++j;
            }
            if (j >= words.size()) {
                // `changed` means this pass has already dealt with `c`, by storing it or by
                // dropping a word, so storing it here would add a stray empty line.
                if (!changed) {
                    lines_.push_back(withoutLast(c));
                    w0 = std::max(w0, widthOf(lines_.back()));
                }
                break;
            }
        }
    }

    // The layout is worked out in doubles (paddings, spacings, widths and the scale are any
    // numbers a script wrote) and held within the int range where it is handed on.
    const int n = int(lines_.size());
    // With `w0` = 100, padding 3 and an outline the width is 100 + 6 + 2 = 108. Two lines of font
    // height 8 at scale 2 with line spacing 4 give 32 + 2 + 6 + 4 = 44 for the height.
    const double width = double(w0) + 2.0 * _padding + (_outline ? 2 : 0);
    double hb = _fontScale * n * fontHeight + (_shadow ? 1 : 0) + (_outline ? 2 : 0);
    // Keeps the content at least one pixel high, for instance when the scale is 0.
    if (hb < 1) hb = 1;
    const double height = std::floor(hb + 2.0 * _padding) + (n >= 1 ? double(n - 1) * _lineSpacing : 0.0);
    layoutWidth_ = pixels(width);
    layoutHeight_ = pixels(height);

    platform::Graphics& canvas = *this->canvas;
    canvas.clear();
    // Drawn before the glyphs so that it lies behind them, with the same alpha as the text.
    if (_background) {
        canvas.beginFill(uint32_t(_backgroundColor), _alpha);
        canvas.drawRect(0, 0, layoutWidth_, layoutHeight_);
        canvas.endFill();
    }
    // The records of all lines gather in this one list until `finish`, so a single `drawText` call
    // draws the whole label.
    std::vector<double>& records = _drawData.rewrite();
    // The scaled font height is cut to whole pixels before the spacing is added: 9 at scale 1.5
    // with spacing 2 gives 13 + 2 = 15, so the third line starts at 30.
    const double lineStep = std::floor(_fontScale * fontHeight) + _lineSpacing;
    for (int i = 0; i < n; ++i) {
        const std::string& s = lines_[size_t(i)];
        const double top = lineStep * i;
        double dx = 0, dy = 0;
        if (_alignment == TextAlign::CENTER) {
            double f = _fixedWidth ? _fieldWidth : layoutWidth_;
            dx = std::floor((f - widthOf(s)) * 0.5);
        } else if (_alignment == TextAlign::RIGHT) {
            // The left padding is added again when drawing, so without a fixed width both paddings
            // come off here. With layout width 106, padding 3 and a line of 40, `dx` is 60 and the
            // line runs from 63 to 103.
            dx = _fixedWidth ? double(_fieldWidth) - widthOf(s) : double(layoutWidth_) - widthOf(s) - 2.0 * _padding;
        }
        if (_outline) {
            // Nine copies of the line, shifted by 0 to 2 pixels each way, form the outline. They
            // come first in the list so that the text covers their middle.
            for (int oy = 0; oy <= 2; ++oy)
                for (int ox = 0; ox <= 2; ++ox)
                    _font->render(records, s, _outlineColor, _alpha, pixels(_padding + dx + ox),
                                  pixels(_padding + top + oy), _letterSpacing, _fontScale);
            // Moves the text to the centre of the nine copies, which leaves one pixel of outline
            // on each side.
            dx += 1;
            dy = 1;
        }
        // One pixel right of and below the text, and placed before it in the list so that the text
        // lies on top.
        if (_shadow)
            _font->render(records, s, _shadowColor, _alpha, pixels(_padding + dx + 1),
                          pixels(_padding + top + dy + 1), _letterSpacing, _fontScale);
        // Only the text itself follows `_useColor`. Outline and shadow use the default and are
        // always coloured.
        _font->render(records, s, _color, _alpha, pixels(_padding + dx), pixels(_padding + top + dy),
                      _letterSpacing, _fontScale, 0, _useColor);
    }
    _drawData.finish();
    _font->drawText(canvas, records);
    _pendingTextChange = false;
}

std::string Label::set_text(const std::string& text) {
    std::string t;
    t.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash followed by "n" becomes one line break, which the layout later splits at.
        // Any other backslash stays as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            t += '\n';
            ++i;
        } else {
            t += text[i];
        }
    }
    // An unchanged text returns before any layout work.
    if (t == _text) return _text;
    _text = _autoUpperCase ? upper(t) : t;
    redraw();
    return _text;
}

core::Ref<BitmapFont> Label::set_font(core::Ref<BitmapFont> font) {
    // Compares the references only: new glyphs loaded into the same font do not cause a redraw
    // here. The parameter is copied and not moved, since it is also the return value.
    if (font != _font) {
        _font = font;
        updateGlyphs(true, _shadow, _outline);
        redraw();
    }
    return font;
}

int Label::set_color(int color) {
    if (color != _color) {
        _color = color;
        updateGlyphs(true, false, false);
        redraw();
    }
    return color;
}

bool Label::set_useColor(bool on) {
    if (on != _useColor) {
        _useColor = on;
        updateGlyphs(true, false, false);
        redraw();
    }
    return on;
}

bool Label::set_outline(bool on) {
    if (on != _outline) {
        _outline = on;
        // The setters keep outline and shadow exclusive: a change to either one, on or off, clears
        // the other.
        _shadow = false;
        updateGlyphs(false, false, true);
        redraw();
    }
    return on;
}

int Label::set_outlineColor(int color) {
    if (color != _outlineColor) {
        _outlineColor = color;
        updateGlyphs(false, false, _outline);
        redraw();
    }
    return color;
}

bool Label::set_shadow(bool on) {
    if (on != _shadow) {
        _shadow = on;
        // The counterpart of the rule in `set_outline`.
        _outline = false;
        updateGlyphs(false, on, false);
        redraw();
    }
    return on;
}

int Label::set_shadowColor(int color) {
    if (color != _shadowColor) {
        _shadowColor = color;
        updateGlyphs(false, _shadow, false);
        redraw();
    }
    return color;
}

namespace {
// Stores a changed value and redraws; the setters without further duties share it.
template <class T>
T setAndRedraw(T& field, T value, Label& l, bool redraw = true) {
    // `field` is a member of `l`, so it must be stored before `update` lays the label out from its
    // fields. With `redraw` false the value is kept for the next layout and nothing is marked as
    // pending.
    if (value != field) {
        field = value;
        if (redraw) {
            l._pendingTextChange = true;
            l.update();
        }
    }
    return value;
}
}  // namespace

bool Label::set_background(bool on) { return setAndRedraw(_background, on, *this); }
// The colour shows only while the background is on, so otherwise it is stored without a redraw.
int Label::set_backgroundColor(int color) { return setAndRedraw(_backgroundColor, color, *this, _background); }
int Label::set_padding(int pixels) { return setAndRedraw(_padding, pixels, *this); }
int Label::set_alignment(int align) { return setAndRedraw(_alignment, align, *this); }
bool Label::set_multiLine(bool on) { return setAndRedraw(_multiLine, on, *this); }
bool Label::set_wordWrap(bool on) { return setAndRedraw(_wordWrap, on, *this); }
bool Label::set_fixedWidth(bool on) { return setAndRedraw(_fixedWidth, on, *this); }
void Label::setAlpha(double alpha) { setAndRedraw(_alpha, alpha, *this); }

int Label::setWidth(int width) {
    // Widths below 1 become 1, and the corrected value is what the caller gets back.
    return setAndRedraw(_fieldWidth, std::max(1, width), *this);
}

int Label::set_lineSpacing(int value) {
    if (value != _lineSpacing) {
        // The sign is dropped: -4 is stored as 4, while the caller still gets -4 back.
        _lineSpacing = magnitude(value);
        redraw();
    }
    return value;
}

int Label::set_letterSpacing(int value) {
    setAndRedraw(_letterSpacing, magnitude(value), *this);
    // Unlike `set_lineSpacing` this returns the stored size, so -3 gives 3.
    return _letterSpacing;
}

double Label::set_fontScale(double value) {
    // The sign is ignored, so going from 2 to -2 changes nothing and causes no redraw.
    if (std::fabs(value) != _fontScale) {
        _fontScale = std::fabs(value);
        updateGlyphs(true, _shadow, _outline);
        redraw();
    }
    return value;
}

bool Label::set_autoUpperCase(bool on) {
    if (on != _autoUpperCase) {
        _autoUpperCase = on;
        // The flag is already set here, but the text is converted first so that `set_text` sees a
        // difference and redraws. Switching the option off leaves the stored text in capitals.
        if (on) set_text(upper(_text));
    }
    return on;
}

namespace {
// A property whose getter reads a field and whose setter is the label's own.
template <class F, class R, class A>
void prop(core::ClassBuilder<Label>& c, const char* name, F Label::*field, R (Label::*setter)(A)) {
    // Reading takes the field directly, while writing converts the script's value to the setter's
    // parameter type and runs the setter with all its checks.
    c.custom(
        name, [field](Label& l) { return core::ConvOf<F>::to(l.*field); },
        [setter](Label& l, const core::Value& v) { (l.*setter)(core::ConvOf<A>::from(v)); });
}
}  // namespace

namespace {
/// A property's getter by name: the stored field behind it.
template <auto Field>
auto stored(Label& l) {
    // The field is a template argument, so each one yields a function of its own that can be
    // registered as a method. It returns a copy.
    return l.*Field;
}
}  // namespace

VOSTRIK_REGISTER(Label, "com.plindex.graphics.fonts.Label", "platform.display.Sprite") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
        // The font argument is optional; without it the constructor falls back on the default
        // font.
        return std::make_shared<Label>(a.empty() ? nullptr : a[0].as<BitmapFont>());
    }, 1);
    // Writing one of these underscored fields skips the setters: no limits are applied and nothing
    // is redrawn until a layout runs.
    c.field("_font", &Label::_font)
        .field("_text", &Label::_text)
        .field("_color", &Label::_color)
        .field("_useColor", &Label::_useColor)
        .field("_outline", &Label::_outline)
        .field("_outlineColor", &Label::_outlineColor)
        .field("_shadow", &Label::_shadow)
        .field("_shadowColor", &Label::_shadowColor)
        .field("_background", &Label::_background)
        .field("_backgroundColor", &Label::_backgroundColor)
        .field("_alignment", &Label::_alignment)
        .field("_padding", &Label::_padding)
        .field("_lineSpacing", &Label::_lineSpacing)
        .field("_letterSpacing", &Label::_letterSpacing)
        .field("_fontScale", &Label::_fontScale)
        .field("_autoUpperCase", &Label::_autoUpperCase)
        .field("_wordWrap", &Label::_wordWrap)
        .field("_fixedWidth", &Label::_fixedWidth)
        .field("_pendingTextChange", &Label::_pendingTextChange)
        .field("_fieldWidth", &Label::_fieldWidth)
        .field("_multiLine", &Label::_multiLine)
        .field("_alpha", &Label::_alpha)
        .custom(
            "_drawData", [](Label& l) { return core::Value(l._drawData.shared()); },
            [](Label& l, const core::Value& v) { l._drawData.assign(v); })
        .field("canvas", &Label::canvas)
        .methodOf<&stored<&Label::_background>>("get_background")
        .methodOf<&stored<&Label::_backgroundColor>>("get_backgroundColor")
        .methodOf<&stored<&Label::_shadow>>("get_shadow")
        .methodOf<&stored<&Label::_shadowColor>>("get_shadowColor")
        .methodOf<&stored<&Label::_padding>>("get_padding")
        .methodOf<&stored<&Label::_color>>("get_color")
        .methodOf<&stored<&Label::_useColor>>("get_useColor")
        .methodOf<&stored<&Label::_alignment>>("get_alignment")
        .methodOf<&stored<&Label::_multiLine>>("get_multiLine")
        .methodOf<&stored<&Label::_outline>>("get_outline")
        .methodOf<&stored<&Label::_outlineColor>>("get_outlineColor")
        .methodOf<&stored<&Label::_font>>("get_font")
        .methodOf<&stored<&Label::_lineSpacing>>("get_lineSpacing")
        .methodOf<&stored<&Label::_fontScale>>("get_fontScale")
        .methodOf<&stored<&Label::_letterSpacing>>("get_letterSpacing")
        .methodOf<&stored<&Label::_autoUpperCase>>("get_autoUpperCase")
        .methodOf<&stored<&Label::_wordWrap>>("get_wordWrap")
        .methodOf<&stored<&Label::_fixedWidth>>("get_fixedWidth")
        .method<&Label::destroy>("destroy")
        .method<&Label::update>("update")
        .method<&Label::updateBitmapData>("updateBitmapData")
        .method<&Label::updateGlyphs>("updateGlyphs")
        .method<&Label::get_text>("get_text")
        .method<&Label::set_text>("set_text")
        .method<&Label::set_font>("set_font")
        .method<&Label::set_color>("set_color")
        .method<&Label::set_useColor>("set_useColor")
        .method<&Label::set_outline>("set_outline")
        .method<&Label::set_outlineColor>("set_outlineColor")
        .method<&Label::set_shadow>("set_shadow")
        .method<&Label::set_shadowColor>("set_shadowColor")
        .method<&Label::set_background>("set_background")
        .method<&Label::set_backgroundColor>("set_backgroundColor")
        .method<&Label::set_padding>("set_padding")
        .method<&Label::set_alignment>("set_alignment")
        .method<&Label::set_multiLine>("set_multiLine")
        .method<&Label::set_wordWrap>("set_wordWrap")
        .method<&Label::set_fixedWidth>("set_fixedWidth")
        .method<&Label::set_lineSpacing>("set_lineSpacing")
        .method<&Label::set_letterSpacing>("set_letterSpacing")
        .method<&Label::set_fontScale>("set_fontScale")
        .method<&Label::set_autoUpperCase>("set_autoUpperCase")
        .method<&Label::setWidth>("setWidth")
        .method<&Label::setAlpha>("setAlpha")
        .method<&Label::getAlpha>("getAlpha");
    // The plain names go through the setters, so writing `text` lays the label out again, while
    // writing `_text` only stores.
    prop(c, "text", &Label::_text, &Label::set_text);
    prop(c, "font", &Label::_font, &Label::set_font);
    prop(c, "color", &Label::_color, &Label::set_color);
    prop(c, "useColor", &Label::_useColor, &Label::set_useColor);
    prop(c, "outline", &Label::_outline, &Label::set_outline);
    prop(c, "outlineColor", &Label::_outlineColor, &Label::set_outlineColor);
    prop(c, "shadow", &Label::_shadow, &Label::set_shadow);
    prop(c, "shadowColor", &Label::_shadowColor, &Label::set_shadowColor);
    prop(c, "background", &Label::_background, &Label::set_background);
    prop(c, "backgroundColor", &Label::_backgroundColor, &Label::set_backgroundColor);
    prop(c, "padding", &Label::_padding, &Label::set_padding);
    prop(c, "alignment", &Label::_alignment, &Label::set_alignment);
    prop(c, "multiLine", &Label::_multiLine, &Label::set_multiLine);
    prop(c, "wordWrap", &Label::_wordWrap, &Label::set_wordWrap);
    prop(c, "fixedWidth", &Label::_fixedWidth, &Label::set_fixedWidth);
    prop(c, "lineSpacing", &Label::_lineSpacing, &Label::set_lineSpacing);
    prop(c, "letterSpacing", &Label::_letterSpacing, &Label::set_letterSpacing);
    prop(c, "fontScale", &Label::_fontScale, &Label::set_fontScale);
    prop(c, "autoUpperCase", &Label::_autoUpperCase, &Label::set_autoUpperCase);
}

}  // namespace plindex

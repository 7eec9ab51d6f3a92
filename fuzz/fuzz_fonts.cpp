// Fuzz target: the two font readers (AngelCode descriptions and glyph boxes cut out of an image)
// and text laid out with what they produce. Bad input may give an empty font, never a crash, an
// out-of-bounds read or a layout that does not end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/graphics/fonts/Label.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlError.h"

namespace {

void exercise(const core::Ref<plindex::BitmapFont>& font, std::string_view text, uint8_t knobs) {
    std::string t(text.substr(0, 200));
    std::vector<double> data;
    font->render(data, t, 0xFFFFFF, 1, 0, 0, knobs & 3, 1 + (knobs >> 6));
    (void)font->getTextWidth(t, knobs & 7, 0.5 + (knobs >> 5));
    (void)font->containsCharacter(t.substr(0, 2));
    plindex::Label label(font);
    label.set_wordWrap(knobs & 1);
    label.set_multiLine(knobs & 2);
    label.set_fixedWidth(!(knobs & 4));
    label.set_outline(knobs & 8);
    label.setWidth(knobs >> 3);
    label.set_text(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    uint8_t mode = data[0], knobs = data[1];
    std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
    auto font = std::make_shared<plindex::BitmapFont>();
    if (mode & 1) {
        // Glyph boxes: a small image painted from the input with four colours, then the letters.
        int w = 1 + rest[0] % 48, h = 1 + rest[1] % 24;
        rest.remove_prefix(2);
        auto img = std::make_shared<platform::BitmapData>(w, h, true, 0xFF888888u);
        static const uint32_t palette[] = {0xFF888888u, 0xFFFFFFFFu, 0u, 0x80888888u};
        size_t n = std::min(rest.size(), size_t(w) * size_t(h) / 4 + 1);
        for (size_t i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) {
                size_t p = i * 4 + size_t(k);
                if (p < size_t(w) * size_t(h))
                    img->setPixel32(int(p % size_t(w)), int(p / size_t(w)),
                                    palette[(uint8_t(rest[i]) >> (2 * k)) & 3]);
            }
        rest.remove_prefix(n);
        font->loadPixelizer(img, std::string(rest.substr(0, 64)));
        exercise(font, rest, knobs);
        return 0;
    }
    // An AngelCode description; the text after a zero byte (or the description itself) is laid out.
    size_t cut = rest.find('\0');
    std::string_view xml = rest.substr(0, cut);
    std::string_view text = cut == std::string_view::npos ? xml : rest.substr(cut + 1);
    try {
        auto root = platform::XmlDocument::parse(xml, "fuzz.fnt").firstElement();
        font->loadAngelCode(std::make_shared<platform::BitmapData>(32, 32), root);
    } catch (const platform::XmlError&) {
        return 0;
    }
    exercise(font, text, knobs);
    return 0;
}

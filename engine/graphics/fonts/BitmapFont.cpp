#include "engine/graphics/fonts/BitmapFont.h"

#include <algorithm>

#include "engine/io/DataParse.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

core::Ref<BitmapFont> BitmapFont::loadAngelCode(std::shared_ptr<platform::BitmapData> img,
                                                const platform::XmlElement& xml) {
    image = std::move(img);
    glyphs.clear();
    if (auto common = xml.findChild("common")) {
        lineHeight = DataParse::toInt(common.attOr("lineHeight", "0"));
        base = DataParse::toInt(common.attOr("base", "0"));
    }
    if (auto chars = xml.findChild("chars")) {
        for (auto& c : chars.children("char")) {
            Glyph g;
            g.x = DataParse::toInt(c.attOr("x", "0"));
            g.y = DataParse::toInt(c.attOr("y", "0"));
            g.width = std::max(0, DataParse::toInt(c.attOr("width", "0")));
            g.height = std::max(0, DataParse::toInt(c.attOr("height", "0")));
            g.xoffset = DataParse::toInt(c.attOr("xoffset", "0"));
            g.yoffset = DataParse::toInt(c.attOr("yoffset", "0"));
            g.xadvance = DataParse::toInt(c.attOr("xadvance", "0"));
            glyphs[DataParse::toInt(c.att("id"))] = g;
        }
    }
    return std::static_pointer_cast<BitmapFont>(shared_from_this());
}

int BitmapFont::getFontHeight() const {
    int h = 0;
    for (auto& [id, g] : glyphs) h = std::max(h, g.height);
    return h;
}

VOSTRIK_REGISTER(BitmapFont, "com.plindex.graphics.fonts.BitmapFont", "") {
    c.constructor<>()
        .field("lineHeight", &BitmapFont::lineHeight)
        .field("base", &BitmapFont::base)
        .method<&BitmapFont::getFontHeight>("getFontHeight");
}

}  // namespace plindex

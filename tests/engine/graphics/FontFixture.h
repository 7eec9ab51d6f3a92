#pragma once
#include <memory>
#include <string>

#include "engine/graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"
#include "platform/xml/XmlDocument.h"

namespace graphicstest {

/// A font read from AngelCode text over a blank 64 x 64 image.
inline core::Ref<plindex::BitmapFont> angelCode(const std::string& xml) {
    auto root = platform::XmlDocument::parse(xml, "test.fnt").firstElement();
    return std::make_shared<plindex::BitmapFont>()->loadAngelCode(
        std::make_shared<platform::BitmapData>(64, 64), root);
}

/// Glyphs A (advance 5), B (6), blank (3) and W (10), all 8 pixels high.
inline core::Ref<plindex::BitmapFont> smallFont() {
    return angelCode(R"(<font><chars count="4">
        <char id="65" x="0" y="0" width="5" height="8" xoffset="0" yoffset="0" xadvance="5"/>
        <char id="66" x="5" y="0" width="6" height="8" xoffset="0" yoffset="0" xadvance="6"/>
        <char id="32" x="11" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="3"/>
        <char id="87" x="20" y="0" width="10" height="8" xoffset="0" yoffset="0" xadvance="10"/>
    </chars></font>)");
}

}  // namespace graphicstest

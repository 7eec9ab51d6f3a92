/*
 * Turns one element into one of four background types, chosen by element name and then by scroll
 * speed. Since `accepts` admits only "background", the colour and gradient branches serve callers
 * that use `read` directly. Those two types receive just packed colours, while the image types
 * also receive ID, atlas, name, frame durations and the repeat flag.
 */
#include "engine/io/BackgroundReader.h"

#include <cstdint>

#include "core/Registry.h"
#include "engine/io/DataParse.h"
#include "engine/models/background/ColorBackground.h"
#include "engine/models/background/GradientBackground.h"
#include "engine/models/background/ImageBackground.h"
#include "engine/models/background/ScrollingBackground.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

namespace {

/// 0xFF alpha over the three channels; channels above 255 spill into the next one up.
int packOpaque(int r, int g, int b) {
    // The casts keep the shift by 24 out of signed overflow. As an int the result is negative:
    // (255, 0, 0) packs to 0xFFFF0000, which is -65536.
    return int(uint32_t(0xFF) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
}

}  // namespace

core::Ref<Resource> BackgroundReader::read(int ID, int atlasID, const std::string& type,
                                           const std::string& name, const platform::XmlElement& xml) {
    if (type == "color-bg") {
        int r = DataParse::toInt(xml.att("red")), g = DataParse::toInt(xml.att("green")),
            b = DataParse::toInt(xml.att("blue"));
        // A single -1 channel is enough for transparency. The test must precede packing, where -1
        // would set every bit.
        if (r == -1 || g == -1 || b == -1)
            return std::make_shared<ColorBackground>(ColorBackground::TRANSPARENT);
        return std::make_shared<ColorBackground>(packOpaque(r, g, b));
    }
    if (type == "grad-bg") {
        int r1 = DataParse::toInt(xml.att("r1")), g1 = DataParse::toInt(xml.att("g1")),
            b1 = DataParse::toInt(xml.att("b1"));
        int r2 = DataParse::toInt(xml.att("r2")), g2 = DataParse::toInt(xml.att("g2")),
            b2 = DataParse::toInt(xml.att("b2"));
        return std::make_shared<GradientBackground>(packOpaque(r1, g1, b1), packOpaque(r2, g2, b2));
    }
    double dx = DataParse::toFloat(xml.att("dx"));
    double dy = DataParse::toFloat(xml.att("dy"));
    double xpf = DataParse::toFloat(xml.att("xpf"));
    double ypf = DataParse::toFloat(xml.att("ypf"));
    int numFrames = DataParse::toInt(xml.att("numframes"));
    std::vector<int> durations;
    // numFrames only decides whether durations are read; the vector gets one entry per
    // comma-separated piece. Without a positive count it stays empty.
    if (numFrames > 0) {
        auto pieces = DataParse::split(xml.att("durations"), ",");
        checkFrameCount(xml, xml.name() + " " + std::to_string(ID), "lists", int64_t(pieces.size()));
        for (auto& d : pieces) durations.push_back(DataParse::toInt(d));
    }
    bool repeats = DataParse::toBoolean(xml.att("repeats"));
    // Movement on one axis is enough: dx = 0 with dy = -1.5 gives a scrolling background.
    if (dx != 0 || dy != 0)
        return std::make_shared<ScrollingBackground>(ID, atlasID, name, std::move(durations), xpf, ypf,
                                                     repeats, dx, dy);
    return std::make_shared<ImageBackground>(ID, atlasID, name, std::move(durations), xpf, ypf, repeats);
}

VOSTRIK_REGISTER(BackgroundReader, "com.plindex.io.BackgroundReader", "com.plindex.io.AbstractReader") {
    c.constructor<>().method<&BackgroundReader::accepts>("accepts");
}

}  // namespace plindex

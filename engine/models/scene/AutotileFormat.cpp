#include "engine/models/scene/AutotileFormat.h"

#include <map>

#include "core/Array.h"
#include "engine/models/scene/Autotile.h"
#include "engine/models/scene/Corners.h"

namespace plindex {

AutotileFormat::AutotileFormat(std::string name, int id, int tilesAcross, int tilesDown,
                               std::vector<core::Ref<Corners>> corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
    corners.resize(256);
    std::map<const Corners*, int> seen;  // by identity; the null entry is one shared variant
    int n = 0;
    animIndex.resize(256);
    for (int v = 0; v < 256; ++v) {
        auto it = seen.find(corners[size_t(v)].get());
        if (it != seen.end()) {
            animIndex[size_t(v)] = it->second;
        } else {
            animIndex[size_t(v)] = n;
            seen.emplace(corners[size_t(v)].get(), n);
            ++n;
        }
    }
    defaultAnimationIndex = animIndex[255];
    autotileArrayLength = n;
    animCorners.resize(size_t(n));
    for (int v = 0; v < 256; ++v) animCorners[size_t(animIndex[size_t(v)])] = corners[size_t(v)];
}

std::string Corners::toString() const {
    auto t = [](const core::Ref<platform::Point>& p) { return p ? p->toString() : std::string("null"); };
    return "TL: " + t(tl) + ", TR: " + t(tr) + ", BL: " + t(bl) + ", BR: " + t(br);
}

VOSTRIK_REGISTER(AutotileFormat, "com.plindex.models.scene.AutotileFormat", "") {
    c.field("autotileArrayLength", &AutotileFormat::autotileArrayLength)
        .field("defaultAnimationIndex", &AutotileFormat::defaultAnimationIndex)
        .field("name", &AutotileFormat::name)
        .field("id", &AutotileFormat::id)
        .field("tilesAcross", &AutotileFormat::tilesAcross)
        .field("tilesDown", &AutotileFormat::tilesDown)
        .custom(
            "animIndex",
            [](AutotileFormat& f) {
                auto a = core::Array::make();
                for (int i : f.animIndex) a->push(i);
                return core::Value(a);
            },
            nullptr)
        .custom(
            "animCorners",
            [](AutotileFormat& f) {
                auto a = core::Array::make();
                for (auto& c : f.animCorners) a->push(core::Value(c));
                return core::Value(a);
            },
            nullptr);
}

VOSTRIK_REGISTER(Corners, "com.plindex.models.scene.Corners", "") {
    c.constructor<core::Ref<platform::Point>, core::Ref<platform::Point>, core::Ref<platform::Point>,
                  core::Ref<platform::Point>>()
        .field("tl", &Corners::tl)
        .field("tr", &Corners::tr)
        .field("bl", &Corners::bl)
        .field("br", &Corners::br);
}

VOSTRIK_REGISTER(Autotile, "com.plindex.models.scene.Autotile", "") {
    static int noData = Autotile::NO_AUTOTILE_DATA, tl = Autotile::CORNER_TL, tr = Autotile::CORNER_TR,
               br = Autotile::CORNER_BR, bl = Autotile::CORNER_BL, l = Autotile::SIDE_L, t = Autotile::SIDE_T,
               r = Autotile::SIDE_R, b = Autotile::SIDE_B;
    c.staticField("NO_AUTOTILE_DATA", &noData, false)
        .staticField("CORNER_TL", &tl, false)
        .staticField("CORNER_TR", &tr, false)
        .staticField("CORNER_BR", &br, false)
        .staticField("CORNER_BL", &bl, false)
        .staticField("SIDE_L", &l, false)
        .staticField("SIDE_T", &t, false)
        .staticField("SIDE_R", &r, false)
        .staticField("SIDE_B", &b, false);
}

}  // namespace plindex

#include "engine/models/scene/Autotile.h"
#include "core/Registry.h"

namespace plindex {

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

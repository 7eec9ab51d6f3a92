/*
 * Publishes the neighbour flags by name; each flag is a separate bit, so a cell's flags add up
 * without clashing, as in CORNER_TL + SIDE_T = 1 + 32 = 33.
 */
#include "engine/models/scene/Autotile.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(Autotile, "com.plindex.models.scene.Autotile", "") {
    c.constant("NO_AUTOTILE_DATA", Autotile::NO_AUTOTILE_DATA)
        .constant("CORNER_TL", Autotile::CORNER_TL)
        .constant("CORNER_TR", Autotile::CORNER_TR)
        .constant("CORNER_BR", Autotile::CORNER_BR)
        .constant("CORNER_BL", Autotile::CORNER_BL)
        .constant("SIDE_L", Autotile::SIDE_L)
        .constant("SIDE_T", Autotile::SIDE_T)
        .constant("SIDE_R", Autotile::SIDE_R)
        .constant("SIDE_B", Autotile::SIDE_B);
}

}  // namespace plindex

/*
 * Registers the alignment constants for scripts by the address of each static, so a script's
 * access reaches the same ints.
 */
#include "engine/graphics/fonts/TextAlign.h"
#include "core/Registry.h"

namespace plindex {

VOSTRIK_REGISTER(TextAlign, "com.plindex.graphics.fonts.TextAlign", "") {
    c.constructor<>()
        .staticField("LEFT", &TextAlign::LEFT)
        .staticField("RIGHT", &TextAlign::RIGHT)
        .staticField("CENTER", &TextAlign::CENTER);
}

}  // namespace plindex

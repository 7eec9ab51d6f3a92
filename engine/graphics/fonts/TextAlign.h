#pragma once
#include "core/Class.h"

namespace plindex {

/// Horizontal alignment of label lines.
class TextAlign : public core::Object {
    VOSTRIK_CLASS(TextAlign)
    TextAlign() = default;
    static inline int LEFT = 1;
    static inline int RIGHT = 2;
    static inline int CENTER = 3;
};

}  // namespace plindex

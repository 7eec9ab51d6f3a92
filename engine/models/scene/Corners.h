#pragma once
#include "core/Class.h"
#include "platform/geom/Point.h"

namespace plindex {

/// Where the four quarter pieces of one autotile variant are cut from, in half-tile units.
class Corners : public core::Object {
    VOSTRIK_CLASS(Corners)
    Corners(core::Ref<platform::Point> tl, core::Ref<platform::Point> tr, core::Ref<platform::Point> bl,
            core::Ref<platform::Point> br)
        : tl(std::move(tl)), tr(std::move(tr)), bl(std::move(bl)), br(std::move(br)) {}
    core::Ref<platform::Point> tl, tr, bl, br;
    std::string toString() const override;
};

}  // namespace plindex

#pragma once
#include "core/Class.h"

namespace platform {

/// Volume and pan applied to a playing sound. Volume is a factor (1 full); pan runs from -1
/// (left only) through 0 (centre) to 1 (right only).
class SoundTransform : public core::Object {
    VOSTRIK_CLASS(SoundTransform)
    SoundTransform() = default;
    SoundTransform(double volume, double pan) : volume(volume), pan(pan) {}
    std::string toString() const override;

    double volume = 1;
    double pan = 0;
};

}  // namespace platform

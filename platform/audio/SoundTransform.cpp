/*
 * Formats the volume and pan pair as text and registers the class with a two-number constructor
 * and both values as named fields.
 */
#include "platform/audio/SoundTransform.h"
#include "core/Registry.h"

namespace platform {

std::string SoundTransform::toString() const {
    return "[SoundTransform volume=" + core::numberToText(volume) + " pan=" + core::numberToText(pan) + "]";
}

VOSTRIK_REGISTER(SoundTransform, "platform.audio.SoundTransform", "") {
    c.constructor<double, double>()
        .field("volume", &SoundTransform::volume)
        .field("pan", &SoundTransform::pan);
}

}  // namespace platform

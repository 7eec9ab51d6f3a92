#pragma once
#include <string>
#include <vector>

#include "TextTree.h"

namespace contentc {

/// The sample rate of generated sounds.
inline constexpr int kSoundRate = 22050;

/// Synthesises the sound of a "sound" or "music" element from its "@" attributes: a waveform
/// (@wave square, triangle, sine, saw or noise; default sine), either a note sequence (@notes
/// "C4:0.25 E4:0.25 ...", name and octave with an optional "#", a colon and seconds; "-" rests)
/// or one tone (@freq in Hz gliding by @sweep Hz over @seconds), an exponential fade per note
/// (@decay, per second) and, with @bass true, a bass line an octave below each note's root.
/// Bad notes throw a ContentError naming the element.
std::vector<float> synthesizeSound(const Node& n);

}  // namespace contentc

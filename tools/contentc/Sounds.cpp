// Generated sound effects and music loops: short synthesised tones, sweeps, noise bursts and
// note sequences.
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contentc {

namespace {

// One full turn in radians, which maps a phase of 0 to 1 onto a whole sine period.
constexpr double kTau = 6.28318530717958647692;

/// Frequency of a note name such as "A4", "C#5" or "Eb3"; throws on anything else.
double noteFrequency(const Node& n, const std::string& note) {
    // Indexed by letter from A, but each value counts semitones above C, because the octave digit
    // changes at C and not at A.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw ContentError(n.where() + ": bad note \"" + note + "\"");
    int s = semis[note[0] - 'A'];
    size_t i = 1;
    // The accidental may push s outside 0 to 11: "Cb4" gives -1 and lands on the pitch of B3,
    // since the formula below only adds semitones and octaves.
    if (note[i] == '#') ++s, ++i;
    else if (note[i] == 'b') --s, ++i;
    // The length test runs first, so "C#" with no digit is refused before note[i] is read, and
    // anything after the single octave digit is refused too.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i])))
        throw ContentError(n.where() + ": bad note \"" + note + "\"");
    int octave = note[i] - '0';
    // Equal temperament around A4 = 440 Hz. "C5" has s = 0 and octave 5, so the exponent is 1 -
    // 9/12 = 0.25 and the result about 523.25 Hz.
    return 440.0 * std::pow(2.0, (octave - 4) + (s - 9) / 12.0);
}

// One oscillator. Its phase and noise state carry over from call to call, so the waveform
// continues across notes without a jump in phase.
struct Voice {
    std::string wave;
    uint32_t noise = 22222;
    double phase = 0;
    double sample(double freq) {
        phase += freq / kSoundRate;
        // Keeps phase in [0, 1), also when a downward sweep makes the frequency negative.
        phase -= std::floor(phase);
        if (wave == "square") return phase < 0.5 ? 0.6 : -0.6;
        if (wave == "triangle") return 4 * std::abs(phase - 0.5) - 1;
        if (wave == "saw") return (2 * phase - 1) * 0.7;
        if (wave == "noise") {
            // Noise whose colour follows the frequency: a new random level each period step.
            if (phase < freq / kSoundRate) noise = noise * 1103515245u + 12345u;
            // The 15 bits taken give 0 to 32767, scaled to -1 to 1 and then to 0.7. The fixed seed
            // makes the noise repeat exactly on each run.
            return (double((noise >> 16) & 0x7FFF) / 16383.5 - 1.0) * 0.7;
        }
        return std::sin(kTau * phase);
    }
};

}  // namespace

std::vector<float> synthesizeSound(const Node& n) {
    const std::string wave = n.get("@wave", "sine");
    // Checked here because Voice::sample plays any name it does not recognise as a sine.
    if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "saw" && wave != "noise")
        throw ContentError(n.where() + ": unknown @wave \"" + wave + "\"");
    const double decay = n.num("@decay", 0);
    const bool bass = n.get("@bass", "false") == "true";
    struct Note {
        double freq, sweep, seconds;
    };
    std::vector<Note> notes;
    if (n.has("@notes")) {
        std::string text = n.at("@notes"), word;
        // Runs one step past the end so that the last word is handled like one followed by a
        // space.
        for (size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != ' ') {
                word += text[i];
                continue;
            }
            if (word.empty()) continue;
            auto colon = word.find(':');
            if (colon == std::string::npos) throw ContentError(n.where() + ": note \"" + word + "\" needs :seconds");
            double seconds = std::strtod(word.c_str() + colon + 1, nullptr);
            // Written as a negated range so that NaN fails as well; text that is no number reads
            // as 0 and is refused.
            if (!(seconds > 0 && seconds < 10)) throw ContentError(n.where() + ": bad length in \"" + word + "\"");
            std::string name = word.substr(0, colon);
            notes.push_back({name == "-" ? 0 : noteFrequency(n, name), 0, seconds});
            word.clear();
        }
    } else {
        notes.push_back({n.num("@freq", 440), n.num("@sweep", 0), n.num("@seconds", 0.25)});
    }
    // Both voices outlive the note loop, which is what keeps their phase continuous. The bass is a
    // triangle whatever @wave says.
    Voice lead{wave}, low{"triangle"};
    std::vector<float> out;
    for (const Note& note : notes) {
        const long count = long(note.seconds * kSoundRate);
        for (long i = 0; i < count; ++i) {
            const double t = double(i) / kSoundRate;
            // A 5 ms rise and a 10 ms fall bring each note to near silence at both ends, which
            // avoids clicks where notes meet.
            double env = std::min(1.0, std::min(t / 0.005, (note.seconds - t) / 0.01));
            env = std::max(0.0, env) * std::exp(-decay * t);
            double v = 0;
            if (note.freq > 0) {
                // The glide is linear in Hz: @freq 440 with @sweep -220 is at 330 halfway through.
                v = 0.45 * lead.sample(note.freq + note.sweep * t / note.seconds);
                if (bass) v += 0.3 * low.sample(note.freq / 2);
            }
            out.push_back(float(std::clamp(v * env, -1.0, 1.0)));
        }
    }
    // Reached when @notes holds only spaces or @seconds is shorter than one sample.
    if (out.empty()) throw ContentError(n.where() + ": the sound has no samples");
    return out;
}

}  // namespace contentc

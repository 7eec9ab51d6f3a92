/*
 * Produces the samples of one playback. `mixInto` moves a fractional source position along, asks
 * `frameAt` for the two neighbouring frames and adds their blend to the output. `frameAt` reads
 * decoded samples directly, or a window of recently decoded frames for a stream. When it returns
 * false at the current position the pass is over, and `restartPass` decides whether another
 * follows.
 */
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioVoice::setTransform(double volume, double pan) {
    if (!std::isfinite(volume) || volume < 0) volume = 0;
    if (!std::isfinite(pan)) pan = 0;
    pan = std::clamp(pan, -1.0, 1.0);
    // Panning only lowers the opposite side: volume 0.8 with pan 0.25 gives 0.6 left and 0.8
    // right.
    gainL = float(volume * (pan > 0 ? 1 - pan : 1));
    gainR = float(volume * (pan < 0 ? 1 + pan : 1));
}

bool AudioVoice::frameAt(int64_t i, float& l, float& r) {
    if (i < 0 || i >= frames) return false;
    if (pcm) {
        l = (*pcm)[size_t(2 * i)];
        r = (*pcm)[size_t(2 * i + 1)];
        return true;
    }
    if (!stream || streamFailed) return false;
    int64_t have = int64_t(window.size() / 2);
    if (i < windowStart || i > windowStart + have + 4096) {  // a new pass, or a jump ahead
        if (!stream->seek(i)) {
            streamFailed = true;
            return false;
        }
        window.clear();
        windowStart = i;
        have = 0;
    }
    while (i >= windowStart + have) {
        // Keep the frame before i (for interpolation), drop the rest, decode the next piece.
        int64_t keepFrom = std::max(windowStart, i - 1);
        window.erase(window.begin(), window.begin() + size_t(2 * (keepFrom - windowStart)));
        windowStart = keepFrom;
        size_t old = window.size();
        constexpr int kPiece = 4096;
        window.resize(old + 2 * kPiece);
        int got = stream->read(window.data() + old, kPiece);
        // Cuts the buffer back to what was really decoded, so the window's size stays a true frame
        // count.
        window.resize(old + size_t(2 * got));
        have = int64_t(window.size() / 2);
        if (got == 0) {
            // Lowering `frames` also makes later passes end here and caps the reported position.
            frames = windowStart + have;  // the stream ended early
            return false;
        }
    }
    l = window[size_t(2 * (i - windowStart))];
    r = window[size_t(2 * (i - windowStart) + 1)];
    return true;
}

bool AudioVoice::restartPass() {
    // The count includes the current pass, so 3 allows two restarts.
    if (--passesLeft <= 0) return false;
    pos = double(startFrame);
    return true;
}

void AudioVoice::mixInto(float* out, int n, int outRate) {
    if (done || stopped) return;
    // Source frames per output frame: 22050 into 44100 gives 0.5, so each source frame spans two
    // output frames.
    const double step = double(rate) / double(outRate);
    int k = 0;
    // Recomputed per call, so a pass begun in an earlier buffer still counts as played.
    bool playedThisPass = pos > double(startFrame);
    while (k < n) {
        int64_t i = int64_t(pos);
        float l0, r0;
        if (!frameAt(i, l0, r0)) {
            // End of a pass. A pass that played nothing cannot loop (bad start or broken stream).
            if (!playedThisPass || !restartPass()) {
                done = true;
                return;
            }
            playedThisPass = false;
            continue;
        }
        float l1 = l0, r1 = r0;
        // On failure `frameAt` leaves its outputs alone, so the last frame blends with itself.
        frameAt(i + 1, l1, r1);
        // At position 10.25 this is 0.25: three quarters of frame 10 and one quarter of frame 11.
        float f = float(pos - double(i));
        out[2 * k] += gainL * (l0 + (l1 - l0) * f);
        out[2 * k + 1] += gainR * (r0 + (r1 - r0) * f);
        pos += step;
        playedThisPass = true;
        ++k;
    }
}

}  // namespace platform

// Fuzz target: Ogg Vorbis decoding. Any input must either be refused with a thrown text or decode
// within the frame counts asked for, also after a seek; a clip made from it is refused (with a log
// line) or holds exactly the samples of its length.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/VorbisDecoder.h"

namespace {

// Enough to reach every kind of packet without spending the run on long outputs.
constexpr int64_t kMaxFrames = 1 << 18;

int64_t decodeSome(platform::VorbisDecoder& dec) {
    std::vector<float> buf(2 * 4096);
    int64_t total = 0;
    while (total < kMaxFrames) {
        int n = dec.read(buf.data(), 4096);
        if (n < 0 || n > 4096) __builtin_trap();
        if (n == 0) break;
        total += n;
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    try {
        platform::VorbisDecoder dec(bytes, "fuzz.ogg");
        if (dec.rate() < 1000 || dec.frames() < 0) __builtin_trap();
        decodeSome(dec);
        if (dec.seek(dec.frames() / 2)) decodeSome(dec);
    } catch (const core::ScriptError&) {
    }
    core::LogCapture quiet;
    if (size < 64 * 1024) {
        auto clip = platform::AudioClip::fromBytes(*bytes, "fuzz.ogg");
        if (clip) {
            const auto& pcm = *clip->samples();
            if (clip->frames() <= 0 || pcm.size() != size_t(2 * clip->frames())) __builtin_trap();
        } else if (quiet.lines().empty()) {
            __builtin_trap();
        }
    }
    return 0;
}

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SoundTransform.h"
#include "platform/audio/VorbisDecoder.h"

namespace platform {

namespace {

// Longer decoded sounds belong in a stream: refuse rather than fill memory (20 min of stereo).
constexpr int64_t kMaxDecodedFrames = int64_t(20) * 60 * 48000;
// Frames reserved per encoded byte before decoding (more than ordinary bit rates give).
constexpr int64_t kReservedFramesPerByte = 32;

/// How Ogg bytes end short of their stream: inside a page, or after a page that does not end the
/// stream; empty when they end with the stream's last page or are not Ogg pages at all.
std::string cutShort(const std::string& b) {
    if (b.empty()) return "the file is empty";
    size_t pos = 0;
    bool ended = false;
    while (pos < b.size()) {
        const size_t left = b.size() - pos;
        if (b.compare(pos, 4, "OggS", 0, std::min<size_t>(left, 4)) != 0) return {};
        size_t length = 27;
        if (left >= 27) {
            const size_t segments = uint8_t(b[pos + 26]);
            length += segments;
            if (left >= length)
                for (size_t i = 0; i < segments; ++i) length += uint8_t(b[pos + 27 + i]);
        }
        if (left < length)
            return "the file is cut short: it ends inside the Ogg page that begins at byte " + std::to_string(pos);
        ended = (uint8_t(b[pos + 5]) & 0x04) != 0;
        pos += length;
    }
    return ended ? std::string() : "the file is cut short: its last Ogg page does not end the stream";
}

/// The decoder's complaint, or what is really wrong when the bytes are cut short.
std::string complaint(const std::string& name, const std::string& bytes, const std::string& decoderSays) {
    const std::string cut = cutShort(bytes);
    return cut.empty() ? decoderSays : name + ": " + cut;
}

std::optional<std::string> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

}  // namespace

core::Ref<AudioClip> AudioClip::fromBytes(std::string bytes, const std::string& name) {
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    try {
        VorbisDecoder dec(shared, name);
        if (dec.frames() > kMaxDecodedFrames)
            throw core::ScriptError(name + ": too long to decode into memory");
        // The length a stream states is only a claim until the audio is there: reserve what
        // the file could plausibly hold and grow with what is really decoded.
        const int64_t claimed = std::max<int64_t>(dec.frames(), 0);
        auto pcm = std::make_shared<std::vector<float>>();
        pcm->reserve(
            size_t(2 * std::min<int64_t>(claimed, int64_t(shared->size()) * kReservedFramesPerByte)));
        int64_t got = 0;
        while (got < claimed) {
            int want = int(std::min<int64_t>(claimed - got, 1 << 16));
            pcm->resize(size_t(2 * (got + want)));
            int n = dec.read(pcm->data() + 2 * got, want);
            got += n;
            if (n == 0) break;
        }
        if (got == 0) throw core::ScriptError(name + ": no audio in the file");
        pcm->resize(size_t(2 * got));
        pcm->shrink_to_fit();
        const std::string cut = cutShort(*shared);
        if (!cut.empty()) core::log("Sound", 4, "Warning: " + name + ": " + cut + "; it plays up to the cut");
        auto clip = std::make_shared<AudioClip>();
        clip->name_ = name;
        clip->rate_ = dec.rate();
        clip->frames_ = got;
        clip->pcm_ = std::move(pcm);
        return clip;
    } catch (const core::ScriptError& e) {
        core::log("Sound", 1, "Could not load sound " + complaint(name, *shared, e.what()));
        return nullptr;
    }
}

core::Ref<AudioClip> AudioClip::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        core::log("Sound", 2, "Could not load sound " + path + ": cannot open the file");
        return nullptr;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    return fromBytes(buf.str(), path);
}

core::Ref<AudioClip> AudioClip::openStream(const std::string& path) {
    try {
        VorbisDecoder dec(path);
        if (dec.frames() <= 0) throw core::ScriptError(path + ": no audio in the file");
        auto clip = std::make_shared<AudioClip>();
        clip->name_ = path;
        clip->path_ = path;
        clip->rate_ = dec.rate();
        clip->frames_ = dec.frames();
        return clip;
    } catch (const core::ScriptError& e) {
        const std::optional<std::string> bytes = fileBytes(path);
        core::log("Sound", 3, "Could not load sound " + (bytes ? complaint(path, *bytes, e.what()) : e.what()));
        return nullptr;
    }
}

core::Ref<AudioChannel> AudioClip::play(double startMs, int loops, core::Ref<SoundTransform> transform) {
    if (closed_) return nullptr;
    return AudioDevice::current().start(std::static_pointer_cast<AudioClip>(shared_from_this()), startMs,
                                        loops, transform);
}

double AudioClip::length() const {
    return double(frames_) * 1000.0 / double(rate_);
}

void AudioClip::close() {
    if (closed_) return;
    closed_ = true;
    AudioDevice::current().stopClip(this);
    pcm_.reset();
}

}  // namespace platform

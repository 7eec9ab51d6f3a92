/*
 * Decodes Ogg Vorbis through vorbisfile, which pulls its bytes through callbacks from either a
 * shared string or an open file. Both constructors set up the source in `State`, open the stream
 * and finish in `init`, which checks the format and picks the stereo gains. After that `read`
 * decodes planar floats and folds them straight into the caller's buffer, and `seek` moves the
 * position that the next `read` starts from.
 */
#include "platform/audio/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

#include "core/ScriptError.h"

namespace platform {

// Its address is the callbacks' source pointer, so it lives on the heap and stays put. `open` is
// set only after a successful open, since vorbisfile cleans up after a failed one itself.
struct VorbisDecoder::State {
    OggVorbis_File vf{};
    bool open = false;
    std::shared_ptr<const std::string> bytes;
    size_t offset = 0;
    FILE* file = nullptr;

    // Also runs when a constructor throws after opening (the decoder's own destructor does not).
    ~State() {
        if (open) ov_clear(&vf);
        if (file) std::fclose(file);
    }
};

namespace {

// Copies what is left when less than `want` remains and returns 0 at the end. `offset` never
// passes the size, so the subtraction for `left` cannot wrap.
size_t memRead(void* ptr, size_t size, size_t n, void* src) {
    auto* s = static_cast<VorbisDecoder::State*>(src);
    size_t want = size * n;
    size_t left = s->bytes->size() - s->offset;
    size_t got = std::min(want, left);
    std::memcpy(ptr, s->bytes->data() + s->offset, got);
    s->offset += got;
    return size ? got / size : 0;
}

// Rejects a target outside the data and leaves `offset` as it was. With 100 bytes, -10 from the
// end gives 90, and +1 from the end gives 101 and fails; 100 itself is allowed and reads as the
// end.
int memSeek(void* src, ogg_int64_t off, int whence) {
    auto* s = static_cast<VorbisDecoder::State*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(s->offset)
                                            : ogg_int64_t(s->bytes->size());
    ogg_int64_t pos = base + off;
    if (pos < 0 || pos > ogg_int64_t(s->bytes->size())) return -1;
    s->offset = size_t(pos);
    return 0;
}

long memTell(void* src) {
    return long(static_cast<VorbisDecoder::State*>(src)->offset);
}

size_t fileRead(void* ptr, size_t size, size_t n, void* src) {
    return std::fread(ptr, size, n, static_cast<VorbisDecoder::State*>(src)->file);
}
int fileSeek(void* src, ogg_int64_t off, int whence) {
    return fseeko(static_cast<VorbisDecoder::State*>(src)->file, off_t(off), whence);
}
long fileTell(void* src) {
    return long(ftello(static_cast<VorbisDecoder::State*>(src)->file));
}

const char* why(int err) {
    switch (err) {
        case OV_ENOTVORBIS:
            return "not Vorbis data";
        case OV_EBADHEADER:
            return "bad Vorbis header";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EREAD:
            return "read error";
        case OV_EFAULT:
            return "decoder fault";
        default:
            return "unreadable OGG data";
    }
}

}  // namespace

VorbisDecoder::VorbisDecoder(std::shared_ptr<const std::string> bytes, const std::string& name)
    : s_(std::make_unique<State>()) {
    s_->bytes = std::move(bytes);
    ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    int err = ov_open_callbacks(s_.get(), &s_->vf, nullptr, 0, cb);
    if (err != 0) throw core::ScriptError(name + ": " + why(err));
    s_->open = true;
    init(name);
}

VorbisDecoder::VorbisDecoder(const std::string& path) : s_(std::make_unique<State>()) {
    s_->file = std::fopen(path.c_str(), "rb");
    if (!s_->file) throw core::ScriptError(path + ": cannot open the file");
    // The close callback is null, so `ov_clear` leaves the file open and `~State` closes it
    // afterwards.
    ov_callbacks cb{fileRead, fileSeek, nullptr, fileTell};
    int err = ov_open_callbacks(s_.get(), &s_->vf, nullptr, 0, cb);
    if (err != 0) throw core::ScriptError(path + ": " + why(err));
    s_->open = true;
    init(path);
}

// Runs after a successful open; a throw from here still frees the stream, because `s_` is already
// built and its destructor runs.
void VorbisDecoder::init(const std::string& name) {
    vorbis_info* vi = ov_info(&s_->vf, 0);
    if (!vi || vi->channels < 1 || vi->rate < 1000 || vi->rate > 384000) {
        throw core::ScriptError(name + ": unsupported Vorbis stream");
    }
    // A chain whose links differ would need resampling or remixing mid-play; refused instead.
    long links = ov_streams(&s_->vf);
    for (long i = 1; i < links; ++i) {
        vorbis_info* link = ov_info(&s_->vf, int(i));
        if (!link || link->rate != vi->rate || link->channels != vi->channels) {
            throw core::ScriptError(name +
                                    ": chained Vorbis stream changes its sample rate or channel count "
                                    "at link " +
                                    std::to_string(i + 1));
        }
    }
    rate_ = int(vi->rate);
    channels_ = vi->channels;
    mix_ = StereoMix::forChannels(channels_);
    ogg_int64_t total = ov_pcm_total(&s_->vf, -1);
    // `ov_pcm_total` returns a negative error for an unseekable stream, so 0 frames can also mean
    // that the length is unknown.
    frames_ = total > 0 ? int64_t(total) : 0;
    // Opening a chain whose first link is a single page leaves the decoder at the second link.
    if (ov_pcm_tell(&s_->vf) != 0 && ov_pcm_seek(&s_->vf, 0) != 0)
        throw core::ScriptError(name + ": cannot read from the start of the stream");
}

VorbisDecoder::~VorbisDecoder() = default;

// Loops because one decode call may return fewer frames than asked for. Returns less than
// `maxFrames` only when the stream ends, fails or changes shape.
int VorbisDecoder::read(float* out, int maxFrames) {
    int done = 0;
    int badPackets = 0;
    while (done < maxFrames) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&s_->vf, &pcm, maxFrames - done, &section);
        // Up to 15 gaps are skipped per call; the 16th falls through to the next test and ends the
        // read with the frames gathered so far.
        if (n == OV_HOLE && ++badPackets < 16) continue;  // a damaged page: skip it
        if (n <= 0) break;
        // An unseekable chain cannot be checked up front: stop where a link changes shape.
        vorbis_info* vi = ov_info(&s_->vf, section);
        // Checked before mixing, since `mix_` reads exactly `channels_` arrays from `pcm`.
        if (!vi || vi->channels != channels_ || vi->rate != rate_) break;
        mix_.apply(pcm, int(n), out + 2 * done);
        done += int(n);
    }
    return done;
}

bool VorbisDecoder::seek(int64_t frame) {
    return ov_pcm_seek(&s_->vf, ogg_int64_t(frame)) == 0;
}

}  // namespace platform

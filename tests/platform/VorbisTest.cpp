/*
 * Builds Ogg Vorbis streams in memory with libvorbis and checks how AudioClip decodes them and
 * what it logs. encodeOgg() makes a whole stream; the tests then pick channels, join streams,
 * restate the length or cut bytes off, and hand the result to fromBytes(), openStream() or both.
 * StereoMix, which folds many channels to two, is checked on its own first and then through
 * decoded surround files. Files go to a temporary folder since openStream() takes a path, and a
 * LogCapture placed before the call collects the messages.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "core/Log.h"
#include "platform/MemoryLimit.h"
#include "platform/TempFolder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/StereoMix.h"

using namespace platform;

namespace {

/// Encodes one Ogg Vorbis stream; `sample(ch, i)` gives channel `ch` of frame `i`.
std::string encodeOgg(int channels, int rate, int frames, const std::function<float(int, int)>& sample,
                      int serial = 1) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::string out;
    ogg_page og;
    auto append = [&] {
        // The page points into memory owned by the stream, which reuses it on a later call, so the
        // bytes are copied at once.
        out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len))
            .append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
    };
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&vd, &vc, &id, &comments, &books);
    // The three headers go first and in this order. Flushing them, rather than waiting for full
    // pages, makes the audio begin on a page of its own, as the format requires and as the page
    // numbers in the cut-file test assume.
    ogg_stream_packetin(&os, &id);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &books);
    while (ogg_stream_flush(&os, &og)) append();
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i) buf[ch][i] = sample(ch, i);
    vorbis_analysis_wrote(&vd, frames);
    // Writing zero frames tells the encoder that the input is over; it then drains its last blocks
    // and marks the final packet as the end of the stream.
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        // No packet is asked for here: with bitrate management the packets come from
        // vorbis_bitrate_flushpacket instead.
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        ogg_packet op;
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og)) append();
        }
    }
    while (ogg_stream_flush(&os, &og)) append();
    // Cleared in reverse order of dependence: the block and the encoder state refer to vi, so it
    // goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

float tone(int i, int rate) {
    return 0.5f * std::sin(float(i) * 440.0f * 6.2831853f / float(rate));
}

/// Energy of the left (0) or right (1) side of interleaved stereo samples.
double energy(const std::vector<float>& pcm, int side) {
    double e = 0;
    for (size_t i = size_t(side); i < pcm.size(); i += 2) e += double(pcm[i]) * pcm[i];
    return e;
}

/// Sets the granule position (the stated length) of an Ogg file's last page; checksum kept valid.
std::string withLastGranule(std::string ogg, int64_t granule) {
    size_t last = 0;
    for (size_t at = 0; at < ogg.size();) {
        last = at;
        // An Ogg page is a 27-byte header, whose last byte counts the segments, one length byte
        // for each, then the segments. Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
        // ogg must consist of whole pages, as nothing here checks for the end.
        size_t segments = uint8_t(ogg[at + 26]), size = 27 + segments;
        for (size_t i = 0; i < segments; ++i) size += uint8_t(ogg[at + 27 + i]);
        at += size;
    }
    // The granule position is eight bytes from offset 6, lowest byte first.
    for (int i = 0; i < 8; ++i) ogg[last + 6 + size_t(i)] = char((granule >> (8 * i)) & 0xFF);
    ogg_page page;
    // header and body point into ogg itself, so the checksum is set in place. It covers the
    // granule bytes just changed; with the old one a reader would reject the page.
    page.header = reinterpret_cast<unsigned char*>(&ogg[last]);
    page.header_len = 27 + uint8_t(ogg[last + 26]);
    page.body = page.header + page.header_len;
    page.body_len = long(ogg.size() - last) - page.header_len;
    ogg_page_checksum_set(&page);
    return ogg;
}

}  // namespace

TEST(StereoMix, FoldsEachChannelToItsSideInVorbisOrder) {
    // L: left only, R: right only, C: both sides alike, -: left out (low frequency, or no order).
    struct Case {
        const char* sides;
    };
    for (Case c : {Case{"C"}, Case{"LR"}, Case{"LCR"}, Case{"LRLR"}, Case{"LCRLR"}, Case{"LCRLR-"},
                   Case{"LCRLRC-"}, Case{"LCRLRLR-"}, Case{"LR--------"}}) {
        int n = int(std::strlen(c.sides));
        StereoMix mix = StereoMix::forChannels(n);
        ASSERT_EQ(mix.channels(), n);
        std::vector<float> ones(size_t(n), 1.0f);
        std::vector<const float*> all;
        for (float& one : ones) all.push_back(&one);
        float out[2];
        mix.apply(all.data(), 1, out);
        EXPECT_LE(out[0], 1.0001f) << c.sides << ": full scale on every channel does not clip";
        EXPECT_LE(out[1], 1.0001f) << c.sides;
        for (int ch = 0; ch < n; ++ch) {
            std::vector<float> in(size_t(n), 0.0f);
            // One channel at a time at full level, the rest silent, so each output is that
            // channel's own gain.
            in[size_t(ch)] = 1.0f;
            std::vector<const float*> planes;
            for (float& s : in) planes.push_back(&s);
            mix.apply(planes.data(), 1, out);
            switch (c.sides[ch]) {
                case 'L':
                    EXPECT_TRUE(out[0] > 0 && out[1] == 0) << c.sides << " channel " << ch;
                    break;
                case 'R':
                    EXPECT_TRUE(out[0] == 0 && out[1] > 0) << c.sides << " channel " << ch;
                    break;
                case 'C':
                    EXPECT_TRUE(out[0] > 0 && out[0] == out[1]) << c.sides << " channel " << ch;
                    break;
                default:
                    EXPECT_TRUE(out[0] == 0 && out[1] == 0) << c.sides << " channel " << ch;
            }
        }
    }
    EXPECT_EQ(StereoMix::forChannels(1).gain(0, 0), 1.0f) << "mono plays at full level on both sides";
    EXPECT_EQ(StereoMix::forChannels(2).gain(1, 1), 1.0f) << "stereo is left as it is";
}

TEST(Vorbis, SurroundFilesKeepTheirRightSide) {
    const int rate = 22050, frames = 2205;
    // Four channels are left out: there channel 2 belongs to the left side, see LRLR above.
    for (int channels : {3, 5, 6, 7, 8}) {
        // A tone on the front right channel only (channel 2 in Vorbis order from 3 channels up).
        std::string ogg =
            encodeOgg(channels, rate, frames, [&](int ch, int i) { return ch == 2 ? tone(i, rate) : 0.f; });
        auto clip = AudioClip::fromBytes(ogg, "surround.ogg");
        ASSERT_TRUE(clip) << channels;
        const std::vector<float>& pcm = *clip->samples();
        // A sine of amplitude 0.5 has a mean square of 0.125, so 2205 frames hold about 276; a
        // limit of 10 leaves room for the mix gain and coding loss.
        EXPECT_GT(energy(pcm, 1), 10.0) << channels << " channels";
        EXPECT_GT(energy(pcm, 1), 100 * energy(pcm, 0)) << channels << " channels";
    }
}

TEST(Vorbis, ChainsMustKeepRateAndChannelsInEveryLink) {
    // frames equals rate, so a link lasts one second and two make the 2000 ms checked below. Each
    // link gets its own serial number so that the streams can be told apart.
    auto link = [](int channels, int rate, int serial) {
        return encodeOgg(
            channels, rate, rate, [rate](int, int i) { return tone(i, rate); }, serial);
    };
    TempFolder dir;
    struct Case {
        std::string ogg;
        bool accepted;
    };
    for (const Case& c : {Case{link(2, 44100, 1) + link(2, 44100, 2), true},
                          Case{link(2, 44100, 1) + link(2, 22050, 2), false},
                          Case{link(2, 22050, 1) + link(1, 22050, 2), false}}) {
        std::ofstream(dir / "chain.ogg", std::ios::binary) << c.ogg;
        core::LogCapture log;
        auto inMemory = AudioClip::fromBytes(c.ogg, dir / "chain.ogg");
        auto streamed = AudioClip::openStream(dir / "chain.ogg");
        if (c.accepted) {
            ASSERT_TRUE(inMemory && streamed);
            EXPECT_NEAR(inMemory->length(), 2000, 1);
            EXPECT_NEAR(streamed->length(), 2000, 1);
            EXPECT_TRUE(log.texts().empty());
        } else {
            EXPECT_FALSE(inMemory);
            EXPECT_FALSE(streamed);
            ASSERT_EQ(log.texts().size(), 2u);
            for (const std::string& line : log.texts())
                EXPECT_NE(line.find(dir / "chain.ogg: chained Vorbis stream changes its sample rate or "
                                          "channel count at link 2"),
                          std::string::npos)
                    << line;
        }
    }
}

TEST(Vorbis, AStatedLengthCostsNothingBeforeTheAudioIsThere) {
    // Half a second of noise (several pages) whose last page says the stream lasts 19 minutes.
    const int rate = 44100;
    // The multiplication wraps at 32 bits and gives the same scattered values on each run; noise
    // packs badly, so it fills several pages.
    std::string ogg = encodeOgg(1, rate, rate / 2, [](int, int i) {
        return float(uint32_t(i) * 2654435761u % 2000u) / 2000.f - 0.5f;
    });
    std::string claims = withLastGranule(ogg, int64_t(19) * 60 * rate);
    TempFolder dir;
    std::ofstream(dir / "claims.ogg", std::ios::binary) << claims;
    auto stream = AudioClip::openStream(dir / "claims.ogg");
    ASSERT_TRUE(stream);
    ASSERT_NEAR(stream->length(), 19 * 60 * 1000, 1) << "a stream believes the stated length";
    // Runs in a child process, so the memory limit does not touch the other tests. 19 minutes are
    // 50274000 frames, or 402192000 bytes as stereo floats, more than the 256 MiB passed as the
    // limit; the clip must be sized by what was decoded.
    EXPECT_EXIT(
        {
            limitFreshMemory(size_t(256) << 20);
            auto clip = AudioClip::fromBytes(claims, "claims.ogg");
            std::_Exit(clip && clip->length() < 1000 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Vorbis, AFileCutShortSaysSo) {
    // Half a second of noise: a header page, a page of comments and books, then several audio pages.
    const int rate = 44100;
    const std::string ogg = encodeOgg(1, rate, rate / 2, [](int, int i) {
        return float(uint32_t(i) * 2654435761u % 2000u) / 2000.f - 0.5f;
    });
    std::vector<size_t> pages;
    for (size_t pos = 0; pos < ogg.size();) {
        pages.push_back(pos);
        size_t length = 27 + uint8_t(ogg[pos + 26]);
        for (size_t i = 0; i < uint8_t(ogg[pos + 26]); ++i) length += uint8_t(ogg[pos + 27 + i]);
        pos += length;
    }
    // Besides the two header pages there must be two audio pages, so that losing the last still
    // leaves something to play.
    ASSERT_GE(pages.size(), 4u);
    const size_t audio = pages[2], lastAudio = pages[pages.size() - 1];
    struct Case {
        const char* what;
        size_t length;
        bool plays;
        std::string says;
    };
    // 20 bytes end inside the 27-byte page header. Cuts at audio and lastAudio fall between pages,
    // so the pages left are whole and just the missing end mark gives the cut away.
    const Case cases[] = {
        {"empty", 0, false, "the file is empty"},
        {"inside the first page", 20, false, "the file is cut short: it ends inside the Ogg page that begins at byte 0"},
        {"inside the books", audio - 10, false,
         "the file is cut short: it ends inside the Ogg page that begins at byte " + std::to_string(pages[1])},
        {"after the headers", audio, false, "the file is cut short: its last Ogg page does not end the stream"},
        {"between audio pages", lastAudio, true,
         "the file is cut short: its last Ogg page does not end the stream; it plays up to the cut"},
        {"inside the last page", ogg.size() - 5, true,
         "the file is cut short: it ends inside the Ogg page that begins at byte " + std::to_string(lastAudio)},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cut = ogg.substr(0, c.length);
        std::ofstream(dir / "cut.ogg", std::ios::binary) << cut;
        core::LogCapture log;
        const bool inMemory = AudioClip::fromBytes(cut, dir / "cut.ogg") != nullptr;
        EXPECT_EQ(inMemory, c.plays);
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_NE(log.texts()[0].find(dir / "cut.ogg: " + c.says), std::string::npos) << log.texts()[0];
        // A cut that still plays is checked from memory alone. Clearing the log makes the count of
        // one below stand for openStream() by itself.
        if (!c.plays) {
            log.clear();
            EXPECT_FALSE(AudioClip::openStream(dir / "cut.ogg"));
            ASSERT_EQ(log.texts().size(), 1u);
            EXPECT_NE(log.texts()[0].find(c.says), std::string::npos) << log.texts()[0];
        }
    }
    core::LogCapture log;
    EXPECT_TRUE(AudioClip::fromBytes(ogg, "whole.ogg"));
    EXPECT_TRUE(log.texts().empty()) << "a whole file ends with the stream's last page";
}

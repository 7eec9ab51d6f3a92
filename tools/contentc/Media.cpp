/*
 * Encodes finished pictures as PNG through libpng and mono samples as Ogg Vorbis through
 * libvorbis, and supplies the colour arithmetic for generated art. A picture goes out row by row
 * after its pixels are split into bytes. Sound passes through a longer chain, from sample blocks
 * to packets to pages, and only the pages reach the file. Both encoders open and close their own
 * file and throw std::runtime_error when their set-up fails. The colour functions depend on their
 * arguments alone.
 */
#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "Image.h"

namespace contentc {

void writePng(const Image& img, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so the branch also serves the calls
    // further down. The null tests must come first, because png_jmpbuf needs a valid structure.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("PNG encoding failed for " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(img.w), png_uint_32(img.h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(img.w) * 4);
    for (int y = 0; y < img.h; ++y) {
        for (int x = 0; x < img.w; ++x) {
            // Taking the bytes out by shifts gives the R, G, B, A order of the file whatever the
            // machine's byte order.
            uint32_t c = img.px[size_t(y) * size_t(img.w) + size_t(x)];
            row[size_t(x) * 4 + 0] = (c >> 16) & 0xFF;
            row[size_t(x) * 4 + 1] = (c >> 8) & 0xFF;
            row[size_t(x) * 4 + 2] = c & 0xFF;
            row[size_t(x) * 4 + 3] = (c >> 24) & 0xFF;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void writeOggSamples(const std::string& path, const std::vector<float>& samples, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // One channel at a variable bit rate, with quality 0.3 on a scale that ends at 1.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder set-up failed for " + path);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("cannot write " + path);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "vostrik contentc");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);  // fixed serial: the output is the same on every build
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    // Flushing forces the three header packets out, so that the audio starts on a fresh page as
    // Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, size_t(og.header_len), f);
        std::fwrite(og.body, 1, size_t(og.body_len), f);
    }
    const long total = long(samples.size());
    long done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples go in as 1024, 1024 and 452. The next round finds none left and reports 0,
        // which tells the encoder that the stream ends; empty input gets there at once.
        long n = std::min(1024L, total - done);
        if (n <= 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; ++i) buf[0][i] = samples[size_t(done + i)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        // One block of input may yield no packet or several, so each stage is drained before more
        // samples go in. The page marked as the last one ends the outer loop.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, size_t(og.header_len), f);
                    std::fwrite(og.body, 1, size_t(og.body_len), f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // The block and the analysis state are cleared before vi, since the analysis state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
}

uint32_t shade(uint32_t c, double f) {
    // Scales one channel and holds it within 0 to 255: 200 at 1.35 would be 270 and becomes 255.
    // Alpha is left as it was.
    auto ch = [&](int s) { return uint32_t(std::clamp(double((c >> s) & 0xFF) * f, 0.0, 255.0)) << s; };
    return (c & 0xFF000000u) | ch(16) | ch(8) | ch(0);
}

uint32_t hueColor(int index) {
    static const uint32_t palette[] = {0xFF3F7FBF, 0xFFBF5F3F, 0xFF5FAF4F, 0xFFCFAF3F, 0xFF8F5FBF,
                                       0xFF3FAFAF, 0xFFBF3F7F, 0xFF7F7F7F, 0xFFDF7F2F, 0xFF2F5F9F};
    // The second remainder brings negative numbers into range: -3 gives -3, then 7, then entry 7.
    return palette[size_t(((index % 10) + 10) % 10)];
}

}  // namespace contentc

// Fuzz target: the script statics that read outside text: the pseudo-Unicode escaper, base 64
// and image text. Bad input may be refused with a thrown text, never crash, read out of bounds
// or allocate more than the text could fill; what is accepted must round-trip.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "platform/display/BitmapData.h"

using plindex::Script;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const bool ready = (Script::resetStatics(), true);
    (void)ready;
    // FUZZ_SCRIPT_TEXT_MODE (0, 1 or 2) keeps a run on one of the three readers.
    static const int fixedMode = [] {
        const char* m = std::getenv("FUZZ_SCRIPT_TEXT_MODE");
        return m ? std::atoi(m) : -1;
    }();
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (fixedMode >= 0 ? fixedMode % 3 : data[0] % 3) {
        case 0: {
            const std::string out = Script::convertToPseudoUnicode(text);
            for (char c : out)
                if (static_cast<unsigned char>(c) >= 0x80) std::abort();  // everything escaped
            break;
        }
        case 1: {
            if (Script::fromBase64(Script::toBase64(text)) != text) std::abort();
            try {
                const std::string bytes = Script::fromBase64(text);
                if (bytes.size() > text.size()) std::abort();
            } catch (const core::ScriptError&) {
            }
            break;
        }
        default: {
            try {
                auto img = Script::imageFromText(text);
                if (size_t(img->width()) * size_t(img->height()) * 4 > text.size()) std::abort();
                auto again = Script::imageFromText(Script::imageToText(img));
                if (again->width() != img->width() || again->height() != img->height()) std::abort();
                // Compared as one run of pixels: an image 0 pixels wide may be very tall, and a
                // walk over its rows would cost that height in every run.
                const size_t n = size_t(img->width()) * size_t(img->height());
                if (!std::equal(img->pixels(), img->pixels() + n, again->pixels())) std::abort();
            } catch (const core::ScriptError&) {
            }
            break;
        }
    }
    return 0;
}

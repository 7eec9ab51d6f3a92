// Fuzz target: the text serialization reader. Any input must either be rejected with a thrown
// text or read into a value that writes back to a text which reads and writes back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ScriptError.h"
#include "core/Value.h"
#include "platform/serialize/ValueParser.h"
#include "platform/serialize/ValueSerializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    core::Value v;
    try {
        v = platform::ValueParser::parse(in);
    } catch (const core::ScriptError&) {
        return 0;
    }
    std::string once = platform::ValueSerializer::serialize(v);
    std::string twice = platform::ValueSerializer::serialize(platform::ValueParser::parse(once));
    if (once != twice) __builtin_trap();
    return 0;
}

// Fuzz target: the asset manifest reader. Any input must either be rejected with a thrown text or
// give entries that are all complete, found by their IDs, and written back to a text that reads
// back to the same entries.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ScriptError.h"
#include "platform/assets/AssetManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    platform::AssetManifest m;
    try {
        m = platform::AssetManifest::parse(in, "fuzz-manifest");
    } catch (const core::ScriptError&) {
        return 0;
    }
    for (const auto& e : m.entries()) {
        if (e.id.empty() || e.path.empty() || e.type.empty()) __builtin_trap();
        if (m.find(e.id) != &e) __builtin_trap();
    }
    std::string once = m.serialize();
    platform::AssetManifest back = platform::AssetManifest::parse(once, "fuzz-manifest");
    if (back.entries().size() != m.entries().size() || back.serialize() != once) __builtin_trap();
    return 0;
}

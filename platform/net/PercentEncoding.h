#pragma once
#include <string>
#include <string_view>

namespace platform {

/// Percent-encodes every byte but ASCII letters, digits, "-", "_" and "." as "%XX" (upper-case
/// hex); a blank becomes "%20", or "+" in `form` encoding (form bodies of URL requests).
std::string percentEncode(std::string_view text, bool form = false);

/// Reads "+" as a blank and "%XX" as that byte; an escape without two hex digits stays as written.
std::string percentDecode(std::string_view text);

}  // namespace platform

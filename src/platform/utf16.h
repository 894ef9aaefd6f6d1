// Windows names are UTF-16 and need not be valid: a lone surrogate is a legal
// name part there. They are carried as generalized UTF-8 (a lone surrogate
// becomes its own three-byte form, ED A0 80 to ED BF BF), which round-trips
// every name exactly and shows as text the window can make readable. No OS
// calls here; it builds everywhere so that it is tested everywhere.
#ifndef VELMORA_PLATFORM_UTF16_H_
#define VELMORA_PLATFORM_UTF16_H_

#include <string>
#include <string_view>

namespace velmora::platform {

// Appends code point `c` (any value up to U+10FFFF, surrogates too) to
// `out` as UTF-8.
void append_utf8(std::string& out, char32_t c);

// UTF-16 code units to generalized UTF-8. Never fails.
std::string utf8_of_utf16(std::u16string_view units);

// The reverse. Fails (returns false, `out` unspecified) on bytes that are
// neither UTF-8 nor a lone surrogate's three-byte form, and on a surrogate
// pair written as two such forms, which utf8_of_utf16 never makes.
bool utf16_of_utf8(std::string_view bytes, std::u16string& out);

// True when `bytes` holds the three-byte form of a lone surrogate: a name no
// UTF-8 file can hold as it is.
bool holds_lone_surrogate(std::string_view bytes);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_UTF16_H_

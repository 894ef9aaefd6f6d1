// Turning file-name bytes into text a window can show.
//
// File names are bytes: they need not be UTF-8 and may hold control
// characters. The program keeps the bytes for writing and shows this readable
// form instead, so that no name can break a list or a message.
#ifndef VELMORA_SHADER_DISPLAYTEXT_H_
#define VELMORA_SHADER_DISPLAYTEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/counts.h"

namespace velmora {

// Returns valid UTF-8: well-formed sequences of `bytes` are kept, every byte
// that is not part of one becomes U+FFFD, and control characters (U+0000 to
// U+001F, U+007F) become their visible pictures (U+2400 to U+241F, U+2421).
std::string display_text(std::string_view bytes);

// display_text(bytes) in double quotes, for naming a file in a message.
std::string quoted_display_text(std::string_view bytes);

// True when `bytes` is plain printable ASCII, for which display_text is the
// identity. Lets callers skip the conversion for the common case.
bool is_plain_ascii(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF), the test display_text keeps sequences by.
bool is_utf8(std::string_view bytes);

// The first control character (below 0x20, or 0x7F) in `bytes`, or -1.
int first_control_char(std::string_view bytes);

// A short name for a control character, such as "line feed" or "0x1B".
std::string control_char_name(int c);

// `n` with commas between groups of three digits: "5,000", "999".
using text::with_thousands;

}  // namespace velmora

#endif  // VELMORA_SHADER_DISPLAYTEXT_H_

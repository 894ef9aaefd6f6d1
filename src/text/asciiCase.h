// Letter case by ASCII alone: "A"-"Z" and "a"-"z" meet, every other byte
// (digits, punctuation, each byte of a UTF-8 sequence) is only itself.
// Names, extensions and host names compare so on every platform, whatever
// the locale.
#ifndef VELMORA_TEXT_ASCIICASE_H_
#define VELMORA_TEXT_ASCIICASE_H_

#include <string>
#include <string_view>

namespace velmora::text {

constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// `bytes` with "A"-"Z" made "a"-"z".
std::string ascii_lowered(std::string_view bytes);

// Whether `a` and `b` are the same bytes but for ASCII letter case.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

// Whether `text` starts with `prefix` but for ASCII letter case.
bool starts_with_ignoring_ascii_case(std::string_view text, std::string_view prefix);

}  // namespace velmora::text

#endif  // VELMORA_TEXT_ASCIICASE_H_

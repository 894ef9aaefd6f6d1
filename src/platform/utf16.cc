/*
 * Converts between UTF-16 code units and generalized UTF-8, in which a surrogate unit that is not
 * half of a pair is written as its own three-byte form. utf8_of_utf16 joins valid pairs into one
 * code point and writes each result with append_utf8. utf16_of_utf8 decodes with next, which
 * accepts surrogate values, then splits code points from U+10000 up back into pairs.
 * holds_lone_surrogate scans the bytes directly, without decoding.
 */
#include "platform/utf16.h"

namespace velmora::platform {
namespace {

bool is_high(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes one sequence at `i`, surrogate forms included; false if malformed.
bool next(std::string_view s, std::size_t& i, char32_t& c) {
  // Bytes are read as unsigned so the lead-byte masks give the same result whatever the signedness
  // of char.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = b(i);
  int len;
  char32_t min;
  if (lead < 0x80) {
    c = lead;
    ++i;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A lead such as 0xE6 asks for three bytes, so a string that ends too soon is refused before any
  // continuation byte is read.
  if (i + len > s.size()) return false;
  for (int k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return false;
    c = (c << 6) | (b(i + k) & 0x3F);
  }
  // min refuses overlong forms: lead 0xC0 with continuation 0xAF decodes to 0x2F, below the
  // two-byte minimum 0x80.
  if (c < min || c > 0x10FFFF) return false;
  i += len;
  return true;
}

}  // namespace

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8_of_utf16(std::u16string_view units) {
  std::string out;
  // Each unit makes at least one byte, so this is a lower bound.
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // A high unit with no low after it, or a low on its own, is written as its own three-byte
    // form.
    if (is_high(c) && i + 1 < units.size() && is_low(units[i + 1])) {
      // For D83C DF33: 0x10000 + (0x3C << 10) + 0x333 = 0x1F333.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    append_utf8(out, c);
  }
  return out;
}

bool utf16_of_utf8(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  bool after_high = false;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c;
    if (!next(bytes, i, c)) return false;
    // Two surrogate forms in a row would read back as one character.
    if (after_high && is_low(c)) return false;
    after_high = is_high(c);
    if (c >= 0x10000) {
      c -= 0x10000;
      // For 0x1F333: 0xF333 >> 10 = 0x3C gives D83C, and 0xF333 & 0x3FF = 0x333 gives DF33.
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return true;
}

bool holds_lone_surrogate(std::string_view bytes) {
  for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
    // ED with a second byte from A0 to BF is the start of U+D800 to U+DFFF; ED 9F BF is an
    // ordinary character below D800, and i + 2 < size keeps all three bytes in range.
    if (static_cast<unsigned char>(bytes[i]) == 0xED &&
        static_cast<unsigned char>(bytes[i + 1]) >= 0xA0 &&
        (static_cast<unsigned char>(bytes[i + 2]) & 0xC0) == 0x80) {
      return true;
    }
  }
  return false;
}

}  // namespace velmora::platform

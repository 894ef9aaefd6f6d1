#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

struct Case {
  const char* what;
  std::u16string units;
  std::string bytes;
};

// Byte forms written out by hand from the code points.
const Case round_trips[] = {
    {"ASCII", u"bark.jpg", "bark.jpg"},
    {"empty", u"", ""},
    {"two-byte", u"\u00e9corce.png", "\xc3\xa9" "corce.png"},
    {"three-byte", u"\u6728.tif", "\xe6\x9c\xa8.tif"},
    {"pair", u"\U0001F333.png", "\xf0\x9f\x8c\xb3.png"},
    {"lone high", std::u16string{u'a', char16_t(0xD800), u'b'}, "a\xed\xa0\x80" "b"},
    {"lone low", std::u16string{char16_t(0xDFFF)}, "\xed\xbf\xbf"},
    {"high at end", std::u16string{u'x', char16_t(0xDBFF)}, "x\xed\xaf\xbf"},
    {"low then high", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xed\xb0\x80\xed\xa0\x80"},
};

TEST(Utf16, EveryNameRoundTripsExactly) {
  for (const Case& c : round_trips) {
    EXPECT_EQ(utf8_of_utf16(c.units), c.bytes) << c.what;
    std::u16string back;
    ASSERT_TRUE(utf16_of_utf8(c.bytes, back)) << c.what;
    EXPECT_EQ(back, c.units) << c.what;
  }
}

TEST(Utf16, MalformedBytesAreRefused) {
  const std::string bad[] = {
      "\xff",                  // never a lead byte
      "\xc3",                  // cut short
      "\xc0\xaf",              // overlong "/"
      "\xe0\x80\xaf",          // overlong, three bytes
      "\xf4\x90\x80\x80",      // past U+10FFFF
      "\xed\xa0\x80\xed\xb0\x80",  // a pair split into two surrogate forms
      "a\x80" "b",             // stray continuation byte
  };
  for (const std::string& b : bad) {
    std::u16string out;
    EXPECT_FALSE(utf16_of_utf8(b, out)) << ::testing::PrintToString(b);
  }
}

TEST(Utf16, LoneSurrogatesAreFound) {
  EXPECT_TRUE(holds_lone_surrogate("a\xed\xa0\x80" "b"));
  EXPECT_TRUE(holds_lone_surrogate("\xed\xbf\xbf"));
  EXPECT_FALSE(holds_lone_surrogate("\xed\x9f\xbf"));  // U+D7FF, a real character
  EXPECT_FALSE(holds_lone_surrogate("\xf0\x9f\x8c\xb3"));
  EXPECT_FALSE(holds_lone_surrogate("plain"));
}

}  // namespace
}  // namespace velmora::platform

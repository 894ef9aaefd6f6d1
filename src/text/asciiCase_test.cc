#include "text/asciiCase.h"

#include <gtest/gtest.h>

namespace velmora::text {
namespace {

TEST(AsciiCase, OnlyTheAsciiLettersFold) {
  struct Fold {
    const char* bytes;
    const char* lowered;
  };
  constexpr Fold folds[] = {
      {"Wood049_Color.PNG", "wood049_color.png"},
      {"@[`{", "@[`{"},  // the bytes either side of A-Z and a-z
      {"AZaz09", "azaz09"},
      // U+00C4 (C3 84), U+0130 (C4 B0), U+212A KELVIN SIGN (E2 84 AA) stay
      // as they are; so does a lone Latin-1 0xC4.
      {"\xc3\x84pfel", "\xc3\x84pfel"},
      {"\xc4\xb0STANBUL", "\xc4\xb0stanbul"},
      {"\xe2\x84\xaa", "\xe2\x84\xaa"},
      {"\xc4Z", "\xc4z"},
      {"", ""},
  };
  for (const Fold& f : folds) {
    SCOPED_TRACE(f.bytes);
    EXPECT_EQ(ascii_lowered(f.bytes), f.lowered);
  }
  EXPECT_EQ(ascii_upper('q'), 'Q');
  EXPECT_EQ(ascii_upper('\xe4'), '\xe4');
}

TEST(AsciiCase, ComparesButForAsciiCase) {
  EXPECT_TRUE(equal_ignoring_ascii_case("Host.LAN", "host.lan"));
  EXPECT_FALSE(equal_ignoring_ascii_case("host", "hosts"));
  // "ä" and "Ä" differ in their second byte: not ASCII, not folded.
  EXPECT_FALSE(equal_ignoring_ascii_case("\xc3\xa4", "\xc3\x84"));
  EXPECT_FALSE(equal_ignoring_ascii_case("k", "\xe2\x84\xaa"));
  EXPECT_TRUE(starts_with_ignoring_ascii_case("Normal_map.png", "NORMAL"));
  EXPECT_FALSE(starts_with_ignoring_ascii_case("No", "NORMAL"));
  EXPECT_TRUE(starts_with_ignoring_ascii_case("x", ""));
}

}  // namespace
}  // namespace velmora::text

#include "shader/displayText.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DisplayText, KeepsValidUtf8AndReplacesWhatIsNot) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"plain.png", "plain.png"},
      {"\xc3\xa9t\xc3\xa9.png", "\xc3\xa9t\xc3\xa9.png"},                // NFC é
      {"e\xcc\x81.png", "e\xcc\x81.png"},                                // NFD é
      {"\xf0\x9f\x8e\xa8.png", "\xf0\x9f\x8e\xa8.png"},                  // emoji
      {"\xff\xfe.png", "\xef\xbf\xbd\xef\xbf\xbd.png"},                  // not UTF-8
      {"\xc0\xaf.png", "\xef\xbf\xbd\xef\xbf\xbd.png"},                  // overlong "/"
      {"\xed\xa0\x80.png", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd.png"},  // surrogate
      {"a\xc3", "a\xef\xbf\xbd"},                                        // cut short
      {"a\nb",
       "a\xe2\x90\x8a"
       "b"},  // line feed picture
      {"a\tb\x7f",
       "a\xe2\x90\x89"
       "b\xe2\x90\xa1"},
      {std::string("a\0b", 3),
       "a\xe2\x90\x80"
       "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(display_text(c.bytes), c.shown) << c.bytes;
}

TEST(ControlChars, AreFoundAndNamed) {
  EXPECT_EQ(first_control_char("abc"), -1);
  EXPECT_EQ(first_control_char("a\x1b[0m\n"), 0x1b);
  EXPECT_EQ(control_char_name('\n'), "line feed");
  EXPECT_EQ(control_char_name(0x1b), "0x1B");
}

TEST(WithThousands, GroupsDigitsByThree) {
  const struct {
    std::size_t n;
    const char* text;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {5000, "5,000"},
               {123456, "123,456"}, {1234567, "1,234,567"}};
  for (const auto& c : cases) EXPECT_EQ(with_thousands(c.n), c.text) << c.n;
}

}  // namespace
}  // namespace velmora

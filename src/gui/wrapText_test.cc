/*
 * Tests wrap_text on small cases and on the real pop-up texts, and pins the shape, wording and
 * close timers of those texts.
 */
#include "gui/wrapText.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "gui/popups.h"
#include "gui/windowConstants.h"
#include "platform/system.h"

namespace velmora::gui {
namespace {

// Splitting at any whitespace lets the tests check that wrapping only moved line breaks and never
// changed, joined or dropped a word.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Measures in bytes; the <= bound makes a text that ends in a newline, or is empty, count its
// empty last line too.
std::size_t longest_line(const std::string& text) {
  std::size_t longest = 0, start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  return longest;
}

// In the second case, width 9 takes "one two" (7 characters); adding "three" would make 13 and
// "three four" would make 10, so each of those starts a line.
TEST(WrapText, BreaksLongLinesAtSpacesOnly) {
  const struct {
    const char* text;
    std::size_t width;
    const char* wrapped;
  } cases[] = {
      {"short line", 20, "short line"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"     indented line stays", 40, "     indented line stays"},
      {"     indented and long", 12, "     indented\nand long"},
      {"a\n\nb c d", 3, "a\n\nb c\nd"},
      {"unbreakableword here", 5, "unbreakableword\nhere"},
      {"ends with newline\n", 40, "ends with newline\n"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9", 6, "\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9"},
  };
  // The last case is 11 bytes but 6 code points, so it fits width 6 and is kept; a byte count
  // would have broken it.
  for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.wrapped) << c.text;
}

TEST(WrapText, PopupTextsFitTheirWidthWithTheirWordsUnchanged) {
  // longest_line counts bytes, which are never fewer than code points, so a line within the width
  // here is within it in code points too.
  for (const PopupSettings& p : {help_popup, about_popup()}) {
    std::string wrapped = wrap_text(p.text, p.line_width);
    EXPECT_LE(longest_line(wrapped), p.line_width) << p.title;
    EXPECT_EQ(words(wrapped), words(std::string(p.text))) << p.title;
  }
  // Every help line already fits its 100 characters, so it is shown unchanged.
  EXPECT_EQ(wrap_text(help_text, 100), help_text);
  // The about text has lines over 80 characters, so wrapping it must change it.
  EXPECT_NE(wrap_text(about_text(), 80), about_text());
}

TEST(PopupTexts, KeepTheirExactShape) {
  EXPECT_EQ(help_text.substr(0, 12), "Quick Help\n\n");
  EXPECT_NE(help_text.find("\n     or remove them all using the Remove All-button\n"),
            std::string::npos);
  EXPECT_NE(help_text.back(), '\n');
  // The about text starts and ends with a newline, while the help text ends without one; wrapping
  // keeps both as they are.
  EXPECT_EQ(about_text().substr(0, 12), "\nVelmora is ");
  EXPECT_NE(about_text().find("instructions.\n\n\nVelmora "), std::string::npos);
  EXPECT_EQ(about_text().back(), '\n');
  EXPECT_EQ(help_popup.close_after_ms, 50'000);
  EXPECT_EQ(about_popup().close_after_ms, 40'000);
}

TEST(PopupTexts, AboutNamesTheSystemItRunsOn) {
  const std::map<std::string_view, std::string_view> system_sentence = {
      {"linux", "an alternative way to import image files (textures) into Carrara 8.5 on "
                "Linux. It creates a shader"},
      {"windows", "an alternative way to import image files (textures) into Carrara 8.5 on "
                  "Windows. It creates a shader"},
      {"mac", "an alternative way to import image files (textures) into Carrara 8.5 on "
              "macOS Catalina (10.15) and above. It creates a shader"},
  };
  // at() throws for a platform name that is not in the map, which fails the test instead of
  // letting it pass.
  EXPECT_NE(about_text().find(system_sentence.at(platform::name())), std::string::npos)
      << about_text();
  EXPECT_EQ(about_text().find("Catalina") != std::string::npos,
            platform::name() == "mac");
}

}  // namespace
}  // namespace velmora::gui

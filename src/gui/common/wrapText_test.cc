/*
 * Tests wrap_text and shorten_middle against fixed cases and against the pop-ups' real texts, then
 * checks the pop-up texts' exact shape, their closing delays and the sentence in the about text
 * that names the platform. Two helpers split a text into whitespace-separated words and find its
 * longest line, so a wrapping test can prove that only line breaks changed and that every line
 * fits.
 */
#include "gui/common/wrapText.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "gui/common/popups.h"
#include "gui/common/windowConstants.h"
#include "platform/system.h"

namespace velmora::gui {
namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Measures lines in bytes between newlines; the loop runs while start is at most the size, so the
// empty line after a trailing newline is counted too.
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

// The indented case shows the first word kept after its five spaces even at 13 characters, over
// 12; the three and two two-byte characters make eleven bytes but six characters, so at width 6
// that line is kept whole.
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
  for (const auto& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.wrapped) << c.text;
}

// Equal word lists show wrapping only moved line breaks; the last two checks show the help text
// needs no wrapping at 100 while the about text does at 80.
TEST(WrapText, PopupTextsFitTheirWidthWithTheirWordsUnchanged) {
  for (const PopupSettings& p : {help_popup, about_popup()}) {
    std::string wrapped = wrap_text(p.text, p.line_width);
    EXPECT_LE(longest_line(wrapped), p.line_width) << p.title;
    EXPECT_EQ(words(wrapped), words(std::string(p.text))) << p.title;
  }
  // Every help line already fits its 100 characters, so it is shown unchanged.
  EXPECT_EQ(wrap_text(help_text, 100), help_text);
  EXPECT_NE(wrap_text(about_text(), 80), about_text());
}

// One unit a character, as a font of even widths would measure.
long characters_wide(std::string_view s) {
  long n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}
// Each of the six characters in the last cases is three bytes under this measure, and so is the
// ellipsis.
long bytes_wide(std::string_view s) { return static_cast<long>(s.size()); }

// Traced: at width 16, kept(15) gives eight start and seven end characters; at width 0 the lone
// ellipsis comes back although it measures 1; by bytes, width 10 or 11 allows one character each
// side (9 bytes), 12 or 14 allow two and one, and 15 allows two each side.
TEST(ShortenMiddle, KeepsTheStartAndTheEndOfWhatFits) {
  const struct {
    const char* text;
    long width;
    long (*measure)(std::string_view);
    const char* shown;
  } cases[] = {
      {"eX_trim_simple_01", 17, characters_wide, "eX_trim_simple_01"},
      {"eX_trim_simple_01", 100, characters_wide, "eX_trim_simple_01"},
      {"eX_trim_simple_01", 16, characters_wide, "eX_trim_\u2026mple_01"},
      {"eX_trim_simple_01", 12, characters_wide, "eX_tri\u2026le_01"},
      {"eX_trim_simple_01", 2, characters_wide, "e\u2026"},
      {"eX_trim_simple_01", 1, characters_wide, "\u2026"},
      {"eX_trim_simple_01", 0, characters_wide, "\u2026"},
      {"", 0, characters_wide, ""},
      // Two-byte characters count once.
      {"\u00c4rmel_gr\u00fcn_01", 6, characters_wide, "\u00c4rm\u202601"},
      {"\u00c4rmel_gr\u00fcn_01", 13, characters_wide, "\u00c4rmel_gr\u00fcn_01"},
      // Measured by bytes, a three-byte character is never split to fit.
      {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 10, bytes_wide, "\u65e5\u2026\u524d"},
      {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 11, bytes_wide, "\u65e5\u2026\u524d"},
      {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 12, bytes_wide,
       "\u65e5\u672c\u2026\u524d"},
      {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 14, bytes_wide,
       "\u65e5\u672c\u2026\u524d"},
      {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 15, bytes_wide,
       "\u65e5\u672c\u2026\u540d\u524d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shorten_middle(c.text, c.width, c.measure), c.shown) << c.text << " " << c.width;
  }
}

// The help text must end without a newline and the about text must start and end with one, since
// wrap_text keeps both edges as they are.
TEST(PopupTexts, KeepTheirExactShape) {
  EXPECT_EQ(help_text.substr(0, 12), "Quick Help\n\n");
  EXPECT_NE(help_text.find("\n     or remove them all using the Remove All-button\n"),
            std::string::npos);
  EXPECT_NE(help_text.back(), '\n');
  EXPECT_EQ(about_text().substr(0, 12), "\nVelmora is ");
  EXPECT_NE(about_text().find("instructions.\n\n\nVelmora "), std::string::npos);
  EXPECT_EQ(about_text().back(), '\n');
  EXPECT_EQ(help_popup.close_after_ms, 50'000);
  EXPECT_EQ(about_popup().close_after_ms, 40'000);
}

TEST(PopupTexts, AboutNamesTheSystemItRunsOn) {
  // platform::name() picks the expected sentence, and at() throws for any name outside the three
  // keys, which fails the test.
  const std::map<std::string_view, std::string_view> system_sentence = {
      {"linux", "an alternative way to import image files (textures) into Carrara 8.5 on "
                "Linux. It creates a shader"},
      {"windows", "an alternative way to import image files (textures) into Carrara 8.5 on "
                  "Windows. It creates a shader"},
      {"mac", "an alternative way to import image files (textures) into Carrara 8.5 on "
              "macOS Catalina (10.15) and above. It creates a shader"},
  };
  EXPECT_NE(about_text().find(system_sentence.at(platform::name())), std::string::npos)
      << about_text();
  // Catalina must appear exactly when the platform is mac, not merely be absent from the other
  // sentences.
  EXPECT_EQ(about_text().find("Catalina") != std::string::npos,
            platform::name() == "mac");
}

}  // namespace
}  // namespace velmora::gui

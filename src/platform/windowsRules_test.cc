/*
 * Tests the pure string rules of windowsRules.h table by table: names Windows refuses and the
 * reasons given, typed folder texts made absolute against a fixed home and working folder, the
 * long-path prefix, and command-line quoting. Each row streams its input on failure, so a broken
 * row names itself. Nothing here calls the OS, so these tests run on any platform.
 */
#include "platform/windowsRules.h"

#include <gtest/gtest.h>

namespace velmora::platform {
namespace {

TEST(WindowsRules, NamesWindowsRefuses) {
  // "nul .txt" is refused because the stem before the first dot loses trailing spaces before it is
  // compared with the device names; "C:oak" is refused for its colon alone.
  const char* refused[] = {"CON", "con", "Prn", "AUX", "nul", "NUL.txt", "nul .txt", "COM1", "com9",
                           "LPT1", "lpt9.cbr", "Oak.", "Oak ", "a<b", "a>b", "C:oak", "say \"hi\"",
                           "a/b", "a\\b", "a|b", "why?", "st*r"};
  for (const char* name : refused) EXPECT_NE(windows_name_problem(name), "") << name;
  // COM0 and COM10 miss the one-digit 1 to 9 rule, LPT is too short, "AUXILIARY.cbr" has the stem
  // AUXILIARY, and ".hidden" has an empty stem, which matches no device.
  const char* taken[] = {"Oak", "CONSOLE", "COM0", "COM10", "LPT", "nul-ish", "Oak.v2",
                         "Old Oak", "\xc3\xa9" "corce", ".hidden", "AUXILIARY.cbr"};
  for (const char* name : taken) EXPECT_EQ(windows_name_problem(name), "") << name;
}

TEST(WindowsRules, RefusalsSayWhy) {
  // The device message quotes the stem as typed, here "NUL", without its extension.
  EXPECT_NE(windows_name_problem("NUL.txt").find("\"NUL\""), std::string::npos);
  EXPECT_NE(windows_name_problem("Oak.").find("dot or a space"), std::string::npos);
  EXPECT_NE(windows_name_problem("a?b").find("< > :"), std::string::npos);
}

TEST(WindowsRules, FolderTextsBecomeAbsoluteInTksForm) {
  // Home and cwd sit on different drives, so each row shows which of the two a text is taken from.
  const std::string home = "C:/Users/Ann", cwd = "D:/Work/Tex";
  struct Case {
    const char* typed;
    const char* want;
  } cases[] = {
      {"", ""},
      {"C:\\Textures", "C:/Textures"},
      {"C:/Textures/", "C:/Textures/"},
      {"c:\\a\\b c\\\xc3\xa9", "c:/a/b c/\xc3\xa9"},
      {"C:\\", "C:/"},
      {"~", "C:/Users/Ann"},
      {"~/Textures", "C:/Users/Ann/Textures"},
      {"~\\Textures", "C:/Users/Ann/Textures"},
      {"~other", "D:/Work/Tex/~other"},
      {"bark", "D:/Work/Tex/bark"},
      {"..\\up", "D:/Work/Tex/../up"},
      {"\\Shared", "D:/Shared"},
      {"/Shared", "D:/Shared"},
      {"D:sub", "D:/Work/Tex/sub"},
      {"E:sub", "E:/sub"},
      {"E:", "E:/"},
      {"\\\\server\\share\\x", "//server/share/x"},
      {"//server/share", "//server/share"},
      // Explorer's "Copy as path"; a lone quote stays.
      {"\"C:\\Textures\\Wood049_2K\"", "C:/Textures/Wood049_2K"},
      {"\"\\\\server\\share\"", "//server/share"},
      {"\"bark\"", "D:/Work/Tex/bark"},
      {"\"", "D:/Work/Tex/\""},
      {"\"\"", ""},
  };
  // Rows to note: "~other" is not the home form and joins cwd; ".." is joined, not resolved; "E:"
  // has an empty rest, so joined() leaves "E:/" as it is; a lone quote is shorter than 2 and
  // stays, while a pair of quotes strips to "", which stays "".
  for (const Case& c : cases) {
    EXPECT_EQ(windows_folder_text(c.typed, home, cwd), c.want) << c.typed;
  }
}

// Windows opens "C:/Tex " as "C:/Tex", but "C:/Tex /bark.jpg" names a
// file in a folder "Tex " that is not there: an image path must be formed
// from the folder that was listed.
TEST(WindowsRules, FolderTextsLoseWhatWindowsDropsFromTheirEnd) {
  // Trace of "C: ": not "C:/", rest " " joins "C:/", and trimming finds the last kept character,
  // the colon, before the segment start at 3, so the result is cut to "C:/".
  const std::string home = "C:/Users/Ann", cwd = "D:/Work";
  struct Case {
    const char* typed;
    const char* want;
  } cases[] = {
      {"C:\\Textures ", "C:/Textures"},
      {"C:/Textures.", "C:/Textures"},
      {"C:/Textures. . ", "C:/Textures"},
      {"C:/Old Oak", "C:/Old Oak"},
      {"C:/Tex ture", "C:/Tex ture"},
      {"C:/Tex /", "C:/Tex /"},  // a separator after it keeps the space
      {"C:/Tex /sub", "C:/Tex /sub"},
      {"C:/a/.", "C:/a/."},
      {"C:/a/..", "C:/a/.."},
      {"C:/a/...", "C:/a/"},
      {"C: ", "C:/"},
      {"bark ", "D:/Work/bark"},
      {"~ ", "D:/Work/~"},
      {"~/Tex.", "C:/Users/Ann/Tex"},
      {"\\\\srv\\share\\x ", "//srv/share/x"},
      {"\\\\?\\C:\\Tex ", "//?/C:/Tex "},
  };
  // "C:/a/..." keeps up to the slash, since its last non-dot character lies before the segment; "~
  // " is neither "~" nor "~/", so it joins cwd; the "\\?\" text keeps its space because Windows
  // takes it literally.
  for (const Case& c : cases) {
    EXPECT_EQ(windows_folder_text(c.typed, home, cwd), c.want) << c.typed;
  }
}

TEST(WindowsRules, RootRelativeFolderOnAShareStaysOnTheShare) {
  // On a share, "\x" takes the share root "//srv/tex", not a drive. A home of "C:/" loses its
  // trailing separator before joining, so "~/a" gives "C:/a" with no double slash.
  EXPECT_EQ(windows_folder_text("\\x", "C:/Users/Ann", "//srv/tex/sub"), "//srv/tex/x");
  EXPECT_EQ(windows_folder_text("~", "C:/", "D:/"), "C:/");
  EXPECT_EQ(windows_folder_text("~/a", "C:/", "D:/"), "C:/a");
  EXPECT_EQ(windows_folder_text("~/a", "", "D:/w"), "~/a");  // no home: as typed
}

TEST(WindowsRules, LongPathsGetThePrefix) {
  // 300 characters is past the 248 threshold; a UNC path swaps its two leading backslashes for
  // "\\?\UNC\".
  const std::u16string deep = u"C:\\" + std::u16string(300, u'a');
  EXPECT_EQ(windows_long_path(deep), u"\\\\?\\" + deep);
  const std::u16string unc = u"\\\\srv\\share\\" + std::u16string(300, u'b');
  EXPECT_EQ(windows_long_path(unc), u"\\\\?\\UNC\\srv\\share\\" + std::u16string(300, u'b'));
  EXPECT_EQ(windows_long_path(u"C:\\short"), u"C:\\short");
  EXPECT_EQ(windows_long_path(u"\\\\?\\" + deep), u"\\\\?\\" + deep);
}

TEST(WindowsRules, CommandLinesQuoteByTheArgumentRules) {
  struct Case {
    std::vector<std::string> argv;
    const char* want;
  } cases[] = {
      {{}, ""},
      {{"explorer"}, "explorer"},
      {{"explorer", "plain"}, "explorer plain"},
      {{"x", ""}, R"(x "")"},
      {{"x", "two words"}, R"(x "two words")"},
      {{"x", "tab\there"}, "x \"tab\there\""},
      {{"x", "line\nbreak"}, "x \"line\nbreak\""},
      {{"x", "say \"hi\""}, R"(x "say \"hi\"")"},
      {{"x", "a\"b"}, R"(x "a\"b")"},
      // Backslashes are literal unless a quote follows them.
      {{"x", R"(C:\Oak\bark.png)"}, R"(x C:\Oak\bark.png)"},
      {{"x", R"(a\\b c)"}, R"(x "a\\b c")"},
      {{"x", R"(a\"b)"}, R"(x "a\\\"b")"},
      {{"x", R"(a\\"b)"}, R"(x "a\\\\\"b")"},
      {{"x", R"(C:\Oak\)"}, R"(x C:\Oak\)"},
      {{"x", R"(C:\Old Oak\)"}, R"(x "C:\Old Oak\\")"},
      {{"x", R"(C:\Old Oak\\)"}, R"(x "C:\Old Oak\\\\")"},
      // Nothing else is special to the argument rules.
      {{"x", "$HOME;del*&|<>%PATH%^'"}, "x $HOME;del*&|<>%PATH%^'"},
      {{"x", "\xc3\xa9" "corce"}, "x \xc3\xa9" "corce"},
      {{"x", "a", "b c", ""}, R"(x a "b c" "")"},
      {{R"(C:\Program Files\Tool\tool.exe)", "a"}, R"("C:\Program Files\Tool\tool.exe" a)"},
      {{R"(C:\Tools\tool.exe)", "a"}, R"(C:\Tools\tool.exe a)"},
      {{"explorer", R"(/select,C:\Old Oak\bark.xml)"}, R"(explorer "/select,C:\Old Oak\bark.xml")"},
  };
  // Each argument is shown in brackets so empty ones are visible in a failure. Trace of a\"b: one
  // backslash before a quote becomes 2*1+1 = 3, then the quote; "C:\Old Oak\" is quoted for its
  // space, so its last backslash doubles before the closing quote, while unquoted "C:\Oak\" keeps
  // its single one.
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.argv) shown += "[" + a + "]";
    EXPECT_EQ(windows_command_line(c.argv), c.want) << shown;
  }
}

}  // namespace
}  // namespace velmora::platform

#include "gui/common/dropPaths.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora::gui {
namespace {

TEST(DropPaths, UrisAndReencodedNamesBecomeThePathsOnDisk) {
  // "caf\xe9" is Latin-1 on disk; "caf\xc3\xa9" is UTF-8 on disk.
  const std::set<std::string> on_disk = {"/t/caf\xe9.png", "/t/caf\xc3\xa9.jpg", "/t/plain.png",
                                         "/t/\xc3\xa9t\xc3\xa9\xff.png"};
  auto exists = [&](const std::string& p) { return on_disk.count(p) == 1; };
  const struct {
    const char* dropped;
    const char* path;
    const char* foreign_host;
  } cases[] = {
      {"/t/plain.png", "/t/plain.png", ""},
      {"localhost/t/plain.png", "/t/plain.png", ""},
      {"LocalHost/t/plain.png", "/t/plain.png", ""},
      {"studio/t/plain.png", "/t/plain.png", ""},  // this computer's own name
      {"file:///t/plain.png", "/t/plain.png", ""},
      {"file://studio/t/plain.png", "/t/plain.png", ""},
      {"nas/t/plain.png", "", "nas"},
      {"file://nas.example/t/plain.png", "", "nas.example"},
      // A Latin-1 byte, read as U+00E9 and handed over as UTF-8.
      {"/t/caf\xc3\xa9.png", "/t/caf\xe9.png", ""},
      // UTF-8 escaped as %C3%A9, read as U+00C3 U+00A9.
      {"/t/caf\xc3\x83\xc2\xa9.jpg", "/t/caf\xc3\xa9.jpg", ""},
      // Valid UTF-8 as it stands is kept.
      {"/t/caf\xc3\xa9.jpg", "/t/caf\xc3\xa9.jpg", ""},
      // Escaped UTF-8 and a stray byte together.
      {"/t/\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9\xc3\xbf.png", "/t/\xc3\xa9t\xc3\xa9\xff.png", ""},
      // Found in neither form: left as given, for the message to name.
      {"/t/gone\xc3\xa9.png", "/t/gone\xc3\xa9.png", ""},
  };
  for (const auto& c : cases) {
    DroppedPath d = path_of_dropped(c.dropped, "studio", exists);
    EXPECT_EQ(d.path, c.path) << c.dropped;
    EXPECT_EQ(d.foreign_host, c.foreign_host) << c.dropped;
  }
}

TEST(DropPaths, OnlyLatin1CharactersBecomeSingleBytes) {
  EXPECT_EQ(bytes_of_latin1_characters("abc"), "abc");
  EXPECT_EQ(bytes_of_latin1_characters("\xc2\x80\xc3\xbf"), "\x80\xff");
  EXPECT_EQ(bytes_of_latin1_characters("\xe4\xb8\xad"), "\xe4\xb8\xad");  // U+4E2D stays
  EXPECT_EQ(bytes_of_latin1_characters("\xc3"), "\xc3");                  // cut short
}

}  // namespace
}  // namespace velmora::gui

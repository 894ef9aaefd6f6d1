// absolute_folder_text on POSIX: the home, the working folder, bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::platform {
namespace {

// Changes the working directory and $HOME for one test.
class FolderText : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[4096];
    ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
    old_cwd_ = buf;
    ASSERT_EQ(::chdir(cwd_.path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(::chdir(old_cwd_.c_str()), 0); }

  velmora::testing::ScratchHome home_{false};
  velmora::testing::TempDir cwd_;
  std::string old_cwd_;
};

TEST_F(FolderText, BecomesAnAbsoluteFolder) {
  const std::string& home = home_.home();
  const std::string& cwd = cwd_.path();
  const struct {
    std::string text, folder;
  } cases[] = {
      {"", ""},
      {"/", "/"},
      {"/Tex/wood", "/Tex/wood"},
      {"/a/../b//c/", "/a/../b//c/"},  // kept as typed
      {"~", home},
      {"~/", home + "/"},
      {"~/Textures", home + "/Textures"},
      {"~/~/x", home + "/~/x"},
      {"~other/x", cwd + "/~other/x"},  // only the user's own home
      {"Textures", cwd + "/Textures"},
      {"./Tex", cwd + "/./Tex"},
      {"../Tex", cwd + "/../Tex"},
      {"a~/b", cwd + "/a~/b"},
      {"\xff\xfe dir", cwd + "/\xff\xfe dir"},  // bytes, not text
  };
  for (const auto& c : cases) EXPECT_EQ(absolute_folder_text(c.text), c.folder) << c.text;
}

TEST_F(FolderText, AHomeOfSlashGivesNoDoubleSlash) {
  ::setenv("HOME", "/", 1);
  EXPECT_EQ(absolute_folder_text("~"), "/");
  EXPECT_EQ(absolute_folder_text("~/Tex"), "/Tex");
}

}  // namespace
}  // namespace velmora::platform

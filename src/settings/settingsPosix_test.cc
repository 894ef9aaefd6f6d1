// The settings file where POSIX can put strange things: a file the user may
// not read (as an ordinary user even when the tests run as root), a FIFO,
// a link.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "settings/settings.h"
#include "testsupport/childProcess.h"
#include "testsupport/testSupport.h"

namespace velmora::settings {
namespace {

using velmora::testing::TempDir;

Settings sorted_by_name() {
  Settings s;
  s.sort_by_name = true;
  return s;
}

// load(path)'s problem, as an ordinary user: this one, or "nobody" when
// root, in a child so the test runner keeps its rights.
std::string problem_as_user(const std::string& path) {
  return velmora::testing::in_child([&]() -> std::string {
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
          ::setuid(nobody->pw_uid) != 0) {
        return "cannot become nobody";
      }
    }
    const Loaded loaded = load(path);
    return loaded.settings == Settings{} ? loaded.problem : "not the defaults";
  });
}

TEST(SettingsPosix, AFileThatMayNotBeReadIsTheDefaultsAndOneLine) {
  TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string file = dir / "settings.json";
  ASSERT_EQ(save(file, sorted_by_name()), "");
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  const std::string problem = problem_as_user(file);
  EXPECT_EQ(problem, file + ": cannot read the settings: " + std::strerror(EACCES) +
                         "; the default settings are used");
}

TEST(SettingsPosix, AFifoInPlaceOfTheFileDoesNotHang) {
  TempDir dir;
  const std::string file = dir / "settings.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const Loaded loaded = load(file);
  EXPECT_EQ(loaded.settings, Settings{});
  EXPECT_EQ(loaded.problem, file + ": this is no file; the default settings are used");
}

TEST(SettingsPosix, ALinkToTheFileIsFollowedAndReplacedBySaving) {
  TempDir dir;
  const std::string real = dir / "dotfiles/settings.json";
  ASSERT_EQ(save(real, sorted_by_name()), "");
  ASSERT_EQ(::symlink(real.c_str(), (dir / "settings.json").c_str()), 0);
  EXPECT_TRUE(load(dir / "settings.json").settings.sort_by_name);
  // The rename puts a file where the link was; the linked file stays.
  ASSERT_EQ(save(dir / "settings.json", Settings{}), "");
  EXPECT_FALSE(load(dir / "settings.json").settings.sort_by_name);
  EXPECT_TRUE(load(real).settings.sort_by_name);
}

TEST(SettingsPosix, NewSettingsFoldersTakeTheUmask) {
  TempDir dir;
  const mode_t old = ::umask(077);
  const std::string problem = save(dir / "velmora/settings.json", Settings{});
  ::umask(old);
  ASSERT_EQ(problem, "");
  struct stat st;
  ASSERT_EQ(::stat((dir / "velmora").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace velmora::settings

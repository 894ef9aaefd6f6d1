// make_folders on a POSIX file system: nesting, things in the way, links
// someone planted, and the user's umask.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/desktop.h"
#include "testsupport/testSupport.h"

namespace velmora::platform {
namespace {

using velmora::testing::TempDir;

// The entry's own permission bits, a link not followed; a missing entry gives 0, which no case
// wants.
mode_t mode_of(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(MakeFolders, MakesEveryMissingPartAndTakesWhatIsThere) {
  TempDir dir;
  const struct {
    std::string path;
    std::string made;
  } cases[] = {
      {dir / "a/b/c", dir / "a/b/c"},
      {dir / "a/b/c", dir / "a/b/c"},  // again: all there
      {dir / "a/b/d", dir / "a/b/d"},
      {dir.path() + "//x//./y/", dir / "x/y"},
      {dir / "Old Oak/\xc3\xa9" "corce/\xe9", dir / "Old Oak/\xc3\xa9" "corce/\xe9"},
  };
  // The second case finds every part there and takes them; the fourth has its empty and "."
  // components skipped; the last keeps its name bytes as given.
  for (const auto& c : cases) {
    const FolderResult r = make_folders(c.path);
    EXPECT_EQ(r.error, 0) << c.path << ": " << r.part;
    EXPECT_TRUE(is_folder(c.made)) << c.made;
  }
}

TEST(MakeFolders, SaysWhichPartIsNoFolder) {
  TempDir dir;
  velmora::testing::write_file(dir / "bark.xml", "x");
  const struct {
    std::string path;
    int error;
    std::string part;
  } cases[] = {
      {dir / "bark.xml", ENOTDIR, dir / "bark.xml"},
      {dir / "bark.xml/deeper/still", ENOTDIR, dir / "bark.xml"},
      {"relative/path", EINVAL, "relative/path"},
      {"", EINVAL, ""},
  };
  for (const auto& c : cases) {
    const FolderResult r = make_folders(c.path);
    EXPECT_EQ(r.error, c.error) << c.path;
    EXPECT_EQ(r.part, c.part) << c.path;
  }
  // The walk stops at the first part that is no folder, so nothing below it was made.
  EXPECT_FALSE(entry_exists(dir / "bark.xml/deeper"));
}

TEST(MakeFolders, RefusesALinkPlantedWhereAPartIsMissing) {
  TempDir dir;
  // Dangling: following it would make the folder wherever it points.
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "planted").c_str()), 0);
  // The dangling link is the user's own, so foreign_link passes it; openat follows it to nothing
  // (ENOENT), mkdirat then finds the link (EEXIST, taken), and openat with O_NOFOLLOW fails on it,
  // which fstatat shows to be a link: ELOOP.
  const FolderResult r = make_folders(dir / "planted/My Shaders");
  EXPECT_EQ(r.error, ELOOP);
  EXPECT_EQ(r.part, dir / "planted");
  EXPECT_FALSE(entry_exists(dir / "elsewhere"));
}

TEST(MakeFolders, FollowsTheUsersOwnLinksToFolders) {
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "real home").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir / "real home").c_str(), (dir / "home").c_str()), 0);
  // The link is the user's own, so the walk follows it; "Documents" is missing and is made inside
  // "real home".
  const FolderResult r = make_folders(dir / "home/Documents/My Shaders");
  EXPECT_EQ(r.error, 0) << r.part;
  EXPECT_TRUE(is_folder(dir / "real home/Documents/My Shaders"));
}

TEST(MakeFolders, RefusesALinkThatSomeoneElseOwns) {
  // Only root may hand a link to another user with lchown.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  TempDir dir;
  ASSERT_EQ(::mkdir((dir / "target").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "theirs").c_str()), 0);
  ASSERT_EQ(::lchown((dir / "theirs").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  // foreign_link sees the owner is nobody's uid, neither the effective one (root) nor 0, and
  // refuses before anything is opened.
  const FolderResult r = make_folders(dir / "theirs/made");
  EXPECT_EQ(r.error, ELOOP);
  EXPECT_EQ(r.part, dir / "theirs");
  EXPECT_FALSE(entry_exists(dir / "target/made"));
}

TEST(MakeFolders, NewFoldersTakeTheUmask) {
  TempDir dir;
  // umask(0) hands back the mask in force, put back at the end.
  const mode_t old = ::umask(0);
  const struct {
    mode_t umask;
    mode_t want;
    const char* name;
  } cases[] = {{022, 0755, "u022"}, {027, 0750, "u027"}, {077, 0700, "u077"}, {0, 0777, "u0"}};
  for (const auto& c : cases) {
    ::umask(c.umask);
    // Each case has a fresh name, so both the outer and the inner folder are made under that mask:
    // 0777 less 027 gives 0750.
    const FolderResult r = make_folders(dir / (std::string(c.name) + "/inner"));
    EXPECT_EQ(r.error, 0) << c.name;
    EXPECT_EQ(mode_of(dir / c.name), c.want) << c.name;
    EXPECT_EQ(mode_of(dir / (std::string(c.name) + "/inner")), c.want) << c.name;
  }
  ::umask(old);
}

}  // namespace
}  // namespace velmora::platform

// Why a folder text lists nothing, asked of the real file system, also as an
// ordinary user for whom a folder can be locked.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "gui/folder/folderListing.h"
#include "testsupport/childProcess.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// folder_problem(path) as user "nobody" when run as root, in a child so
// that this process keeps its rights; "?" if that cannot be arranged.
std::string problem_as_ordinary_user(const std::string& path) {
  int status = 0;
  std::string answer = testing::in_child(
      [&path]() -> std::string {
        if (::geteuid() == 0) {
          const passwd* nobody = ::getpwnam("nobody");
          if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
              ::setuid(nobody->pw_uid) != 0) {
            ::_exit(1);
          }
        }
        return folder_problem(path);
      },
      &status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : "?";
}

TEST(FolderProblem, SaysWhatKeepsAFolderTextFromBeingListed) {
  testing::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  testing::write_file(dir / "file.png", "img");
  ASSERT_EQ(::mkdir((dir / "open").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "locked").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir / "locked/inside").c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0), 0);
  const struct {
    std::string path;
    const char* problem;
  } cases[] = {
      {dir / "open", ""},
      {dir / "missing", "no such folder"},
      {dir / "missing/deeper", "no such folder"},
      {dir / "file.png", "not a folder"},
      {dir / "file.png/deeper", "no such folder"},
      {dir / "locked", "no permission"},
      {dir / "locked/inside", "no permission"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(problem_as_ordinary_user(c.path), c.problem) << c.path;
  }
  ::chmod((dir / "locked").c_str(), 0755);
}

}  // namespace
}  // namespace velmora::gui

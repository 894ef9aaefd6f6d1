// Why a folder text lists nothing, asked of the real file system, also as an
// ordinary user for whom a folder can be locked.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "gui/folderListing.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// folder_problem(path) as user "nobody" when run as root, in a child so
// that this process keeps its rights; "?" if that cannot be arranged.
std::string problem_as_ordinary_user(const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) return "?";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (nobody == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
          ::setuid(nobody->pw_uid) != 0) {
        ::_exit(1);
      }
    }
    const std::string answer = folder_problem(path);
    ::_exit(::write(fds[1], answer.data(), answer.size()) == ssize_t(answer.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  std::string answer;
  char buffer[64];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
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

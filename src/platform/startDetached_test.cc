// start_detached and the file manager's stand-by on POSIX, with stand-in
// programs first on PATH that record how they were started.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/desktop.h"
#include "testsupport/standIn.h"

namespace velmora::platform {
namespace {

using velmora::testing::StandIn;
using Args = std::vector<std::string>;

// The arguments mix spaces, quotes, shell characters, a newline, an empty string, a leading dash
// and bytes outside ASCII; getting them back unchanged shows that start_detached passes argv on
// with no shell and no quoting.
TEST(StartDetached, GivesTheProgramEveryArgumentAsItIs) {
  StandIn tool("velmora-stand-in");
  const Args args = {"plain",       "two words", "say \"hi\"", "it's",  "$HOME", "a;b", "x|y",
                     "line\nbreak", "",          "*",          "`id`", "-n",    "\\", "\t",
                     "\xc3\xa9" "corce", "\xe9t\xe9"};
  Args argv = {"velmora-stand-in"};
  argv.insert(argv.end(), args.begin(), args.end());
  // argv[0] is the program looked up on PATH, so only the entries after it are compared with what
  // the tool recorded.
  ASSERT_EQ(start_detached(argv), 0);
  bool started = false;
  EXPECT_EQ(tool.arguments(&started), args);
  EXPECT_TRUE(started);
}

// A name not found on PATH and a missing path with a slash both give ENOENT; an empty argv or an
// empty program name gives EINVAL, so callers get an errno value in every case.
TEST(StartDetached, AMissingProgramIsAnError) {
  const struct {
    Args argv;
    int error;
  } cases[] = {
      {{"velmora-no-such-program-anywhere"}, ENOENT},
      {{"/nonexistent/velmora-tool", "x"}, ENOENT},
      {{}, EINVAL},
      {{""}, EINVAL},
  };
  for (const auto& c : cases) {
    // The program name is printed so a failing case shows which one; "(none)" marks the empty
    // argv, which has no argv[0].
    EXPECT_EQ(start_detached(c.argv), c.error) << (c.argv.empty() ? "(none)" : c.argv[0]);
  }
}

// Children of this process that have ended and were not reaped (Linux).
int zombie_children() {
  // Without /proc nothing can be counted, and 0 is reported.
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return 0;
  int count = 0;
  const std::string me = std::to_string(::getpid());
  while (dirent* e = ::readdir(proc)) {
    std::ifstream stat(std::string("/proc/") + e->d_name + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const std::size_t close = line.rfind(')');
    // In ") Z 1234 ..." the state is two past the ')' and the ppid four past it; requiring close +
    // 4 <= size keeps rest[0] and rest.substr(2) in range.
    if (close == std::string::npos || close + 4 > line.size()) continue;
    std::string rest = line.substr(close + 2);
    const char state = rest[0];
    // The ppid runs from the third character of rest to the next space: rest "Z 4711 4711 ..."
    // gives "4711".
    const std::string ppid = rest.substr(2, rest.find(' ', 2) - 2);
    if (ppid == me && state == 'Z') ++count;
  }
  ::closedir(proc);
  return count;
}

TEST(StartDetached, LeavesNoZombieBehind) {
  if (name() != "linux") GTEST_SKIP() << "reads /proc";
  StandIn tool("velmora-stand-in");
  ASSERT_EQ(start_detached({"velmora-stand-in", "x"}), 0);
  ASSERT_EQ(tool.arguments(), Args{"x"});
  int zombies = 1;
  // Up to 200 looks 10 ms apart give any child about two seconds to be reaped instead of failing
  // on the first look.
  for (int i = 0; i < 200 && (zombies = zombie_children()) > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(zombies, 0);
}

// On mac the file itself is revealed with open -R; elsewhere xdg-open gets the folder holding it,
// which for "/bark.xml" is "/". Spaces, ';' and '$' show the path is passed as one argument,
// unquoted.
TEST(FileManager, TheStandByOpensTheFolderThatHoldsTheFile) {
  const bool mac = name() == "mac";
  const struct {
    const char* file;
    Args linux_args;
  } cases[] = {
      {"/t/Oak bark/bark.xml", {"xdg-open", "/t/Oak bark"}},
      {"/bark.xml", {"xdg-open", "/"}},
      {"/t/a;b/$x y.xml", {"xdg-open", "/t/a;b"}},
  };
  for (const auto& c : cases) {
    const Args want = mac ? Args{"open", "-R", c.file} : c.linux_args;
    EXPECT_EQ(file_manager_command(c.file), want) << c.file;
  }
}

TEST(FileManager, StartsTheStandByProgram) {
  const bool mac = name() == "mac";
  // The tool takes the name of this platform's program so that it is the one found on PATH.
  StandIn tool(mac ? "open" : "xdg-open");
  ASSERT_EQ(show_in_file_manager("/t/Old Oak/bark $1.xml"), 0);
  const Args want = mac ? Args{"-R", "/t/Old Oak/bark $1.xml"} : Args{"/t/Old Oak"};
  EXPECT_EQ(tool.arguments(), want);
}

TEST(FileManager, NoStandByProgramIsAnError) {
  velmora::testing::TempDir empty;
  // PATH is saved so it can be restored right after the call, letting later tests find programs
  // again.
  std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // With PATH an empty folder neither open nor xdg-open can be found, which must come back as
  // ENOENT.
  set_environment("PATH", empty.path());
  const int err = show_in_file_manager("/t/bark.xml");
  set_environment("PATH", old_path);
  EXPECT_EQ(err, ENOENT);
}

}  // namespace
}  // namespace velmora::platform

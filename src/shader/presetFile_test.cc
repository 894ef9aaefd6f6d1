// Reading a preset from disk: what is no small regular file is refused at
// once, without waiting and without reading it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "shader/presetReader.h"
#include "testsupport/testSupport.h"

namespace velmora {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

std::string one_image() { return read_file(std::string(VELMORA_TESTDATA) + "/one_image.cbr"); }

// Runs read_preset_file on a thread, so that a read that blocks fails the
// test rather than hanging it.
PresetResult read_within_seconds(const std::string& path) {
  auto done = std::async(std::launch::async, [path] { return read_preset_file(path); });
  if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "reading " << path << " did not return";
    std::_Exit(1);  // the thread is stuck in the system
  }
  return done.get();
}

TEST(PresetFile, ReadsAPresetFromDisk) {
  TempDir dir;
  write_file(dir / "Oak-20261216-125614.cbr", one_image());
  PresetResult r = read_preset_file(dir / "Oak-20261216-125614.cbr");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.preset.folder, "/F");
}

TEST(PresetFile, RefusesWhatIsNoPresetFileNamingIt) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.cbr").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder.cbr").c_str(), 0700), 0);
  // A preset padded past the cap with spaces in a path is still far too big.
  std::string big = one_image();
  big.insert(big.find("a.jpg"), std::string(max_preset_bytes, ' '));
  write_file(dir / "big.cbr", big);
  std::string at_cap = one_image();
  at_cap.insert(at_cap.find("a.jpg"), std::string(max_preset_bytes - at_cap.size(), ' '));
  write_file(dir / "at cap.cbr", at_cap);
  write_file(dir / "broken.cbr", "brow {\n");

  struct Case {
    std::string path;
    std::string error;
  };
  const Case cases[] = {
      {dir / "fifo.cbr",
       "Cannot open \"" + dir / "fifo.cbr" + "\": it is not a file but a device, FIFO or socket."},
      {dir / "folder.cbr", "Cannot open \"" + dir / "folder.cbr" + "\": it is a folder, not a preset."},
      {"/dev/zero", "Cannot open \"/dev/zero\": it is not a file but a device, FIFO or socket."},
      {dir / "big.cbr", "Cannot open \"" + dir / "big.cbr" +
                            "\": at 1,049,125 bytes it is far larger than any preset Velmora writes."},
      {dir / "gone.cbr", "Cannot open \"" + dir / "gone.cbr" + "\": there is no such file."},
      {dir / "broken.cbr", "Cannot open \"" + dir / "broken.cbr" +
                               "\": it is cut off: it ends after line 1, before the end of the preset."},
  };
  for (const Case& c : cases) {
    PresetResult r = read_within_seconds(c.path);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.preset.images.empty());
  }
  // A preset of exactly the cap is read.
  PresetResult r = read_preset_file(dir / "at cap.cbr");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.preset.images.front(), std::string(max_preset_bytes - one_image().size(), ' ') + "a.jpg");
}

// A link named .cbr to a terminal: refused, and the terminal does not become
// the program's own (a program started as a session's leader, as a service
// is, would else take the terminal's hang-up for the end of the session).
// The read is made by a child that leads a session of its own.
TEST(PresetFile, ATerminalNamedCbrIsRefusedAndNotTakenAsTheProgramsOwn) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  TempDir dir;
  ASSERT_EQ(::symlink(::ptsname(master), (dir / "terminal.cbr").c_str()), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setsid() < 0) std::_Exit(2);
    const std::string error = read_preset_file(dir / "terminal.cbr").error;
    if (error.find("it is not a file but a device, FIFO or socket") == std::string::npos) {
      std::_Exit(3);
    }
    // Only a process with a controlling terminal can open /dev/tty.
    std::_Exit(::open("/dev/tty", O_RDONLY | O_NOCTTY) < 0 ? 0 : 4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not refused; 4: the terminal became the child's own";
}

// As root, the read is made by a child that has become "nobody".
TEST(PresetFile, RefusesAFileItMayNotRead) {
  TempDir dir;
  write_file(dir / "locked.cbr", one_image());
  ASSERT_EQ(::chmod((dir / "locked.cbr").c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string want = "Cannot open \"" + dir / "locked.cbr" + "\": no permission to read it.";
  if (::geteuid() != 0) {
    EXPECT_EQ(read_preset_file(dir / "locked.cbr").error, want);
    return;
  }
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
    const std::string error = read_preset_file(dir / "locked.cbr").error;
    std::_Exit(::write(out[1], error.data(), error.size()) == ssize_t(error.size()) ? 0 : 3);
  }
  ::close(out[1]);
  std::string got;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace velmora

// The real program on a disk that takes seconds to flush (every fsync and
// fdatasync waits, through an LD_PRELOAD library built with the tests):
// the window keeps answering while Generate writes, says Done only once the
// preset is whole, and goes at once on Quit, leaving a whole preset or none.
// Driven through Tk's send from this test's own interpreter.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gui/app/realProgramFixture.h"
#include "gui/tk/tkWindow.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* flush_ms = "2000";  // each flush; a preset takes two

// Far above the 100 ms the window keeps to, far below a flush: a loaded
// machine passes, a window that waits for the disk does not.
constexpr auto answer_limit = 700ms;

class SlowDisk : public RealProgramFixture {
 protected:
  void SetUp() override {
    RealProgramFixture::SetUp();
    testing::write_file(images_ / "a.jpg", "img");
  }

  // Starts the binary on the slow disk, with $HOME at the scratch home.
  void start() {
    start_program([] {
      ::setenv("LD_PRELOAD", VELMORA_SLOW_SYNC, 1);
      ::setenv("VELMORA_SLOW_SYNC_MS", flush_ms, 1);
      ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    });
    frame_ = send({"wm", "frame", "."});
  }
  // One image chosen, a name typed: Generate is a click away.
  void ready_to_generate() {
    send({"set", "::velmora::folder", images_.path()});
    ASSERT_TRUE(eventually([&] { return send({".lists.inbox", "size"}) == "1"; }));
    send({".lists.inbox", "selection", "set", "0"});
    send({".lists.move", "invoke"});
    send({"set", "::velmora::shader", "Slow"});
  }
  // The main window on the screen, as the X server has it.
  bool window_shown() {
    const std::string command = "xwininfo -id " + frame_ + " 2>/dev/null | grep -q IsViewable";
    return std::system(command.c_str()) == 0;
  }
  std::string expected_preset() {
    std::string text = testing::read_file(std::string(VELMORA_SHADER_TESTDATA) + "/one_image.cbr");
    const std::string placeholder = "\"/F/a.jpg\"";
    text.replace(text.find(placeholder), placeholder.size(), "\"" + (images_ / "a.jpg") + "\"");
    return text;
  }
  void quit_while_flushing(const std::vector<Obj>& how);
  // Answered at once, one question after the other, while a worker waits
  // for the share.
  void answers_at_once(const std::string& what) {
    for (int i = 0; i < 10; ++i) {
      const auto asked = Clock::now();
      send({"winfo", "exists", "."});
      EXPECT_LT(Clock::now() - asked, answer_limit) << what;
      std::this_thread::sleep_for(50ms);
    }
  }
  // Every name in the output folder, hidden ones too.
  std::vector<std::string> output_files() { return testing::list_dir(home_.output()); }

  testing::ScratchHome home_;
  testing::TempDir images_;
  std::string frame_;
};

TEST_F(SlowDisk, TheWindowAnswersWhileGenerateWritesAndSaysDoneOnlyOnceThePresetIsWhole) {
  start();
  ready_to_generate();
  send_async({".buttons.go", "invoke"});
  auto slowest = 0ms;
  bool saving_shown = false;
  std::string label;
  const auto deadline = Clock::now() + 30s;
  while (label != "Done" && Clock::now() < deadline) {
    const auto asked = Clock::now();
    label = send({".buttons.go", "cget", "-text"});
    const std::string state = send({".buttons.go", "cget", "-state"});
    slowest = std::max(slowest,
                       std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked));
    if (label == "Saving\u2026") {
      saving_shown = true;
      EXPECT_EQ(state, "disabled");
    }
    if (label == "Done") {
      const std::vector<std::string> files = output_files();
      ASSERT_EQ(files.size(), 1u) << "Done before the temporary file was published";
      EXPECT_EQ(testing::read_file(home_.output() + files[0]), expected_preset());
    }
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(label, "Done");
  EXPECT_TRUE(saving_shown) << "four seconds of writing without a sign";
  EXPECT_LT(slowest, answer_limit) << "the window waited for the disk";
}

// Quit, or the window's close box (Alt+F4 too: the window manager's close),
// while a flush is under way.
void SlowDisk::quit_while_flushing(const std::vector<Obj>& how) {
  start();
  ready_to_generate();
  send_async({".buttons.go", "invoke"});
  ASSERT_TRUE(eventually([&] { return send({".buttons.go", "cget", "-text"}) == "Saving\u2026"; }));
  ASSERT_TRUE(window_shown());
  const auto quit = Clock::now();
  send_async(how);
  ASSERT_TRUE(eventually([&] { return !window_shown(); }, 10s));
  const auto gone = Clock::now() - quit;
  const int status = wait_exit(40s);
  ASSERT_NE(status, -1) << "still running 40 s after Quit";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(gone, 1500ms) << "the window stayed while the disk was flushed";
  // Whole or none; never a temporary file.
  const std::vector<std::string> files = output_files();
  ASSERT_LE(files.size(), 1u);
  for (const std::string& file : files) {
    EXPECT_TRUE(file.ends_with(".cbr")) << file;
    EXPECT_EQ(testing::read_file(home_.output() + file), expected_preset());
  }
}

// A Recent folder on a share that has stopped answering: the window starts
// and answers at once, and greys the folder once the system says it is gone.
TEST_F(SlowDisk, ARecentFolderOnAShareThatDoesNotAnswerHoldsNothing) {
  const std::string share = images_ / "share";
  const std::string gone = share + "/Oak";  // never made
  const std::string config = home_.home() + "/.config/velmora";
  std::filesystem::create_directories(config);
  testing::write_file(config + "/settings.json", "{\"version\": 1, \"last_folder\": \"" +
                                                     images_.path() +
                                                     "\", \"recent_folders\": [\"" +
                                                     images_.path() + "\", \"" + gone + "\"]}");
  const auto started = Clock::now();
  start_program([&] {
    ::setenv("LD_PRELOAD", VELMORA_SLOW_SYNC, 1);
    ::setenv("VELMORA_SLOW_STAT_UNDER", share.c_str(), 1);
    ::setenv("VELMORA_SLOW_STAT_MS", "8000", 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  });
  EXPECT_LT(Clock::now() - started, 6s) << "the start waited for the share";
  const std::string menu = ".folderrow.recent.menu";
  const auto asked = Clock::now();
  EXPECT_EQ(send({menu, "entrycget", "1", "-state"}), "normal");  // not known yet
  EXPECT_LT(Clock::now() - asked, answer_limit);
  EXPECT_TRUE(eventually(
      [&] {
        return send({menu, "entrycget", "1", "-state"}) == "disabled";
      },
      20s));
  EXPECT_EQ(send({menu, "entrycget", "0", "-state"}), "normal");
}

// A folder dropped from a share that has stopped answering: the window
// answers while the system is asked whether it is a folder, and takes the
// folder once it answers. The same while Browse looks for where its chooser
// opens: the last folder, on that share.
TEST_F(SlowDisk, ADropOrBrowseOnAShareThatDoesNotAnswerHoldsNothing) {
  const std::string share = images_ / "share";
  const std::string oak = share + "/Oak";
  std::filesystem::create_directories(oak);
  testing::write_file(oak + "/a.jpg", "img");
  const std::string config = home_.home() + "/.config/velmora";
  std::filesystem::create_directories(config);
  testing::write_file(config + "/settings.json",
                      "{\"version\": 1, \"last_folder\": \"" + oak + "\"}");
  start_program([&] {
    ::setenv("LD_PRELOAD", VELMORA_SLOW_SYNC, 1);
    ::setenv("VELMORA_SLOW_STAT_UNDER", share.c_str(), 1);
    ::setenv("VELMORA_SLOW_STAT_MS", "3000", 1);
    // No desktop portal: Browse opens Tk's chooser.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  });
  if (send({"info", "commands", "::velmora::drop"}).empty()) GTEST_SKIP() << "no tkdnd";
  send({"set", "::velmora::folder", ""});
  send_async({"::velmora::drop", Obj::list({Obj(oak)})});
  answers_at_once("the drop waited for the share");
  EXPECT_TRUE(eventually([&] { return send({"set", "::velmora::folder"}) == oak; }, 20s));

  send({"set", "::velmora::folder", ""});
  send_async({".folderrow.browse", "invoke"});
  answers_at_once("Browse waited for the share");
  // Tk's own chooser, which then opens there, asks the share itself; where
  // it opens is the Remember tests' to check.
}

// Open… without a portal, with the output folder on that share: Tk's
// dialog starts there only once the system has said it is a folder.
TEST_F(SlowDisk, OpenWithTheOutputFolderOnAShareThatDoesNotAnswerHoldsNothing) {
  const std::string shaders = images_ / "share/Shaders";
  std::filesystem::create_directories(shaders);
  const std::string config = home_.home() + "/.config/velmora";
  std::filesystem::create_directories(config);
  testing::write_file(config + "/settings.json",
                      "{\"version\": 1, \"output_folder\": \"" + shaders + "\"}");
  start_program([&] {
    ::setenv("LD_PRELOAD", VELMORA_SLOW_SYNC, 1);
    ::setenv("VELMORA_SLOW_STAT_UNDER", (images_ / "share").c_str(), 1);
    ::setenv("VELMORA_SLOW_STAT_MS", "3000", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus", 1);
    ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  });
  // The start's own looks at the output folder end first.
  std::this_thread::sleep_for(7s);
  send_async({".buttons.open", "invoke"});
  answers_at_once("Open waited for the share");
}

TEST_F(SlowDisk, QuitWhileAPresetIsFlushedTakesTheWindowAtOnceAndLeavesItWhole) {
  quit_while_flushing({".buttons.quit", "invoke"});
}

TEST_F(SlowDisk, TheCloseBoxWhileAPresetIsFlushedDoesAsQuitDoes) {
  quit_while_flushing({"eval", "eval [wm protocol . WM_DELETE_WINDOW]"});
}

// A program that could not end by itself after a logout's SIGTERM is ended
// by the next signal, whichever of the two it is.
TEST_F(SlowDisk, ASighupAfterASigtermWhileAPresetIsFlushedEndsTheProgram) {
  start();
  ready_to_generate();
  send_async({".buttons.go", "invoke"});
  ASSERT_TRUE(eventually([&] { return send({".buttons.go", "cget", "-text"}) == "Saving\u2026"; }));
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  ASSERT_TRUE(eventually([&] { return !window_shown(); }, 10s));
  ASSERT_EQ(wait_exit(200ms), -1) << "the preset was not waited for";
  ASSERT_EQ(::kill(pid_, SIGHUP), 0);
  const int status = wait_exit(1500ms);
  ASSERT_NE(status, -1) << "the second signal did not end it";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP);
}

}  // namespace
}  // namespace velmora::gui

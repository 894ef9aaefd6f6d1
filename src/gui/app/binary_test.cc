// The installed program itself: the built binary, started as a user would
// start it, driven through Tk's "send" from this test's own interpreter.
// What is checked here is process-wide: signals, limits, exit status.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tcl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "gui/app/realProgramFixture.h"
#include "gui/tk/tkWindow.h"
#include "settings/settings.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;

class RealProgram : public RealProgramFixture {
 protected:
  // Starts the binary with its settings in the scratch config folder and, if
  // above zero, a file-size limit of `fsize` bytes; waits for its window.
  void start(rlim_t fsize = 0) {
    start_program([&] {
      if (fsize > 0) {
        rlimit limit{fsize, fsize};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    });
  }

  // The settings file as it is now: its folder, sort, and whether it is
  // there and whole.
  settings::Loaded saved() {
    if (!std::filesystem::exists(settings_file_)) return {settings::Settings{}, "missing"};
    return settings::load(settings_file_);
  }
  // A folder with one image, listed in the program.
  std::string list_a_folder(const std::string& name) {
    const std::string folder = home_.home() + "/" + name;
    std::filesystem::create_directories(folder);
    testing::write_file(folder + "/bark.png", "img");
    send({"set", "::velmora::folder", folder});
    EXPECT_TRUE(eventually([&] { return send({".lists.inbox", "size"}) == "1"; }));
    return folder;
  }

  testing::ScratchHome home_;
  testing::TempDir config_;
  const std::string settings_file_ = config_.path() + "/velmora/settings.json";
};

TEST_F(RealProgram, AFileSizeLimitGivesAMessageNotADeath) {
  start(200);  // a preset without images is 294 bytes
  send({"set", "::velmora::shader", "Big"});
  send_async({".buttons.go", "invoke"});
  // The About pop-up of start-up is .popup1; the message is the next.
  ASSERT_TRUE(eventually([&] { return !alive() || send({"winfo", "exists", ".popup2"}) == "1"; }));
  ASSERT_TRUE(alive()) << "the program died";
  EXPECT_NE(send({".popup2.text", "cget", "-text"}).find("larger than this system allows"),
            std::string::npos);
  EXPECT_EQ(send({".buttons.go", "cget", "-text"}), "Generate");
  EXPECT_TRUE(home_.presets().empty()) << "a file was left: " << home_.presets()[0];

  send_async({".buttons.quit", "invoke"});
  int status = wait_exit(5s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(RealProgram, AFileSizeLimitStopsABatchAndSaysWhatWasWritten) {
  testing::TempDir pack;
  // The third material's longer folder name makes its preset the one that
  // passes the limit; one image each.
  const std::string long_name = "B" + std::string(150, 'y');
  for (const std::string& m : {std::string("A1"), std::string("A2"), long_name, std::string("C1")}) {
    std::filesystem::create_directory(pack / m);
    testing::write_file(pack / (m + "/" + m + "_c.jpg"), "img");
  }
  start(700);  // a one-image preset from a short folder is under 700 bytes
  send({"set", "::velmora::folder", pack / "A1"});
  ASSERT_TRUE(eventually([&] { return send({".lists.inbox", "size"}) == "1"; }));
  send({".lists.inbox", "selection", "set", "0"});
  send({".lists.move", "invoke"});
  ASSERT_TRUE(eventually([&] { return send({".buttons.batch", "cget", "-state"}) == "normal"; }));
  send_async({".buttons.batch", "invoke"});
  ASSERT_TRUE(eventually([&] {
    return send({".batch.buttons.go", "cget", "-text"}) == "Generate 4 presets";
  }));
  send_async({".batch.buttons.go", "invoke"});
  ASSERT_TRUE(eventually([&] { return !send({".batch.summary.text", "cget", "-text"}).empty(); }));
  ASSERT_TRUE(alive()) << "the program died";
  const std::string summary = send({".batch.summary.text", "cget", "-text"});
  EXPECT_NE(summary.find("The batch stopped at \"" + long_name +
                         "\": The shader file would be larger than this system allows"),
            std::string::npos) << summary;
  EXPECT_NE(summary.find("Written before it (2): A1-"), std::string::npos) << summary;
  const std::vector<std::string> written = home_.presets();
  ASSERT_EQ(written.size(), 2u);  // no partial file, and nothing after the failure
  EXPECT_EQ(written[0].substr(0, 3), "A1-");
  EXPECT_EQ(written[1].substr(0, 3), "A2-");
  send_async({".buttons.quit", "invoke"});
  int status = wait_exit(5s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

TEST_F(RealProgram, QuitWhileAHugeFolderIsListedExitsAtOnce) {
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm tmpfs here";
  char tmpl[] = "/dev/shm/velmora-quit-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  testing::make_many_files(dir, 300'000);
  start();
  // One script: the folder event, then Quit right behind it.
  send_async({"eval", Obj::list({"set", "::velmora::folder", dir}), ";", ".buttons.quit",
              "invoke"});
  int status = wait_exit(5s);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ASSERT_NE(status, -1) << "still running 5 s after Quit";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What a logout (SIGTERM from the desktop) or a closed terminal (SIGHUP)
// ends is saved, however soon after the change it comes, and the program
// ends as Quit ends it.
TEST_F(RealProgram, SigtermAndSighupSaveTheSettingsAndEndAsQuitDoes) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    std::filesystem::remove_all(config_.path() + "/velmora");
    start();
    const std::string folder = list_a_folder(sig == SIGTERM ? "term" : "hup");
    send({".lists.inhead.sort", "invoke"});
    ASSERT_EQ(::kill(pid_, sig), 0);
    const int status = wait_exit(5s);
    ASSERT_NE(status, -1) << "still running 5 s after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const settings::Loaded file = saved();
    ASSERT_EQ(file.problem, "");
    EXPECT_EQ(file.settings.last_folder, folder);
    EXPECT_TRUE(file.settings.sort_by_name);
    app_.clear();
  }
}

// A change is on the disk within about a second, with no Quit: a kill (a
// crash, a power cut) after that loses nothing.
TEST_F(RealProgram, AChangeIsSavedWithinASecondWithoutQuitting) {
  start();
  const std::string folder = list_a_folder("kept");
  const auto changed = std::chrono::steady_clock::now();
  // A bound for a loaded machine; the tick comes every half second.
  ASSERT_TRUE(eventually([&] { return saved().settings.last_folder == folder; }, 3s))
      << saved().problem;
  RecordProperty("saved_after_ms",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - changed)
                                      .count()));
  send({".lists.inhead.sort", "invoke"});
  ASSERT_TRUE(eventually([&] { return saved().settings.sort_by_name; }, 3s));
  ::kill(pid_, SIGKILL);
  ASSERT_NE(wait_exit(5s), -1);
  const settings::Loaded file = saved();
  EXPECT_EQ(file.problem, "");
  EXPECT_EQ(file.settings.last_folder, folder);
  EXPECT_TRUE(file.settings.sort_by_name);
  // No temporary file is left beside it.
  EXPECT_EQ(testing::list_dir(config_.path() + "/velmora"), std::vector<std::string>{"settings.json"});
}

// A save that fails (the settings folder taken away, a full disk) is tried
// again on the next ticks, not only at the next change or at Quit: a kill
// once the disk is back loses nothing.
TEST_F(RealProgram, AFailedSaveIsTriedAgainWithoutAnotherChange) {
  start();
  const std::string folder = list_a_folder("retried");
  ASSERT_TRUE(eventually([&] { return saved().settings.last_folder == folder; }, 3s));
  const std::string kept_folder = config_.path() + "/velmora";
  std::filesystem::remove_all(kept_folder);
  testing::write_file(kept_folder, "in the way");  // no folder can be made there
  send({".lists.inhead.sort", "invoke"});
  std::this_thread::sleep_for(1500ms);  // the tick's save meets the file
  std::filesystem::remove(kept_folder);
  ASSERT_TRUE(eventually([&] { return saved().settings.sort_by_name; }, 3s));
  ::kill(pid_, SIGKILL);
  ASSERT_NE(wait_exit(5s), -1);
  EXPECT_EQ(saved().settings.last_folder, folder);
}

// The Tcl the program runs is the one it was built for: a build pointed at
// 9.0 beside a system whose default is 8.6 must not load 8.6 (test-tk9 sets
// the major version it expects).
TEST_F(RealProgram, RunsTheTclItWasBuiltAgainst) {
  start();
  const std::string level = send({"info", "patchlevel"});
  EXPECT_EQ(level.rfind(std::string(TCL_VERSION) + ".", 0), 0u) << level;
#ifdef VELMORA_EXPECT_TCL_MAJOR
  EXPECT_EQ(level.substr(0, level.find('.')), VELMORA_EXPECT_TCL_MAJOR) << level;
#endif
  send_async({".buttons.quit", "invoke"});
  int status = wait_exit(5s);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace velmora::gui

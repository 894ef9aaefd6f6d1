// Two programs saving the same settings file at the same moment, many
// times: a reader must find whole JSON every time, and the last save wins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "settings/settings.h"
#include "testsupport/testSupport.h"

namespace velmora::settings {
namespace {

std::string saver_program() {
  const std::string self = platform::executable_file();
  std::string program = self.substr(0, self.rfind('/')) + "/settings_saver";
  if (platform::name() == "windows") {
    // cmd reads a leading slash as a switch and wants backslashes.
    program += ".exe";
    for (char& c : program) {
      if (c == '/') c = '\\';
    }
  }
  return program;
}

// Runs the saver and returns its exit status (0 when every save worked).
int run_saver(const std::string& file, const std::string& tag, int count) {
  std::string command =
      "\"" + saver_program() + "\" \"" + file + "\" " + tag + " " + std::to_string(count);
  // cmd /c drops the outer quotes of a line that starts with one.
  if (platform::name() == "windows") command = "\"" + command + "\"";
  return std::system(command.c_str());
}

TEST(SettingsRace, TwoProgramsSavingAtOnceLeaveWholeJson) {
  velmora::testing::TempDir dir;
  const std::string file = dir / "config/velmora/settings.json";
  constexpr int saves = 300;
  const std::vector<std::string> tags = {"A", "B"};
  std::vector<int> status(tags.size(), -1);
  std::atomic<int> running{static_cast<int>(tags.size())};
  std::vector<std::thread> savers;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    savers.emplace_back([&, i] {
      status[i] = run_saver(file, tags[i], saves);
      --running;
    });
  }
  int reads = 0;
  std::vector<std::string> problems;
  while (running > 0) {
    const Loaded loaded = load(file);
    // Missing is fine only until the first save has landed.
    if (!loaded.problem.empty()) problems.push_back(loaded.problem);
    if (!loaded.settings.last_folder.empty()) ++reads;
    // Windows cannot rename over a file while anyone has it open, however
    // shared: save() waits for a reader that is done, as another window's
    // start-up is, but not for one that never lets go.
    if (platform::name() == "windows") std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (std::thread& t : savers) t.join();
  for (std::size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(status[i], 0) << tags[i];
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_GT(reads, 0) << "no read saw a saved file while the savers ran";

  const Loaded last = load(file);
  EXPECT_EQ(last.problem, "");
  const std::string tail = "/" + std::to_string(saves - 1);
  EXPECT_TRUE(last.settings.last_folder == "/saver/A" + tail ||
              last.settings.last_folder == "/saver/B" + tail)
      << last.settings.last_folder;
  EXPECT_EQ(last.settings.recent_folders.size(), 10u);
  // Every temporary file was renamed or removed.
  EXPECT_EQ(velmora::testing::list_dir(dir / "config/velmora"),
            std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace velmora::settings

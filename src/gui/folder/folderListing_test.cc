// The folder event on the real window when listing takes long: a folder made
// slow through the lister's test hook, and a real folder of 300,000 entries.
#include "gui/folder/folderListing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "gui/app/guiTestFixture.h"
#include "platform/folderReader.h"
#include "platform/system.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;

std::atomic<int> sleep_per_entry_us{0};
// The lister waits at this entry until `held` is cleared: a listing that is
// surely still running, however slow the machine is at everything else.
std::atomic<std::size_t> hold_at{0};
std::atomic<bool> held{false};

// The image names of `dir` in the order readdir gives them, read here
// without the lister.
std::vector<std::string> image_names_in_readdir_order(const std::string& dir) {
  std::vector<std::string> names;
  platform::FolderReader reader(dir);
  std::string_view name;
  bool regular = false;
  while (reader.next(name, regular)) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png") names.emplace_back(name);
  }
  return names;
}

class SlowListing : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    platform::set_list_hook_for_testing([](std::size_t n) {
      if (int us = sleep_per_entry_us.load()) std::this_thread::sleep_for(std::chrono::microseconds(us));
      while (held.load() && n == hold_at.load()) std::this_thread::sleep_for(1ms);
    });
  }
  void TearDown() override {
    held = false;
    platform::set_list_hook_for_testing(nullptr);
    sleep_per_entry_us = 0;
    Gui::TearDown();
  }
  // A folder of `n` images in its own scratch folder.
  std::string folder_of(testing::TempDir& dir, int n, const std::string& stem) {
    for (int i = 0; i < n; ++i) write_file(dir / (stem + std::to_string(i) + ".png"), "img");
    return dir.path();
  }
  std::string caption() { return get(key_available_caption, "-text"); }
  bool settled() { return !listing_busy(state_) && caption() == "Available Images"; }
};

TEST(ListingCaption, CountsWithThousandsSeparators) {
  const struct {
    std::size_t n;
    const char* text;
  } cases[] = {
      {0, "Available Images (listing\u2026 0 entries)"},
      {1, "Available Images (listing\u2026 1 entry)"},
      {999, "Available Images (listing\u2026 999 entries)"},
      {1000, "Available Images (listing\u2026 1,000 entries)"},
      {250000, "Available Images (listing\u2026 250,000 entries)"},
      {1234567, "Available Images (listing\u2026 1,234,567 entries)"},
  };
  for (const auto& c : cases) EXPECT_EQ(listing_caption(c.n), c.text);
}

TEST_F(SlowListing, TheWindowAnswersWhileASlowFolderIsListed) {
  set_folder(folder_with({"first.png"}));
  invoke(key_add);  // nothing selected: a no-op, but the list is there
  select(key_available, {0});
  invoke(key_add);
  ASSERT_EQ(shown(key_selected).size(), 1u);

  testing::TempDir slow;
  const std::string folder = folder_of(slow, 150, "s");
  sleep_per_entry_us = 1000;
  hold_at = 75;
  held = true;
  auto start = std::chrono::steady_clock::now();
  set_folder(folder);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms) << "the handler waited for it";
  EXPECT_EQ(caption().rfind("Available Images (listing\u2026 ", 0), 0u) << caption();
  EXPECT_TRUE(shown(key_available).empty());
  EXPECT_TRUE(shown(key_selected).empty());

  // Nothing is listed yet: Add and a double-click add nothing, Generate
  // writes the empty selection, Help opens.
  invoke(key_add);
  w().raise(key_available_double, 0);
  pump();
  EXPECT_TRUE(shown(key_selected).empty());
  set_shader("Early");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  EXPECT_EQ(read_file(home_.output() + home_.presets()[0]).find("Apth"), std::string::npos);
  invoke(key_help);
  EXPECT_EQ(popups(), std::vector<std::string>{"Help"});

  // The caption counts up while the listing runs.
  std::string counted;
  pump_until([&] {
    const std::string now = caption();
    if (now.find("listing") != std::string::npos && now.find(" 0 entries") == std::string::npos) {
      counted = now;
    }
    return !counted.empty();
  });
  EXPECT_NE(counted, "") << "no progress was shown";
  held = false;
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(shown(key_available), image_names_in_readdir_order(folder));
}

TEST_F(SlowListing, ANewerFolderTextWins) {
  testing::TempDir slow, quick;
  const std::string slow_folder = folder_of(slow, 100, "slow");
  const std::string quick_folder = folder_of(quick, 3, "quick");
  sleep_per_entry_us = 3000;
  set_folder(slow_folder);
  ASSERT_TRUE(listing_busy(state_));
  set_folder(quick_folder);  // five entries: done within the budget
  EXPECT_EQ(shown(key_available), image_names_in_readdir_order(quick_folder));
  // Long after the slow listing would have ended, the list is still the
  // newer folder's.
  pump_until([] { return false; }, 600ms);
  EXPECT_EQ(shown(key_available), image_names_in_readdir_order(quick_folder));
  EXPECT_EQ(caption(), "Available Images");
  EXPECT_EQ(state_.listedFolder, quick_folder);
}

TEST_F(SlowListing, TypingAPathShowsOnlyTheFinalFolder) {
  testing::TempDir dir;
  const std::string folder = folder_of(dir, 20, "t");
  sleep_per_entry_us = 1500;  // every prefix's listing takes past the budget
  for (char c : folder) {
    w().call({w().path(key_folder), "insert", "end", std::string(1, c)});
    pump();
  }
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  pump_until([] { return false; }, 300ms);
  EXPECT_EQ(shown(key_available), image_names_in_readdir_order(folder));
}

TEST_F(SlowListing, QuitDuringAListingEndsAtOnce) {
  testing::TempDir dir;
  sleep_per_entry_us = 5000;  // five seconds for the folder
  set_folder(folder_of(dir, 1000, "q"));
  ASSERT_TRUE(listing_busy(state_));
  w().call({w().path(key_quit), "invoke"});
  EXPECT_FALSE(pump());
  auto start = std::chrono::steady_clock::now();
  window_.reset();  // cancels and joins the worker
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// A folder of `n` entries (four in five of them images) on a RAM disk.
class HugeFolder : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    if (platform::name() == "windows") {
      // Wine makes each file through its server: 300,000 of them take longer
      // than the test may. Listing speed under Wine is measured in bench/.
      GTEST_SKIP() << "too slow to make 300,000 files under Wine";
    }
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm tmpfs here";
    dir_ = "/dev/shm/velmora-huge-" + std::to_string(platform::process_id());
    ASSERT_TRUE(std::filesystem::create_directory(dir_)) << dir_;
    testing::make_many_files(dir_, entries);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    Gui::TearDown();
  }
  static constexpr int entries = 300'000;
  std::string dir_;
};

TEST_F(HugeFolder, IsListedAndShownInFullWithoutBlocking) {
  set_folder(dir_);
  ASSERT_TRUE(pump_until([&] { return !listing_busy(state_); }, 60s));
  EXPECT_EQ(get(key_available_caption, "-text"), "Available Images");
  std::vector<std::string> expected = image_names_in_readdir_order(dir_);
  ASSERT_EQ(expected.size(), 240'000u);
  EXPECT_EQ(state_.inboxFiles, expected);
  EXPECT_EQ(w().call({w().path(key_available), "size"}).str(), "240000");
  EXPECT_EQ(w().call({w().path(key_available), "get", "end"}).str(), expected.back());
  // Picking from it still works.
  select(key_available, {0, 239'999});
  invoke(key_add);
  EXPECT_EQ(shown(key_selected), (std::vector<std::string>{expected.front(), expected.back()}));
}

}  // namespace
}  // namespace velmora::gui

// list_regular_files on a POSIX folder: cancelling and counting.
#include "platform/folderReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "testsupport/testSupport.h"

namespace velmora::platform {
namespace {

using velmora::testing::TempDir;
using velmora::testing::write_file;

bool is_png(std::string_view name) { return name.ends_with(".png"); }

class ListRegularFiles : public ::testing::Test {
 protected:
  void file(const std::string& name) { write_file(dir_ / name, "x"); }
  TempDir dir_;
};

std::atomic<bool> stop{false};
std::size_t stop_at = 0;

TEST_F(ListRegularFiles, StopsWhenCancelledAndCountsWhatItRead) {
  for (int i = 0; i < 50; ++i) file("img" + std::to_string(i) + ".png");
  std::atomic<std::size_t> read{0};
  std::vector<std::string> all = list_regular_files(dir_.path(), is_png, &stop, &read);
  EXPECT_EQ(all.size(), 50u);
  EXPECT_EQ(read.load(), 52u);  // with "." and ".."

  stop_at = 10;
  set_list_hook_for_testing([](std::size_t n) {
    if (n == stop_at) stop = true;
  });
  std::vector<std::string> part = list_regular_files(dir_.path(), is_png, &stop, &read);
  set_list_hook_for_testing(nullptr);
  EXPECT_EQ(read.load(), 10u);
  EXPECT_LE(part.size(), 10u);
  // What it found before stopping is the start of the full listing.
  EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin()));
  // A cancelled listing reads nothing more.
  EXPECT_TRUE(list_regular_files(dir_.path(), is_png, &stop, &read).empty());
  stop = false;
}

}  // namespace
}  // namespace velmora::platform

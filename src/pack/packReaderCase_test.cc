// The listed folder typed in another letter case, where the file system
// ignores case (Windows, macOS); skipped where it does not.
#include <gtest/gtest.h>

#include <filesystem>

#include "pack/packReader.h"
#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::batch {
namespace {

TEST(PackReader, TheListedFolderInAnotherLetterCaseIsReadOnce) {
  testing::TempDir pack;
  for (const char* d : {"Wood049", "Oak"}) std::filesystem::create_directory(testing::fs_path(pack / d));
  testing::write_file(pack / "Wood049/W_Color.jpg", "x");
  if (!platform::is_folder(pack / "WOOD049")) GTEST_SKIP() << "this file system tells cases apart";
  std::atomic<bool> cancelled{false};
  const Pack got = read_pack(pack / "WOOD049", Scope::with_siblings, cancelled, nullptr);
  ASSERT_EQ(got.folders.size(), 2u);
  EXPECT_EQ(got.folders[0].name, "WOOD049");
  EXPECT_EQ(got.folders[0].files, std::vector<std::string>{"W_Color.jpg"});
  EXPECT_EQ(got.folders[1].name, "Oak");
}

}  // namespace
}  // namespace velmora::batch

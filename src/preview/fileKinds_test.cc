// What the preview opens: FIFOs, folders and devices, which need POSIX calls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "preview/thumbnail.h"
#include "testsupport/testSupport.h"

namespace velmora::preview {
namespace {

using testing::TempDir;

TEST(Files, OnlyRegularFilesAreReadAndNothingWaits) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
  ASSERT_EQ(::mkdir((dir / "folder.png").c_str(), 0755), 0);
  EXPECT_EQ(thumbnail_of_file(dir / "fifo.png", nullptr).error, "Not an image file");
  EXPECT_EQ(thumbnail_of_file(dir / "folder.png", nullptr).error, "Not an image file");
  EXPECT_EQ(thumbnail_of_file(dir / "gone.png", nullptr).error, "The file is gone");
  EXPECT_EQ(thumbnail_of_file("/dev/zero", nullptr).error, "Not an image file");
}

}  // namespace
}  // namespace velmora::preview

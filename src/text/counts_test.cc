/*
 * Checks comma grouping at the three-digit boundary and beyond, and that only a count of exactly
 * one takes the singular word, with zero taking the plural.
 */
#include "text/counts.h"

#include <gtest/gtest.h>

namespace velmora::text {
namespace {

TEST(Counts, ThousandsAndPlurals) {
  EXPECT_EQ(with_thousands(0), "0");
  EXPECT_EQ(with_thousands(999), "999");
  EXPECT_EQ(with_thousands(1000), "1,000");
  EXPECT_EQ(with_thousands(123456789), "123,456,789");
  EXPECT_EQ(counted(0, "image", "images"), "0 images");
  EXPECT_EQ(counted(1, "image", "images"), "1 image");
  EXPECT_EQ(counted(2, "entry", "entries"), "2 entries");
  EXPECT_EQ(counted(1200, "selected image", "selected images"), "1,200 selected images");
}

}  // namespace
}  // namespace velmora::text

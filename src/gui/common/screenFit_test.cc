// The arithmetic of fitting to the screen, without a window.
#include "gui/common/screenFit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui/tk/tkWindow.h"
#include "gui/common/windowLook.h"

namespace velmora::gui {
namespace {

TEST(FitsScreen, WithinNinetyPercentEitherWay) {
  const struct {
    long w, h, sw, sh;
    bool fits;
  } cases[] = {
      {1710, 965, 1920, 1080, true},   {1728, 972, 1920, 1080, true},
      {1729, 972, 1920, 1080, false},  {1728, 973, 1920, 1080, false},
      {1710, 965, 1366, 768, false},   {1112, 691, 1366, 768, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fits_screen(c.w, c.h, c.sw, c.sh), c.fits) << c.w << "x" << c.h;
  }
}

TEST(LargestFitting, FindsTheEdgeAndAsksOnlyWhatItNeeds) {
  const struct {
    double edge;  // fits up to here
    double found;
    int asked;
  } cases[] = {
      {3.0, 2.0, 1},     // fits as it is: asked once
      {1.25, 1.25, 9},   // 0.5 + 1.5 * (1/2 + 1/8 + ...): exact at the 8th step
      {0.2, 0.5, 9},     // nothing fits: the lowest
  };
  for (const auto& c : cases) {
    int asked = 0;
    double found = largest_fitting(
        [&](double s) {
          ++asked;
          return s <= c.edge;
        },
        2.0, 0.5, 8);
    EXPECT_NEAR(found, c.found, 1.5 / 256) << c.edge;
    EXPECT_LE(found, std::max(c.edge, 0.5)) << c.edge;
    EXPECT_EQ(asked, c.asked) << c.edge;
  }
}

TEST(BaseScaling, TwoOrWindowsOwnWhenThatIsMore) {
  const struct {
    const char* system;
    double found, base;
  } cases[] = {
      {"x11", 1.33, 2.0},   {"x11", 2.67, 2.0},   {"aqua", 1.0, 2.0},
      {"win32", 1.33, 2.0}, {"win32", 2.0, 2.0},  {"win32", 2.67, 2.67},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(base_scaling(c.system, c.found), c.base) << c.system << " " << c.found;
  }
}

TEST(PopupPosition, CentredOverTheWindowAndKeptOnTheScreen) {
  const struct {
    Rect over;
    long w, h;
    long x, y;
  } cases[] = {
      {{100, 100, 800, 600}, 400, 200, 300, 300},     // centred
      {{1000, 500, 800, 600}, 600, 400, 766, 368},    // the right and bottom edges push back
      {{-300, -50, 800, 600}, 600, 400, 0, 50},       // the left edge
      {{0, 0, 1366, 768}, 1500, 900, 0, 0},           // larger than the screen
  };
  for (const auto& c : cases) {
    EXPECT_EQ(popup_position(c.over, c.w, c.h, 1366, 768), std::make_pair(c.x, c.y))
        << c.over.x << "," << c.over.y;
  }
}

}  // namespace
}  // namespace velmora::gui

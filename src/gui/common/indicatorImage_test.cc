/*
 * Checks that draw_indicator puts the field or mark colour at the centre according to the state,
 * leaves a radio's corners undrawn and takes a size of 0 as 1, and that parse_rgb accepts only a
 * '#' followed by six hex digits in either case, while rgb_text writes lowercase.
 */
#include "gui/common/indicatorImage.h"

#include <gtest/gtest.h>

namespace velmora::gui {
namespace {

constexpr Rgb behind{100, 119, 141}, field{240, 243, 247}, ink{40, 59, 91}, mark{255, 255, 255};
constexpr IndicatorColours colours{behind, field, ink, mark};

// Pixels are stored row by row, so (x, y) is at index y * size + x; for size 9, the centre (4, 4)
// is index 40.
Rgb at(const IndicatorPixels& p, int x, int y) {
  return p.colour[static_cast<std::size_t>(y * p.size + x)];
}
bool drawn(const IndicatorPixels& p, int x, int y) {
  return p.drawn[static_cast<std::size_t>(y * p.size + x)];
}

TEST(Indicator, ShowsItsStateAtTheCentreAndLeavesCornersOfARadioUndrawn) {
  for (int size : {9, 20, 40}) {
    SCOPED_TRACE(size);
    const int c = size / 2;
    EXPECT_EQ(at(draw_indicator(Indicator::box_off, size, colours), c, c), field);
    EXPECT_EQ(at(draw_indicator(Indicator::radio_off, size, colours), c, c), field);
    EXPECT_EQ(at(draw_indicator(Indicator::radio_on, size, colours), c, c), mark);
    const IndicatorPixels on = draw_indicator(Indicator::box_on, size, colours);
    ASSERT_EQ(on.colour.size(), static_cast<std::size_t>(size * size));
    EXPECT_EQ(at(on, size / 5, size / 5), ink);  // inside the box, off the tick
    for (Indicator kind : {Indicator::radio_off, Indicator::radio_on}) {
      const IndicatorPixels radio = draw_indicator(kind, size, colours);
      EXPECT_FALSE(drawn(radio, 0, 0));
      EXPECT_FALSE(drawn(radio, size - 1, size - 1));
    }
  }
  EXPECT_EQ(draw_indicator(Indicator::box_on, 0, colours).size, 1);
}

TEST(Indicator, ReadsOnlyWholeHexColours) {
  EXPECT_EQ(parse_rgb("#64778d"), (Rgb{0x64, 0x77, 0x8d}));
  EXPECT_EQ(parse_rgb("#FFFFFF"), (Rgb{255, 255, 255}));
  // These are rejected in turn: empty text, no '#', five digits, seven digits, a non-hex digit,
  // and a colour name.
  for (const char* bad : {"", "64778d", "#64778", "#64778dd", "#6477g8", "white"}) {
    EXPECT_EQ(parse_rgb(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(rgb_text({0x28, 0x3b, 0x5b}), "#283b5b");
}

}  // namespace
}  // namespace velmora::gui

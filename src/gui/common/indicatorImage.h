// The pixels of a check box's or a radio button's indicator, drawn at any
// size: Tk's own indicators keep one size whatever the text's.
#ifndef VELMORA_GUI_INDICATORIMAGE_H_
#define VELMORA_GUI_INDICATORIMAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::gui {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// "#rrggbb", or nothing for any other text.
std::optional<Rgb> parse_rgb(std::string_view text);
std::string rgb_text(Rgb colour);

enum class Indicator { box_off, box_on, radio_off, radio_on };

struct IndicatorColours {
  Rgb behind;  // what the indicator stands on; its edges blend into it
  Rgb field;   // inside an unchecked indicator
  Rgb ink;     // the outline, and inside a checked one
  Rgb mark;    // the tick or the dot on the ink
};

// `size` x `size` pixels, row by row; nothing of the indicator is drawn on
// those left out (false in `drawn`), its edges are smoothed against `behind`.
struct IndicatorPixels {
  int size = 0;
  std::vector<Rgb> colour;
  std::vector<bool> drawn;
};

// `size` is at least 1; a smaller one is taken as 1.
IndicatorPixels draw_indicator(Indicator kind, int size, const IndicatorColours& colours);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_INDICATORIMAGE_H_

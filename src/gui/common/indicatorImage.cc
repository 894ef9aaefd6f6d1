/*
 * Draws a checkbox or radio indicator as a square of pixels. part_at classifies a point of the
 * unit square as outside, field, ink or mark, using signed distances to a rounded square or a
 * circle. draw_indicator samples each pixel on a 4 by 4 grid and averages the sample colours.
 * parse_rgb and rgb_text convert between Rgb and "#rrggbb" text.
 */
#include "gui/common/indicatorImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::gui {
namespace {

// none is outside the shape and field its inside. ink is the border when off, and the whole
// unmarked inside when on. mark is the tick or the dot.
enum class Part { none, field, ink, mark };

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // t projects the point onto the line AB and is clamped to [0, 1], so points past either end
  // measure to that end; A and B must differ or the division is by zero.
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Negative inside a rounded square from `lo` to `hi` with corners of `radius`.
double rounded_square(double x, double y, double lo, double hi, double radius) {
  // half is the straight run of each side, and q is how far past it the point lies on each axis.
  // Corners therefore measure to a circle of radius. With 0.06 to 0.94 and radius 0.14, half is
  // 0.3 around centre 0.5.
  const double centre = (lo + hi) / 2, half = (hi - lo) / 2 - radius;
  const double qx = std::max(std::abs(x - centre) - half, 0.0);
  const double qy = std::max(std::abs(y - centre) - half, 0.0);
  return std::hypot(qx, qy) - radius;
}

// Which part covers the point (x, y) of the unit square.
Part part_at(Indicator kind, double x, double y, double border) {
  const bool on = kind == Indicator::box_on || kind == Indicator::radio_on;
  const bool box = kind == Indicator::box_on || kind == Indicator::box_off;
  const double edge = box ? rounded_square(x, y, 0.06, 0.94, 0.14)
                          : std::hypot(x - 0.5, y - 0.5) - 0.44;
  if (edge > 0) return Part::none;
  // Off: a band of width border just inside the edge is ink, the rest field.
  if (!on) return edge > -border ? Part::ink : Part::field;
  // On: the tick is two strokes of half-width 0.085 through (0.26, 0.52), (0.43, 0.70) and (0.75,
  // 0.31); the dot is a circle of radius 0.19.
  const bool marked =
      box ? std::min(segment_distance(x, y, 0.26, 0.52, 0.43, 0.70),
                     segment_distance(x, y, 0.43, 0.70, 0.75, 0.31)) < 0.085
          : std::hypot(x - 0.5, y - 0.5) < 0.19;
  return marked ? Part::mark : Part::ink;
}

}  // namespace

std::optional<Rgb> parse_rgb(std::string_view text) {
  // Exactly "#" and six hex digits of either case are accepted; value gathers 24 bits with red in
  // the top byte.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  unsigned value = 0;
  for (char c : text.substr(1)) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value)};
}

std::string rgb_text(Rgb colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

IndicatorPixels draw_indicator(Indicator kind, int size, const IndicatorColours& colours) {
  // A size below 1 is drawn as one pixel.
  size = std::max(size, 1);
  constexpr int samples = 4;  // per side of a pixel
  // At least one pixel, and a line a twelfth of the size beyond that.
  const double border = std::max(1.2 / size, 1.0 / 12);
  IndicatorPixels out;
  out.size = size;
  out.colour.reserve(static_cast<std::size_t>(size) * size);
  out.drawn.reserve(static_cast<std::size_t>(size) * size);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // Sample centres sit at 0.125, 0.375, 0.625 and 0.875 of a pixel, scaled into the unit
          // square.
          const double x = (column + (sx + 0.5) / samples) / size;
          const double y = (row + (sy + 0.5) / samples) / size;
          const Part part = part_at(kind, x, y, border);
          // Samples outside the shape add the behind colour, so edge pixels blend into the
          // background.
          const Rgb c = part == Part::field ? colours.field
                        : part == Part::ink ? colours.ink
                        : part == Part::mark ? colours.mark
                                             : colours.behind;
          covered += part == Part::none ? 0 : 1;
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      constexpr double n = samples * samples;
      auto channel = [](double sum) { return static_cast<std::uint8_t>(std::lround(sum / n)); };
      out.colour.push_back({channel(r), channel(g), channel(b)});
      // A pixel counts as drawn when at least one of its 16 samples falls inside the shape.
      out.drawn.push_back(covered > 0);
    }
  }
  return out;
}

}  // namespace velmora::gui

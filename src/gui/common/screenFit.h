// Fitting the window to the screen it opens on. Where the window's natural
// size fits within 90% of the screen, nothing changes; on a smaller screen
// Tk's scaling is lowered just enough for it to fit, so that every element
// stays whole instead of being cut by a window too small for it.
#ifndef VELMORA_GUI_SCREENFIT_H_
#define VELMORA_GUI_SCREENFIT_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gui/tk/tkWindow.h"
#include "settings/settings.h"

namespace velmora::gui {

// The most of a screen's width (or height) `screen_extent` that the window
// takes: 90%, in whole pixels.
long usable_extent(long screen_extent);

// Whether a window of width x height lies within the usable part of the
// screen.
bool fits_screen(long width, long height, long screen_width, long screen_height);

// The largest scaling in [low, high] for which `fits` holds, to within
// (high - low) / 2^steps; `high` itself when it fits, `low` when nothing
// does. `fits` is assumed to hold below any scaling at which it holds.
double largest_fitting(const std::function<bool(double)>& fits, double high, double low,
                       int steps);

// Keeps frame `path` `points` wide and high at any scaling (256 pixels at
// the usual 2), where a size in pixels would stay as the scaling drops.
void size_in_points(TkWindow& window, const std::string& path, double points);
void size_in_points(TkWindow& window, const std::string& path, double width, double height);

// A window place as Tk's "wm geometry" gives it: "WxH+X+Y", where X and Y
// may be negative ("+-8"). Nothing for any other text.
std::optional<settings::Geometry> parse_geometry(std::string_view text);
// The same place as "wm geometry" takes it.
std::string geometry_text(const settings::Geometry& g);
// Whether all of `g` lies on a screen of screen_width x screen_height.
bool lies_on_screen(const settings::Geometry& g, long screen_width, long screen_height);

// Lowers Tk's scaling until the natural size of "." fits the screen, taking
// every font of the window anew at the new scaling. Returns the scaling in
// use afterwards.
// `lay_out`, when given, runs at each scaling tried, before the window is
// measured.
double fit_scaling(TkWindow& window, const std::function<void()>& lay_out = nullptr);

// Sets Tk's scaling to `scaling` and makes every font and every size in
// points of the window anew at it, as fit_scaling does with each try.
void set_scaling(TkWindow& window, double scaling);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SCREENFIT_H_

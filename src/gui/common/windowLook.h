// The window's look (fonts, scaling, the theme's colours) and its size,
// which fits the screen and stays the same once the window is shown.
#ifndef VELMORA_GUI_WINDOWLOOK_H_
#define VELMORA_GUI_WINDOWLOOK_H_

#include <string_view>
#include <utility>

#include "gui/tk/tkWindow.h"
#include "settings/settings.h"

namespace velmora::gui {

// Sets the fonts, Tk's scaling and the colours of the theme, before any
// element is made.
void set_look(TkWindow& window);

// The scaling the window starts from on windowing system `windowing_system`
// ("x11", "win32", "aqua"), where Tk found `system_scaling`: two pixels per
// point, or more where Windows' own scaling asks for more.
double base_scaling(std::string_view windowing_system, double system_scaling);

// The size a window that asks for width x height starts at: no more than
// the usable part of the screen (screenFit.h) either way.
std::pair<long, long> fit_to_screen(long width, long height, long screen_width,
                                    long screen_height);

// From now on the window keeps its size: the larger output line of Done
// wraps within it instead of widening it. It starts at its natural size
// (fit to the screen by screenFit.h), which is also its smallest.
void keep_window_size(TkWindow& window);

// Wraps the output line anew, after the buttons beside it changed.
void fit_output_line(TkWindow& window);

// Keeps the output line's row as tall as the line in its Done look, wrapped
// as it is now, so that Generate and Reset move nothing.
void reserve_done_room(TkWindow& window);

// Puts the window at the remembered place `g`, no smaller than its natural
// size, when all of it lies on the screen; returns whether it did.
bool restore_geometry(TkWindow& window, const settings::Geometry& g);

// Puts the window, at the size it has, in the middle of the screen: where
// it first opens, rather than the top left corner Tk gives it on Windows.
void centre_window(TkWindow& window);

// Where the window is now, as "wm geometry" says.
std::string window_geometry(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WINDOWLOOK_H_

// The window's look (fonts, scaling, the theme's colours) and its size,
// which fits the screen and stays the same once the window is shown.
#ifndef VELMORA_GUI_WINDOWLOOK_H_
#define VELMORA_GUI_WINDOWLOOK_H_

#include <utility>

#include "gui/tkWindow.h"

namespace velmora::gui {

// Sets the fonts, Tk's scaling and the colours of the theme, before any
// element is made.
void set_look(TkWindow& window);

// Fits the scaling to the screen (screenFit.h), then the window keeps its
// size: the larger output line of Done wraps within it instead of widening
// it. It starts at its natural size, which is also its smallest.
void keep_window_size(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WINDOWLOOK_H_

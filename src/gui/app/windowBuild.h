// The main window as the features' own builders make it.
#ifndef VELMORA_GUI_WINDOWBUILD_H_
#define VELMORA_GUI_WINDOWBUILD_H_

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// Sets the look and builds every element of the window, with its bindings
// and shortcuts, fits it to the screen, then maps it.
void build_window(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WINDOWBUILD_H_

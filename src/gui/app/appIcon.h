// The program's own icon on its window, its pop-ups, the taskbar and the
// window switcher, instead of Tk's.
#ifndef VELMORA_GUI_APPICON_H_
#define VELMORA_GUI_APPICON_H_

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// On Windows the icon the .exe carries ("wm iconbitmap", which Tk reads
// from the program's file in both sizes Windows shows); elsewhere the
// packaged PNGs through "wm iconphoto". For every toplevel made after it
// too. A program file without an icon leaves Tk's.
void set_app_icon(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_APPICON_H_

// The lists pane: the available list and >>, the selected list with its slot
// column, and the column of buttons with the preview under them.
#ifndef VELMORA_GUI_LISTSPANE_H_
#define VELMORA_GUI_LISTSPANE_H_

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// Made as ".lists" and gridded into row `row` of the main window.
void build_lists_pane(TkWindow& window, int row);

// Sizes what depends on the fonts, so again after every change of scaling.
// The available caption wraps within the natural width of the cells it spans
// (the list, its scroll bar and >>) less "Sort by name", into the lines its
// row keeps for the longest caption; the same room above "Selected Images"
// takes the notes. The button column starts at the captions' last line (or
// higher, where a third line is kept), so the kept room costs the window no
// height. Needs the notes built.
void fit_lists_pane(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_LISTSPANE_H_

// The available list: its caption with "Sort by name", the list box and its
// scroll bar, and every binding of the list box.
#ifndef VELMORA_GUI_AVAILABLELIST_H_
#define VELMORA_GUI_AVAILABLELIST_H_

#include <string>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// Pixels between the caption and "Sort by name", which sits at the right end
// of the caption's row (its padding is set by the lists pane).
constexpr long available_sort_gap = 12;

// Made in `parent` and gridded into its columns 0 and 1. The caption's row
// spans `caption_columns` columns and keeps two lines of room, so that a
// longer caption wraps into it instead of widening the list.
void build_available_list(TkWindow& window, const std::string& parent, int caption_columns);

// A double-click adds its entry, Return adds the selected ones, a press or a
// key asks for a preview, and the list keys of keyboard.h. Needs
// define_list_commands and define_keyboard_commands first.
void bind_available_list(TkWindow& window);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_AVAILABLELIST_H_

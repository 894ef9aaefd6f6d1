// The selected list: adding to it and removing from it, and arranging it with
// Move Up and Move Down (and Alt+Up, Alt+Down) or by dragging one entry to
// another place with the pointer. The order shown is the channel order
// Generate writes.
#ifndef VELMORA_GUI_SELECTEDLIST_H_
#define VELMORA_GUI_SELECTEDLIST_H_

#include <string_view>

#include <cstddef>
#include <string>
#include <vector>

#include "gui/common/freeSlots.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

// The caption, the list and its column of buttons (Remove, Remove All, Move
// Up, Move Down, in frame `parent`.edit), made in `parent` and gridded
// into its column 3; the caller grids the frame `parent`.edit (column 5)
// and the slot column between.
void build_selected_list(TkWindow& window, const std::string& parent);

// free_slots: common/freeSlots.h.

// Adds the available list's entries `picked` (as shown) until no slot is
// free; returns how many were left out.
std::size_t on_add(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked);

// Removes the rows `picked`, by position: with a name listed twice, the other
// row stays where it is.
void on_remove(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked);

// Empties the selected list.
void on_remove_all(TkWindow& window, LoopState& state);

// Every binding of the selected list: a double-click removes its entry,
// Delete removes the selected ones, the pointer drags, the Alt keys move,
// a press or a key asks for a preview, and the list keys of keyboard.h.
// Needs define_list_commands and define_keyboard_commands first.
void bind_selected_list(TkWindow& window);

// Moves the selected list's selected entries one place (-1 up, +1 down);
// they stay selected.
void on_move(TkWindow& window, LoopState& state, int delta);

// Moves entry `from` to `to`; every entry keeps its selection.
void on_drag(TkWindow& window, LoopState& state, int from, int to);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SELECTEDLIST_H_

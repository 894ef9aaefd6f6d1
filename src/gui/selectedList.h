// Arranging the selected list: Move Up and Move Down (and Alt+Up, Alt+Down),
// and dragging one entry to another place with the pointer. The order shown
// is the channel order Generate writes.
#ifndef VELMORA_GUI_SELECTEDLIST_H_
#define VELMORA_GUI_SELECTEDLIST_H_

#include <string_view>

#include "gui/ShaderGUI.h"

namespace velmora::gui {

inline constexpr std::string_view key_move_up = "-MOVE-UP-";
inline constexpr std::string_view key_move_down = "-MOVE-DOWN-";
// A drag ended: index is where the entry was, target where it goes.
inline constexpr std::string_view key_outbox_drag = "-OUTBOX-DRAG-";

// Binds the pointer drag and the Alt keys on the selected list.
void bind_selected_list(TkWindow& window);

// Moves the selected list's selected entries one place (-1 up, +1 down);
// they stay selected.
void on_move(TkWindow& window, LoopState& state, int delta);

// Moves entry `from` to `to`; every entry keeps its selection.
void on_drag(TkWindow& window, LoopState& state, int from, int to);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SELECTEDLIST_H_

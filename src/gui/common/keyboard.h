// Working from the keyboard: Return adds, Delete removes, Ctrl+A selects
// all, Home and End go to the first and last entry, and typing a name's
// first letters in a list jumps to it. Tab and Space are Tk's own: Tab
// follows the reading order the window is built in, Space toggles the entry
// under the keyboard cursor and is never part of the typed text.
#ifndef VELMORA_GUI_KEYBOARD_H_
#define VELMORA_GUI_KEYBOARD_H_

#include <chrono>
#include <string>
#include <string_view>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

// How long typed text is kept without a key.
inline constexpr std::chrono::milliseconds typeahead_pause{1000};

// The commands bind_list_keys binds to; define them once, before.
void define_keyboard_commands(TkWindow& window);
// Home, End, Ctrl+A and type-ahead in list box `path`; `list` is 0 for the
// available list, 1 for the selected one. Return and Delete are each list's
// own (availableList.h, selectedList.h).
void bind_list_keys(TkWindow& window, const std::string& path, int list);

// Ctrl+A (Cmd+A on a Mac) selects all the text of the entry `path`.
void bind_field_keys(TkWindow& window, const std::string& path);

// Moves the keyboard cursor of list `list` to the first entry whose shown
// name starts with the text typed so far, ignoring ASCII case.
void on_typed(TkWindow& window, LoopState& state, int list);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_KEYBOARD_H_

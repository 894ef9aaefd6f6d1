// Working from the keyboard: the commands of Ctrl+A, Home and End, and
// typing a name's first letters in a list to jump to it; which key runs
// which is the keymap's (keymap.h). Space toggles the entry under the
// keyboard cursor and is never part of the typed text.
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

// The commands the keymap's list and field keys run (keymap.h); define
// them once, before a key is pressed.
void define_keyboard_commands(TkWindow& window);
// The cursor of list box `path` to its entry `where` ("0" or "end").
Obj jump_command(const std::string& path, std::string_view where);
// Selects all the text of the entry `path`.
Obj select_all_text_command(const std::string& path);
// Type-ahead in list `list`: 0 for the available list, 1 for the selected one.
Obj typed_command(int list);

// Moves the keyboard cursor of list `list` to the first entry whose shown
// name starts with the text typed so far, ignoring ASCII case.
void on_typed(TkWindow& window, LoopState& state, int list);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_KEYBOARD_H_

// Every key the window binds, in one table (keymap.cc): the sequence, the
// scope it is bound on, what it does, and how a Mac differs. The windows
// bind from the table with bind_keys, so the table is the bindings.
//
// Kept elsewhere, since they are not key bindings of a widget or run a
// script of their own:
// - Tab and Shift+Tab, Space on a button, a check box or a list entry, and
//   the arrows in a list are Tk's own (Tab follows the order the window is
//   built in);
// - Escape closes a pop-up (tkPopups.cc, the window layer: every pop-up);
// - a Mac's application menu (About, Help, Quit) is Tk's ::tk::mac commands
//   (windowBuild.cc);
// - leaving a field (<FocusOut>, undo.cc), the pointer's presses, drags
//   and double-clicks in the lists (availableList.cc, selectedList.cc,
//   batchLayout.cc) and drops (dropTarget.cc).
#ifndef VELMORA_GUI_KEYMAP_H_
#define VELMORA_GUI_KEYMAP_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gui/tk/tclObj.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// Where a key is bound; a row may name several.
enum Scope : unsigned {
  everywhere = 1u << 0,  // the tag "all": every widget of every window
  buttons = 1u << 1,     // the class Button
  folder_field = 1u << 2,
  shader_field = 1u << 3,
  available_list = 1u << 4,
  selected_list = 1u << 5,
  batch_window = 1u << 6,  // the batch window's toplevel: every widget in it
  batch_list = 1u << 7,
  batch_name = 1u << 8,
  fields = folder_field | shader_field,
  lists = available_list | selected_list,
  main_window_scopes = everywhere | buttons | fields | lists,
  batch_window_scopes = batch_window | batch_list | batch_name,
};

// What a key does. raise_event lets the key go on to the next binding tag
// (Tk's own, the toplevel's, "all"); the others end the key's handling there.
enum class KeyAction {
  raise_event,        // raises `event`
  raise_final,        // raises `event`, and that is all the key does
  stop,               // nothing, and nothing after it
  press_button,       // presses the button that has the focus
  first_entry,        // the list's keyboard cursor to its first entry
  last_entry,         // ... to its last
  select_all_entries, // selects every entry of the list
  select_all_text,    // selects the field's whole text
  type_ahead,         // a typed letter joins the name jumped to (keyboard.h)
  preview_cursor,     // previews the entry under the keyboard cursor
};

// How a Mac binds the key, where Command plays Control's part.
enum class OnMac {
  same,             // as written
  also_command,     // as written, and with Command for Control too
  command_instead,  // with Command for Control, and never with Control
  also_option,      // as written, and with Option for Alt too
};

struct KeyBinding {
  std::string_view sequence;  // as written for Windows and X11
  unsigned scope;             // Scope bits
  KeyAction action;
  std::string_view event;     // the key raised, for raise_event and raise_final
  OnMac mac;
  std::string_view why;       // what the user gets, in a few words
};

// The table.
std::span<const KeyBinding> keymap();

// One binding as this platform makes it: the tag, the sequence and the script.
struct BoundKey {
  std::string tag;
  std::string sequence;
  Obj script;
};
// The bindings of the table's rows in `scopes`, for this window's platform.
std::vector<BoundKey> bound_keys(TkWindow& window, unsigned scopes);
// Binds them. Their widgets exist by then.
void bind_keys(TkWindow& window, unsigned scopes);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_KEYMAP_H_

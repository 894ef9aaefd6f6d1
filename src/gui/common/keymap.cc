#include "gui/common/keymap.h"

#include "gui/common/keyboard.h"
#include "gui/common/listBoxes.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {
namespace {

using A = KeyAction;
using M = OnMac;

// Each row's `why` says what the user gets; the order is the window's.
constexpr KeyBinding table[] = {
    // Everywhere.
    {"<Control-q>", everywhere, A::raise_event, key_quit, M::also_command, "quits"},
    {"<Control-z>", everywhere, A::raise_event, key_undo, M::command_instead, "undoes"},
    {"<Control-Z>", everywhere, A::raise_event, key_redo, M::command_instead, "redoes"},
    {"<Control-y>", everywhere, A::raise_event, key_redo, M::command_instead, "redoes"},
    {"<Control-o>", everywhere, A::raise_event, key_open, M::command_instead, "opens a preset"},
    // Enter presses the focused button (Tk's own take only Space); its end
    // keeps a toplevel's own Return (the batch window's Generate) from
    // running as well.
    {"<Return>", buttons, A::press_button, "", M::same, "presses the button"},
    {"<KP_Enter>", buttons, A::press_button, "", M::same, "presses the button"},
    // The fields.
    {"<Return>", shader_field, A::raise_event, key_generate, M::same, "generates"},
    {"<KP_Enter>", shader_field, A::raise_event, key_generate, M::same, "generates"},
    // Tk's own Ctrl+A in a field goes to the line's start.
    {"<Control-a>", fields, A::select_all_text, "", M::also_command, "selects the text"},
    // Ctrl+Y is also Tk's Paste in a field: the field's own binding ends there.
    {"<Control-z>", fields, A::raise_final, key_undo, M::command_instead, "undoes"},
    {"<Control-Z>", fields, A::raise_final, key_redo, M::command_instead, "redoes"},
    {"<Control-y>", fields, A::raise_final, key_redo, M::command_instead, "redoes"},
    // Both lists. Home and End of Tk's own scroll the list sideways.
    {"<Home>", lists, A::first_entry, "", M::same, "goes to the first entry"},
    {"<KP_Home>", lists, A::first_entry, "", M::same, "goes to the first entry"},
    {"<End>", lists, A::last_entry, "", M::same, "goes to the last entry"},
    {"<KP_End>", lists, A::last_entry, "", M::same, "goes to the last entry"},
    {"<Control-a>", lists, A::select_all_entries, "", M::also_command, "selects every entry"},
    {"<KeyPress>", lists, A::type_ahead, "", M::same, "jumps to the name typed"},
    {"<KeyRelease>", lists, A::preview_cursor, "", M::same, "previews the entry"},
    // The available list.
    {"<Return>", available_list, A::raise_final, key_add, M::same, "adds the chosen"},
    {"<KP_Enter>", available_list, A::raise_final, key_add, M::same, "adds the chosen"},
    // The selected list.
    {"<Delete>", selected_list, A::raise_final, key_remove, M::same, "removes the chosen"},
    {"<BackSpace>", selected_list, A::raise_final, key_remove, M::same, "removes the chosen"},
    {"<Alt-Up>", selected_list, A::raise_final, key_move_up, M::also_option, "moves up"},
    {"<Alt-Down>", selected_list, A::raise_final, key_move_down, M::also_option, "moves down"},
    // Those end the key's handling, so Tk on Windows never passes the arrow
    // on to the system, which then takes the Alt release that follows for a
    // lone Alt and enters the title bar's menu mode: Tab and every other key
    // went nowhere until Escape was pressed twice. The list keeps that
    // release to itself.
    {"<KeyRelease-Alt_L>", selected_list, A::stop, "", M::same, "keeps the menu bar shut"},
    {"<KeyRelease-Alt_R>", selected_list, A::stop, "", M::same, "keeps the menu bar shut"},
    // The batch window.
    {"<Escape>", batch_window, A::raise_event, key_batch_close, M::same, "closes it"},
    {"<Return>", batch_window, A::raise_event, key_batch_generate, M::same, "generates"},
    {"<KP_Enter>", batch_window, A::raise_event, key_batch_generate, M::same, "generates"},
    // Undo and Redo are the main window's: here they end at the window's own
    // tag, after a field's own handling of the key.
    {"<Control-z>", batch_window, A::stop, "", M::command_instead, "no undo here"},
    {"<Control-Z>", batch_window, A::stop, "", M::command_instead, "no redo here"},
    {"<Control-y>", batch_window, A::stop, "", M::command_instead, "no redo here"},
    {"<space>", batch_list, A::raise_final, key_batch_toggle, M::same, "ticks or unticks"},
    // Return ends the edit, and Space types a space: neither reaches the window.
    {"<Return>", batch_name, A::raise_final, key_batch_edit_done, M::same, "ends the edit"},
    {"<KP_Enter>", batch_name, A::raise_final, key_batch_edit_done, M::same, "ends the edit"},
};

std::string tag_of(TkWindow& window, Scope scope) {
  switch (scope) {
    case everywhere: return "all";
    case buttons: return "Button";
    case folder_field: return window.path(key_folder);
    case shader_field: return window.path(key_shader);
    case available_list: return window.path(key_available);
    case selected_list: return window.path(key_selected);
    case batch_window: return window.path(key_batch_window);
    case batch_list: return window.path(key_batch_list);
    case batch_name: return window.path(key_batch_name);
    default: return "";
  }
}

std::string replaced(std::string_view sequence, std::string_view from, std::string_view to) {
  std::string out(sequence);
  if (const std::size_t at = out.find(from); at != std::string::npos) {
    out.replace(at, from.size(), to);
  }
  return out;
}

// The sequences `row` binds on this platform.
std::vector<std::string> sequences(const KeyBinding& row, bool aqua) {
  const std::string written(row.sequence);
  if (!aqua) return {written};
  switch (row.mac) {
    case M::same: return {written};
    case M::also_command: return {written, replaced(written, "Control-", "Command-")};
    case M::command_instead: return {replaced(written, "Control-", "Command-")};
    case M::also_option: return {written, replaced(written, "Alt-", "Option-")};
  }
  return {written};
}

Obj script(TkWindow& window, const KeyBinding& row, Scope scope, const std::string& tag) {
  const int list = scope == selected_list ? 1 : 0;
  switch (row.action) {
    case A::raise_event: return window.event_command(row.event);
    case A::raise_final: return window.final_event_command(row.event);
    case A::stop: return Obj("break");
    case A::press_button: return Obj("tk::ButtonInvoke %W; break");
    case A::first_entry: return jump_command(tag, "0");
    case A::last_entry: return jump_command(tag, "end");
    case A::select_all_entries: return Obj::list({tag, "selection", "set", "0", "end"});
    case A::select_all_text: return select_all_text_command(tag);
    case A::type_ahead: return typed_command(list);
    case A::preview_cursor: return cursor_preview_binding(list);
  }
  return Obj("");
}

}  // namespace

std::span<const KeyBinding> keymap() { return table; }

std::vector<BoundKey> bound_keys(TkWindow& window, unsigned scopes) {
  const bool aqua = is_aqua(window);
  std::vector<BoundKey> out;
  for (const KeyBinding& row : table) {
    for (unsigned bit = 1; bit <= batch_name; bit <<= 1) {
      if ((row.scope & scopes & bit) == 0) continue;
      const auto scope = static_cast<Scope>(bit);
      const std::string tag = tag_of(window, scope);
      for (std::string& sequence : sequences(row, aqua)) {
        out.push_back({tag, std::move(sequence), script(window, row, scope, tag)});
      }
    }
  }
  return out;
}

void bind_keys(TkWindow& window, unsigned scopes) {
  for (const BoundKey& key : bound_keys(window, scopes)) {
    window.call({"bind", key.tag, key.sequence, key.script});
  }
}

}  // namespace velmora::gui

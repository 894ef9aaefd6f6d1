#include "gui/common/keyboard.h"

#include <utility>

#include "shader/displayText.h"
#include "text/asciiCase.h"

namespace velmora::gui {
namespace {

constexpr const char* typed_cmd = "::velmora::typed";
constexpr const char* typed_var = "::velmora::typed_char";
constexpr const char* jump_cmd = "::velmora::jump";
constexpr const char* select_all_cmd = "::velmora::select_all_text";
// Tk's modifier bits of shortcuts: Control, Alt and the Super/Command key.
// Alt is Mod1 under X11 and on a Mac (Command); under Windows it is Mod2,
// and Mod1 there is Num Lock, which must not turn typing into shortcuts.
long command_modifiers(TkWindow& window) {
  return window.call({"tk", "windowingsystem"}).str() == "win32" ? 0x4 | 0x10 : 0x4 | 0x8 | 0x40;
}

}  // namespace

void define_keyboard_commands(TkWindow& window) {
  const long shortcut_modifiers = command_modifiers(window);
  window.define_command(typed_cmd, [&window, shortcut_modifiers](const std::vector<Obj>& args) {
    if (args.size() != 3) throw TclError("usage: typed list char state");
    const std::string text = args[1].str();
    std::optional<long> modifiers = args[2].as_integer();
    // Space toggles, control keys and shortcuts are not names.
    if (text.empty() || static_cast<unsigned char>(text[0]) <= 0x20 || text[0] == 0x7f ||
        (modifiers && (*modifiers & shortcut_modifiers) != 0)) {
      return Obj();
    }
    window.set_var(typed_var, args[1]);
    window.raise(key_typed, static_cast<int>(args[0].as_integer().value_or(0)));
    return Obj();
  });
  // Home and End take the cursor to the first and last entry (Tk's own
  // scroll the list sideways).
  window.define_command(
      jump_cmd,
      [&window](const std::vector<Obj>& args) {
        if (args.size() != 2) throw TclError("usage: jump list index");
        window.call({args[0], "activate", args[1]});
        window.call({args[0], "see", "active"});
        return Obj();
      },
      TkWindow::ends_binding);
  // Ends the binding: Tk's own Ctrl+A in a field goes to the line's start.
  window.define_command(
      select_all_cmd,
      [&window](const std::vector<Obj>& args) {
        if (args.size() != 1) throw TclError("usage: select_all_text field");
        window.call({args[0], "selection", "range", "0", "end"});
        window.call({args[0], "icursor", "end"});
        return Obj();
      },
      TkWindow::ends_binding);
}

Obj jump_command(const std::string& path, std::string_view where) {
  return Obj::list({jump_cmd, path, Obj(std::string(where))});
}

Obj select_all_text_command(const std::string& path) {
  return Obj::list({select_all_cmd, path});
}

Obj typed_command(int list) { return Obj::list({typed_cmd, Obj::integer(list), "%A", "%s"}); }

void on_typed(TkWindow& window, LoopState& state, int list) {
  const auto now = std::chrono::steady_clock::now();
  if (state.typedList != list || now - state.typedAt > typeahead_pause) state.typed.clear();
  state.typed += window.get_var(typed_var);
  state.typedList = list;
  state.typedAt = now;

  const std::size_t count = list == 0 ? state.shownCount : state.selected.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name =
        list == 0 ? state.inboxFiles[file_index(state, i)] : state.selected[i];
    bool match = is_plain_ascii(name)
                     ? text::starts_with_ignoring_ascii_case(name, state.typed)
                     : text::starts_with_ignoring_ascii_case(display_text(name), state.typed);
    if (match) {
      const std::string& path = window.path(list == 0 ? key_available : key_selected);
      window.call({path, "activate", Obj::integer(static_cast<long>(i))});
      window.call({path, "see", Obj::integer(static_cast<long>(i))});
      return;
    }
  }
}

}  // namespace velmora::gui

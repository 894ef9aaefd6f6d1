/*
 * Builds the selected-images list box with its Remove, Remove All, Move Up and Move Down buttons,
 * and carries out adding, removing, moving and dragging its entries. state.selected holds the
 * entries; each handler changes it first and then redraws the list with show_list, selecting rows
 * again where the selection has to follow the entries. Dragging works through three Tcl commands,
 * bound to press, motion and release, that share one Drag record. A press records the entry and
 * raises a preview, motion becomes a drag after drag_threshold pixels, and a release raises
 * key_selected_drag with the start and end rows, which on_drag applies. bind_selected_list looks
 * up the list's path, so it needs build_selected_list to have run first.
 */
#include "gui/arrange/selectedList.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "gui/common/keyboard.h"
#include "gui/common/listBoxes.h"
#include "gui/common/widgets.h"
#include "shader/shaderTemplates.h"
#include "selection/listOrder.h"

namespace velmora::gui {
namespace {

constexpr const char* press_cmd = "::velmora::drag_press";
constexpr const char* motion_cmd = "::velmora::drag_motion";
constexpr const char* release_cmd = "::velmora::drag_release";
// How far the pointer must move before a press becomes a drag.
constexpr long drag_threshold = 5;

// A from of -1 means the press landed on no entry, and motion then does nothing. was_selected is
// the entry's selection before the list box's own binding toggles it.
struct Drag {
  int from = -1;
  long start_y = 0;
  bool dragging = false;
  bool was_selected = false;
};

// One flag per entry, true where the entry is selected now, so that the selection can be moved
// along with the entries.
std::vector<bool> selection_flags(TkWindow& window, std::size_t size) {
  std::vector<bool> flags(size, false);
  for (std::size_t i : selected_indices(window, key_selected, size)) flags[i] = true;
  return flags;
}

// flags must have one flag per entry of state.selected, because show_list clears the old selection
// and only the flagged positions are selected again.
void show_with_flags(TkWindow& window, LoopState& state, const std::vector<bool>& flags) {
  show_list(window, key_selected, state.selected);
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) indices.push_back(i);
  }
  select_entries(window, key_selected, indices);
}

// args are the widget path and %y. A wrong count or a y that is not an integer throws TclError,
// which ends the command with an error.
long y_of(const std::vector<Obj>& args) {
  if (args.size() != 2) throw TclError("usage: drag widget y");
  std::optional<long> y = args[1].as_integer();
  if (!y) throw TclError("expected a height");
  return *y;
}

void define_drag_commands(TkWindow& window) {
  // The three commands share this record. window is captured by reference, so it must outlive the
  // commands.
  auto drag = std::make_shared<Drag>();
  window.define_command(press_cmd, [&window, drag](const std::vector<Obj>& args) {
    // Runs before the list box's own binding toggles the entry.
    const long y = y_of(args);
    const std::string path = args[0].str();
    *drag = Drag{};
    drag->from = entry_at(window, path, y);
    drag->start_y = y;
    if (drag->from >= 0) {
      drag->was_selected =
          window.call({path, "selection", "includes", Obj::integer(drag->from)}).str() == "1";
      window.raise(key_preview, 1, drag->from);  // a press previews, as in the other list
    }
    return Obj();
  });
  window.define_command(motion_cmd, [&window, drag](const std::vector<Obj>& args) {
    const long y = y_of(args);
    if (drag->from < 0) return Obj();
    // With a press at y 100, motion to 104 is still a click, and motion to 105 or 95 starts the
    // drag.
    if (!drag->dragging && std::labs(y - drag->start_y) >= drag_threshold) {
      drag->dragging = true;
      window.call({args[0], "configure", "-cursor", "sb_v_double_arrow"});
    }
    if (drag->dragging) {
      // While dragging, the active entry follows the pointer to show where the entry will land.
      window.call({args[0], "activate", window.call({args[0], "nearest", Obj::integer(y)})});
    }
    return Obj();
  });
  window.define_command(release_cmd, [&window, drag](const std::vector<Obj>& args) {
    const long y = y_of(args);
    // The record is copied and then reset, so the next press starts clean even when this release
    // returns early.
    Drag ended = *drag;
    *drag = Drag{};
    if (!ended.dragging) return Obj();  // a plain click: the list box toggled it
    window.call({args[0], "configure", "-cursor", ""});
    // A drag is no click: the entry keeps the selection it had.
    window.call({args[0], "selection", ended.was_selected ? "set" : "clear",
                 Obj::integer(ended.from)});
    std::optional<long> to = window.call({args[0], "nearest", Obj::integer(y)}).as_integer();
    // A release over the start row, or one where nearest gives nothing, raises no drag event.
    if (to && *to >= 0 && *to != ended.from) {
      window.raise(key_selected_drag, ended.from, static_cast<int>(*to));
    }
    return Obj();
  });
}

}  // namespace

void build_selected_list(TkWindow& window, const std::string& parent) {
  auto w = [&window](std::vector<Obj> words) { return window.call(words); };
  const std::string edit = parent + ".edit";
  w({"label", parent + ".outlabel", "-text",
     "Selected Images (max " + std::to_string(max_images) + ")"});
  window.add_element(key_selected, parent + ".outbox");
  // One row per slot, beside the slot column's numbers and tags.
  const Obj rows = Obj::integer(static_cast<long>(max_images));
  w({"listbox", parent + ".outbox", "-width", "35", "-height", rows, "-selectmode", "multiple",
     "-exportselection", "0", "-activestyle", "dotbox"});
  w({"frame", edit});
  make_button(window, key_remove, edit + ".remove", "Remove");
  make_button(window, key_remove_all, edit + ".clear", "Remove All");
  make_button(window, key_move_up, edit + ".up", "Move Up");
  make_button(window, key_move_down, edit + ".down", "Move Down");
  w({"pack", edit + ".remove", edit + ".clear", edit + ".up", edit + ".down", "-side", "top",
     "-fill", "x", "-pady", "2"});
  w({"grid", parent + ".outlabel", "-row", "0", "-column", "3", "-sticky", "sw"});
  w({"grid", parent + ".outbox", "-row", "1", "-column", "3", "-sticky", "nsew"});
}

// Adds at most free_slots(state) of the picked entries, in picked order, and returns how many did
// not fit. For example, 5 picked with 3 free slots adds the first 3 and returns 2. The available
// list's selection is cleared whether or not anything was added.
std::size_t on_add(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked) {
  std::size_t k = std::min(picked.size(), free_slots(state));
  for (std::size_t i = 0; i < k; ++i) {
    state.selected.push_back(state.inboxFiles[file_index(state, picked[i])]);
  }
  if (k > 0) show_list(window, key_selected, state.selected);
  window.call({window.path(key_available), "selection", "clear", "0", "end"});
  return picked.size() - k;
}

// Removal is by position, so the same name on another row stays. Indices past the end are ignored.
// The counter at pairs each predicate call with the next position.
void on_remove(TkWindow& window, LoopState& state, const std::vector<std::size_t>& picked) {
  std::vector<bool> gone(state.selected.size(), false);
  for (std::size_t i : picked) {
    if (i < gone.size()) gone[i] = true;
  }
  std::size_t at = 0;
  std::erase_if(state.selected, [&](const std::string&) { return gone[at++]; });
  show_list(window, key_selected, state.selected);
}

void on_remove_all(TkWindow& window, LoopState& state) {
  state.selected.clear();
  show_list(window, key_selected, state.selected);
}

void bind_selected_list(TkWindow& window) {
  const std::string& list = window.path(key_selected);
  define_drag_commands(window);
  window.call({"bind", list, "<ButtonPress-1>", Obj::list({press_cmd, "%W", "%y"})});
  window.call({"bind", list, "<B1-Motion>", Obj::list({motion_cmd, "%W", "%y"})});
  window.call({"bind", list, "<ButtonRelease-1>", Obj::list({release_cmd, "%W", "%y"})});

  window.call({"bind", list, "<Double-Button-1>", double_click_binding(key_selected_double)});
  // Its keys are the keymap's (keymap.h).
}

// Moves the selected entries by delta with move_chosen and selects their new positions. It then
// scrolls so that the leading moved entry, the first when moving up and the last when moving down,
// is in view. Nothing happens when no entry is selected.
void on_move(TkWindow& window, LoopState& state, int delta) {
  std::vector<std::size_t> chosen = selected_indices(window, key_selected, state.selected.size());
  if (chosen.empty()) return;
  const std::string& path = window.path(key_selected);
  const long active = window.call({path, "index", "active"}).as_integer().value_or(-1);
  std::vector<std::size_t> moved = move_chosen(state.selected, chosen, delta);
  show_list(window, key_selected, state.selected);
  select_entries(window, key_selected, moved);
  // The keyboard cursor goes with the entry it was on, or else to the moved
  // entry that led the way.
  auto was = std::find(chosen.begin(), chosen.end(), static_cast<std::size_t>(active));
  if (!moved.empty()) {
    const std::size_t cursor = was != chosen.end() && active >= 0
                                   ? moved[static_cast<std::size_t>(was - chosen.begin())]
                                   : (delta < 0 ? moved.front() : moved.back());
    window.call({path, "activate", Obj::integer(static_cast<long>(cursor))});
  }
  if (!moved.empty()) {
    window.call({window.path(key_selected), "see",
                 Obj::integer(static_cast<long>(delta < 0 ? moved.front() : moved.back()))});
  }
}

// Rows out of range are ignored. The selection flags move in the same way as the entries, so each
// entry keeps the selection it had.
void on_drag(TkWindow& window, LoopState& state, int from, int to) {
  const std::size_t n = state.selected.size();
  if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= n ||
      static_cast<std::size_t>(to) >= n) {
    return;
  }
  std::vector<bool> flags = selection_flags(window, n);
  move_entry(state.selected, from, to);
  move_entry(flags, from, to);
  show_with_flags(window, state, flags);
}

}  // namespace velmora::gui

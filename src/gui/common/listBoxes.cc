/*
 * Puts file names into Tk list boxes and reads back selections and the entry under a point, all
 * through Tcl calls on the window. clear_list comes before a fresh fill, and append_to_list can be
 * called again with the index it returned, so a long fill can be spread over several budgets. The
 * Tcl commands of define_list_commands are the ones the binding scripts at the end name, so they
 * must be defined before any binding runs. Each turns a pointer height (through entry_at) or the
 * keyboard cursor into an entry index and raises an event with it.
 */
#include "gui/common/listBoxes.h"

#include <algorithm>

#include "gui/common/windowConstants.h"
#include "shader/displayText.h"

namespace velmora::gui {
namespace {

// Holds an empty list only while it is attached to a list box, so the old entries are dropped in
// one step.
constexpr const char* empty_var = "::velmora::no_items";
// Names handed to one "insert"; a time check between such chunks.
constexpr std::size_t insert_chunk = 1000;

}  // namespace

Obj entry_obj(const std::string& name) {
  return is_plain_ascii(name) ? Obj::ascii(name) : Obj(display_text(name));
}

void clear_list(TkWindow& window, std::string_view key) {
  // A list box takes over the list in its -listvariable whole; the old
  // entries are dropped without being measured one by one.
  const std::string& path = window.path(key);
  // Tk keeps the selection by position across a new list; entries put in
  // later would show as picked. Once the list is empty it can't be cleared.
  window.call({path, "selection", "clear", "0", "end"});
  window.set_var(empty_var, Obj(""));
  // Attaching the empty variable swaps in an empty list at once, and it is detached again right
  // after, leaving the list box empty.
  window.call({path, "configure", "-listvariable", empty_var});
  window.call({path, "configure", "-listvariable", ""});
}

std::size_t append_to_list(TkWindow& window, std::string_view key,
                           const std::vector<std::string>& names,
                           const std::vector<std::size_t>& order, std::size_t from,
                           std::chrono::milliseconds budget) {
  // The deadline is checked only after each chunk, so a call adds at least one chunk (up to 1000
  // names) when any remain, even with a zero budget.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  const std::string& path = window.path(key);
  std::vector<Obj> words;
  while (from < names.size()) {
    // For 2500 names starting at 0, the chunks are 0 to 999, 1000 to 1999 and 2000 to 2499.
    std::size_t end = std::min(names.size(), from + insert_chunk);
    words.assign({path, "insert", "end"});
    for (std::size_t i = from; i < end; ++i) {
      // An empty order takes the names in place; otherwise order[i] is read for every i below
      // names.size(), so order must be at least that long.
      words.push_back(entry_obj(names[order.empty() ? i : order[i]]));
    }
    window.call(words);
    from = end;
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  return from;
}

void show_list(TkWindow& window, std::string_view key, const std::vector<std::string>& names) {
  clear_list(window, key);
  // A budget of an hour lets the loop run to the end in practice.
  append_to_list(window, key, names, {}, 0, std::chrono::hours(1));  // no limit
}

void select_entries(TkWindow& window, std::string_view key,
                    const std::vector<std::size_t>& indices) {
  const std::string& path = window.path(key);
  // Clearing first leaves only the given indices selected, each set with its own Tcl call.
  window.call({path, "selection", "clear", "0", "end"});
  for (std::size_t i : indices) window.call({path, "selection", "set", Obj::integer(long(i))});
}

std::vector<std::size_t> selected_indices(TkWindow& window, std::string_view key,
                                          std::size_t size) {
  Obj selection = window.call({window.path(key), "curselection"});
  std::vector<std::size_t> indices;
  for (const Obj& item : selection.items()) {
    std::optional<long> index = item.as_integer();
    // Indices that are not numbers, or are at or past `size`, are dropped, so every result indexes
    // a vector of that size.
    if (index && *index >= 0 && static_cast<std::size_t>(*index) < size) {
      indices.push_back(static_cast<std::size_t>(*index));
    }
  }
  std::sort(indices.begin(), indices.end());
  return indices;
}

int entry_at(TkWindow& window, const std::string& path, long y) {
  std::optional<long> index = window.call({path, "nearest", Obj::integer(y)}).as_integer();
  std::optional<long> size = window.call({path, "size"}).as_integer();
  // This gives -1 for an empty list, or when Tk's answers are not numbers.
  if (!index || !size || *index < 0 || *index >= *size) return -1;
  // Any entry but the last is taken as it is; only the last needs the height check below.
  if (*index < *size - 1) return static_cast<int>(*index);
  // "nearest" also gives the last entry for any point below it. Its row is
  // the text's height, one pixel and the selection border above and below.
  std::vector<Obj> box = window.call({path, "bbox", Obj::integer(*index)}).items();
  std::optional<long> border = window.call({path, "cget", "-selectborderwidth"}).as_integer();
  if (box.size() != 4 || !border) return -1;
  std::optional<long> top = box[1].as_integer(), height = box[3].as_integer();
  // For a last row with top 40, height 15 and border 1, any y from 57 on lies below the row and
  // gives -1.
  if (!top || !height || y >= *top + *height + *border + 1) return -1;
  return static_cast<int>(*index);
}

namespace {
constexpr const char* double_click_cmd = "::velmora::double_click";
constexpr const char* press_cmd = "::velmora::list_press";
constexpr const char* cursor_cmd = "::velmora::cursor_moved";
}  // namespace

void define_list_commands(TkWindow& window) {
  window.define_command(double_click_cmd, [&window](const std::vector<Obj>& args) {
    if (args.size() != 3) throw TclError("usage: double_click key widget y");
    std::optional<long> y = args[2].as_integer();
    // A double-click below the last entry, or with an unreadable y, raises nothing.
    int index = y ? entry_at(window, args[1].str(), *y) : -1;
    if (index >= 0) window.raise(args[0].str(), index);
    return Obj();
  });
  window.define_command(press_cmd, [&window](const std::vector<Obj>& args) {
    if (args.size() != 3) throw TclError("usage: list_press list widget y");
    std::optional<long> y = args[2].as_integer();
    int entry = y ? entry_at(window, args[1].str(), *y) : -1;
    if (entry >= 0) {
      // The first argument is the list number; it counts as 0 when unreadable.
      window.raise(key_preview, static_cast<int>(args[0].as_integer().value_or(0)), entry);
    }
    return Obj();
  });
  window.define_command(cursor_cmd, [&window](const std::vector<Obj>& args) {
    if (args.size() != 2) throw TclError("usage: cursor_moved list widget");
    const std::string path = args[1].str();
    std::optional<long> active = window.call({path, "index", "active"}).as_integer();
    std::optional<long> size = window.call({path, "size"}).as_integer();
    // Checking the active index against the size means an empty list raises nothing.
    if (!active || !size || *active < 0 || *active >= *size) return Obj();
    window.raise(key_preview, static_cast<int>(args[0].as_integer().value_or(0)),
                 static_cast<int>(*active));
    return Obj();
  });
}

Obj double_click_binding(std::string_view key) {
  // When the binding runs, Tk fills %W with the widget's path and %y with the pointer's height.
  return Obj::list({double_click_cmd, key, "%W", "%y"});
}

Obj press_preview_binding(int list) {
  return Obj::list({press_cmd, Obj::integer(list), "%W", "%y"});
}

Obj cursor_preview_binding(int list) {
  return Obj::list({cursor_cmd, Obj::integer(list), "%W"});
}

}  // namespace velmora::gui

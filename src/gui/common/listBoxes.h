// The two list boxes: showing file names in them, fast even for a million,
// and reading back what the user picked.
#ifndef VELMORA_GUI_LISTBOXES_H_
#define VELMORA_GUI_LISTBOXES_H_

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// A list entry for a file name: the name itself when it is plain ASCII,
// otherwise its readable form.
Obj entry_obj(const std::string& name);

// Empties list box `key` at once, and its selection with it. Deleting a
// million entries one by one would take Tk a tenth of a second.
void clear_list(TkWindow& window, std::string_view key);

// Appends names[from], names[from + 1], ... to list box `key` until all are
// in or `budget` has passed; returns the index of the first name not added.
// With an `order`, the k-th name added is names[order[k]].
std::size_t append_to_list(TkWindow& window, std::string_view key,
                           const std::vector<std::string>& names,
                           const std::vector<std::size_t>& order, std::size_t from,
                           std::chrono::milliseconds budget);

// Selects exactly the entries `indices` of list box `key`.
void select_entries(TkWindow& window, std::string_view key, const std::vector<std::size_t>& indices);

// Shows exactly `names` in list box `key`, nothing selected.
void show_list(TkWindow& window, std::string_view key, const std::vector<std::string>& names);

// The selected indices of list box `key`, top to bottom, below `size`.
std::vector<std::size_t> selected_indices(TkWindow& window, std::string_view key,
                                          std::size_t size);

// The entry of list box `path` at height `y` in its window, or -1 when no
// entry is there (below the last one, say).
int entry_at(TkWindow& window, const std::string& path, long y);

// The commands that the lists' bindings run to raise an event about an
// entry; define them once, before binding. Each returns the script of one
// binding:
// - double_click_binding: `key` with the entry under the pointer;
// - press_preview_binding: key_preview with list `list` and the entry under
//   the pointer, whether the press selects or deselects it;
// - cursor_preview_binding: key_preview with the entry under the keyboard
//   cursor (whether it is another file than the one shown is judged by the
//   preview, since a refill, a sort or a new folder puts other files under
//   the same index).
void define_list_commands(TkWindow& window);
Obj double_click_binding(std::string_view key);
Obj press_preview_binding(int list);
Obj cursor_preview_binding(int list);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_LISTBOXES_H_

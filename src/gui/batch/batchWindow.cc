// The batch window's list of materials and what the user does with it. Its
// layout is in batchLayout.cc, its reading and writing in batchRun.cc.
#include "gui/batch/batchWindow.h"

#include <chrono>
#include <cstdlib>

#include "pack/pattern.h"
#include "gui/batch/batchState.h"
#include "gui/common/widgets.h"
#include "gui/common/wrapText.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

// Marks for the #0 column of a row that can be checked.
constexpr std::string_view checked_mark = "\u2611";
constexpr std::string_view unchecked_mark = "\u2610";
// Shown for a row that can't be checked: incomplete, or with a refused name.
constexpr std::string_view no_mark = "\u2013";
constexpr std::string_view duplicate_note = "same name as another checked material";

// Tree item ids are "m" plus the row index. Folder lines use "f" ids, so they never read as rows.
std::string row_item(std::size_t row) { return "m" + std::to_string(row); }

// The row of tree item `item`, or -1 for a folder's line.
int row_of_item(const std::string& item, std::size_t rows) {
  // The index must lie within the rows. For example, "m12" with 10 rows gives -1.
  if (item.size() < 2 || item[0] != 'm') return -1;
  const long row = std::strtol(item.c_str() + 1, nullptr, 10);
  return row >= 0 && static_cast<std::size_t>(row) < rows ? static_cast<int>(row) : -1;
}

// One note per row, taken in this order: the material's problem, then the refused name, then the
// duplicate.
std::string note_of(const BatchRow& row) {
  if (!row.material.complete()) return row.material.problem;
  if (!row.name_problem.empty()) return row.name_problem;
  if (row.duplicate) return std::string(duplicate_note);
  return "";
}

// `text` shortened in its middle to fit `column` of the list in `font`: the
// list would cut its end off, where names differ most.
std::string fit_column(TkWindow& window, const char* column, const std::string& text,
                       std::string_view font = default_font) {
  const std::string& list = window.path(key_batch_list);
  // Falls back to 20 for the line space and 100 for the width when Tk doesn't answer with an
  // integer. For example, a 100-pixel name column with a line space of 20 leaves 94 pixels, and
  // the #0 column leaves 85.
  const long line = window.call({"font", "metrics", font, "-linespace"}).as_integer().value_or(20);
  long room = window.call({list, "column", column, "-width"}).as_integer().value_or(100);
  // The cell's padding; a folder's line has the open mark and indent too.
  room -= std::string_view(column) == "#0" ? line * 3 / 4 : line / 3;
  // shorten_middle tries candidate texts, each measured by Tk in the column's font.
  return shorten_middle(text, room, [&](std::string_view shown) {
    return window.call({"font", "measure", font, shown}).as_integer().value_or(0);
  });
}

std::vector<Obj> row_options(TkWindow& window, const BatchRow& row) {
  const std::string_view mark =
      !row.checkable() ? no_mark : row.checked() ? checked_mark : unchecked_mark;
  // A row that can't be checked is greyed even when its name is a duplicate.
  const char* tag = !row.checkable() ? "greyed" : row.duplicate ? "duplicate" : "material";
  return {"-text", mark, "-values",
          Obj::list({fit_column(window, "name", display_text(row.name)),
                     fit_column(window, "folder", display_text(row.material.folder_name)),
                     batch::maps_text(row.material.maps_found, row.material.maps), note_of(row)}),
          "-tags", Obj::list({tag})};
}

const std::string& tree(TkWindow& window) { return window.path(key_batch_list); }

// Reconfigures an item already inserted. That is why redraw_row checks is_placed first.
void show_row(TkWindow& window, const BatchRow& row, std::size_t index) {
  std::vector<Obj> words = {tree(window), "item", row_item(index)};
  for (Obj& option : row_options(window, row)) words.push_back(std::move(option));
  window.call(words);
}

bool is_placed(const BatchState& batch, std::size_t row) {
  // Rows not shown have position rows.size(), which is never below placed, since placed is at most
  // the number of rows.
  return row < batch.position.size() && batch.position[row] < batch.placed;
}

// A row not yet in the list is drawn as it is once it is placed.
void redraw_row(TkWindow& window, BatchState& batch, std::size_t row) {
  if (is_placed(batch, row)) show_row(window, batch.rows[row], row);
}

// A local pack is shown in one slice; a large one in slices of this, the
// loop answering between them.
constexpr std::chrono::milliseconds slice_budget{30};

// At most one slice event is queued at a time. The generation tag lets on_batch_more drop events
// from an earlier showing.
void arm_more(TkWindow& window, BatchState& batch) {
  if (batch.more_armed) return;
  batch.more_armed = true;
  window.call({"after", "1", window.event_command(key_batch_more, batch.show_generation)});
}

// Draws anew, then places, rows until the slice's time is up; true once
// every row is shown as it is.
bool show_slice(TkWindow& window, BatchState& batch) {
  // The clock is read only every 32 rows, so a slice may run up to 31 rows past its budget.
  const auto until = std::chrono::steady_clock::now() + slice_budget;
  std::size_t done = 0;
  auto time_is_up = [&] {
    return ++done % 32 == 0 && std::chrono::steady_clock::now() >= until;
  };
  // Placed rows from redraw on are reconfigured first, then new rows are inserted.
  while (batch.redraw < batch.placed) {
    const std::size_t row = batch.order[batch.redraw++];
    show_row(window, batch.rows[row], row);
    if (time_is_up()) return false;
  }
  const std::string& list = tree(window);
  while (batch.placed < batch.order.size()) {
    const std::size_t i = batch.order[batch.placed];
    const BatchRow& row = batch.rows[i];
    // A folder's line over its materials; the incomplete ones come under a
    // line of their own.
    const std::string folder = row.material.folder + (row.material.complete() ? '+' : '-');
    // A new group line starts at the start of a showing, when last_group is empty, and at each
    // change of folder.
    if (batch.last_group.empty() || folder != batch.last_folder) {
      batch.last_folder = folder;
      // The group id is "f" plus the index of the group's first row, unique within one showing.
      batch.last_group = "f" + std::to_string(i);
      window.call({list, "insert", "", "end", "-id", batch.last_group, "-open", "1", "-text",
                   fit_column(window, "#0", display_text(row.material.folder_name),
                              batch_folder_font),
                   "-tags", "folder"});
    }
    std::vector<Obj> words = {list, "insert", batch.last_group, "end", "-id", row_item(i)};
    for (Obj& option : row_options(window, row)) words.push_back(std::move(option));
    window.call(words);
    // A newly inserted row is already current, so redraw moves with placed.
    batch.redraw = ++batch.placed;
    if (time_is_up()) return false;
  }
  return true;
}

void go_on_showing(TkWindow& window, BatchState& batch) {
  // An unfinished slice schedules the next one through the event loop.
  if (!show_slice(window, batch)) arm_more(window, batch);
}

// Marks the checked rows that share a name; shows the rows whose mark
// changed.
void mark_duplicates(TkWindow& window, BatchState& batch) {
  std::vector<std::string> names;
  std::vector<bool> checked;
  // Every row is passed along with its checked flag. Only rows whose flag changed are redrawn, and
  // rows not yet placed pick it up when they are inserted.
  for (const BatchRow& row : batch.rows) {
    names.push_back(row.name);
    checked.push_back(row.checked());
  }
  const std::vector<bool> twice = batch::duplicate_names(names, checked);
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    if (batch.rows[i].duplicate == twice[i]) continue;
    batch.rows[i].duplicate = twice[i];
    redraw_row(window, batch, i);
  }
}

BatchRow* picked_row(BatchState& batch) {
  // picked is -1 after a new showing, or out of range after a new reading, and then there is no
  // row.
  if (batch.picked < 0 || static_cast<std::size_t>(batch.picked) >= batch.rows.size()) {
    return nullptr;
  }
  return &batch.rows[static_cast<std::size_t>(batch.picked)];
}

void show_name_problem(TkWindow& window, const BatchRow* row) {
  set_text(window, window.path(key_batch_name_problem), row ? row->name_problem : "");
}

}  // namespace

void prepare_batch(TkWindow& window) {
  // Tk calls this with the tree, x and y; any other count of arguments is ignored.
  window.define_command(batch_click_cmd, [&window](const std::vector<Obj>& args) {
    // A click on a material's box toggles it; anywhere else it only selects.
    if (args.size() != 3) return Obj();
    const std::string& list = window.path(key_batch_list);
    // Only a click in the mark's column (#0) toggles.
    if (window.call({list, "identify", "column", args[1], args[2]}).str() != "#0") return Obj();
    const std::string item = window.call({list, "identify", "item", args[1], args[2]}).str();
    // Folder lines ('f' ids) are ignored. on_batch_toggle range-checks the index parsed here.
    if (!item.empty() && item[0] == 'm') {
      window.raise(key_batch_toggle, std::atoi(item.c_str() + 1));
    }
    return Obj();
  });
  window.set_var(batch_name_var, Obj(""));
  // Each write of the name variable raises a rename. on_batch_rename ignores writes equal to the
  // shown name, which covers those made by on_batch_pick.
  window.raise_on_write(batch_name_var, key_batch_rename);
}

void update_batch_button(TkWindow& window, const LoopState& state) {
  const std::string& button = window.path(key_batch);
  const char* wanted = state.selected.empty() ? "disabled" : "normal";
  // The button is configured only when its state differs.
  if (window.call({button, "cget", "-state"}).str() != wanted) {
    window.call({button, "configure", "-state", wanted});
  }
}

bool batch_writing(const LoopState& state) {
  auto batch = batch_of(state);
  // Writing counts only until the job finishes, even though batch->writing stays set.
  return batch && batch->writing && !batch->writing->job->finished();
}

void set_batch_caption(TkWindow& window, const std::string& text) {
  set_text(window, window.path(key_batch_caption), text);
}

void update_batch_controls(TkWindow& window, BatchState& batch) {
  std::size_t n = 0;
  for (const BatchRow& row : batch.rows) n += row.checked() ? 1 : 0;
  const bool writing = batch.writing && !batch.writing->job->finished();
  const bool reading = batch.reading != nullptr;
  const std::string label =
      "Generate " + text::counted(n, "preset", "presets");
  const std::string& go = window.path(key_batch_generate);
  set_text(window, go, label);
  auto enable = [&window](std::string_view key, bool on) {
    window.call({window.path(key), "configure", "-state", on ? "normal" : "disabled"});
  };
  // Generate needs at least one checked row and no reading or writing. While writing, the checks,
  // the name field and the scope are locked.
  enable(key_batch_generate, n > 0 && !writing && !reading);
  enable(key_batch_check_all, !writing);
  enable(key_batch_check_none, !writing);
  enable(key_batch_name, !writing && picked_row(batch) != nullptr);
  // The radio buttons' paths are relative to the toplevel.
  for (const char* radio : {".scope.here", ".scope.beside"}) {
    window.call({batch.top + radio, "configure", "-state", writing ? "disabled" : "normal"});
  }
}

void show_batch_rows(TkWindow& window, BatchState& batch) {
  const std::string& list = tree(window);
  // All children are deleted at once, passed as one list.
  window.call({list, "delete", window.call({list, "children", ""})});
  const bool incomplete_too = window.get_var(batch_incomplete_var) == "1";
  batch.order.clear();
  std::size_t incomplete = 0;
  const std::string* longest_reason = nullptr;
  for (std::size_t i = 0; i < batch.rows.size(); ++i) {
    if (batch.rows[i].material.complete()) {
      batch.order.push_back(i);
    } else {
      ++incomplete;
      const std::string& reason = batch.rows[i].material.problem;
      // The longest reason by bytes sets the note column's width.
      if (!longest_reason || reason.size() > longest_reason->size()) longest_reason = &reason;
    }
  }
  if (incomplete_too) {
    for (std::size_t i = 0; i < batch.rows.size(); ++i) {
      if (!batch.rows[i].material.complete()) batch.order.push_back(i);
    }
  }
  // Every row starts as not shown, as is_placed tests, and then the shown ones get their index in
  // order.
  batch.position.assign(batch.rows.size(), batch.rows.size());
  for (std::size_t at = 0; at < batch.order.size(); ++at) batch.position[batch.order[at]] = at;
  batch.placed = batch.redraw = 0;
  batch.last_group.clear();
  // Bumping the generation makes any slice event still queued stale.
  ++batch.show_generation;
  batch.more_armed = false;
  batch.picked = -1;
  set_text(window, batch.top + ".edit.folder", "");

  const std::string toggle = batch.top + ".scope.incomplete";
  if (incomplete == 0) {
    // The toggle is hidden when no material is incomplete.
    window.call({"pack", "forget", toggle});
  } else {
    set_text(window, toggle, "Show " + with_thousands(incomplete) + " incomplete");
    window.call({"pack", toggle, "-side", "right", "-padx", "6"});
  }
  if (incomplete_too && longest_reason != nullptr) {
    // The reason is read whole: its column is as wide as the longest one.
    const long wanted = window.call({"font", "measure", default_font, *longest_reason})
                            .as_integer().value_or(0) + 12;
    const long now = window.call({list, "column", "note", "-width"}).as_integer().value_or(0);
    if (wanted > now) window.call({list, "column", "note", "-width", Obj::integer(wanted)});
  }
  // Duplicates are marked before the first slice, so it draws them already marked.
  mark_duplicates(window, batch);
  go_on_showing(window, batch);
  // The first material takes the focus, so that Space toggles it at once.
  if (!batch.order.empty()) {
    window.call({list, "focus", row_item(batch.order[0])});
    window.call({list, "selection", "set", row_item(batch.order[0])});
    window.call({list, "yview", "moveto", "0"});
  } else {
    // With no rows the name field is emptied. The rename this raises is ignored, since picked is
    // -1.
    window.set_var(batch_name_var, Obj(""));
  }
  update_batch_controls(window, batch);
}

void on_batch_incomplete(TkWindow& window, LoopState& state) {
  if (auto batch = batch_of(state)) show_batch_rows(window, *batch);
}

void on_batch_more(TkWindow& window, LoopState& state, int generation) {
  auto batch = batch_of(state);
  // Events from an earlier showing, or after the window is gone, are dropped.
  if (!batch || generation != batch->show_generation) return;
  batch->more_armed = false;
  go_on_showing(window, *batch);
}

bool batch_showing(const LoopState& state) {
  auto batch = batch_of(state);
  // Still showing while rows remain to be placed or redrawn.
  return batch && (batch->placed < batch->order.size() || batch->redraw < batch->placed);
}

void on_batch(TkWindow& window, LoopState& state) {
  // The selected list's maps come from the folder listed.
  if (state.selected.empty() || state.listedFolder.empty()) return;
  if (auto open = batch_of(state)) {
    // An already open window is shown and raised. closing is cleared, so a window hidden during a
    // write is no longer set to go once that write ends.
    open->closing = false;
    window.call({"wm", "deiconify", open->top});
    window.call({"raise", open->top});
    window.call({"focus", "-force", tree(window)});
    // What is arranged now is read again; a batch being written goes on.
    if (!batch_writing(state)) {
      open->pattern = batch::pattern_of(state.selected);
      open->listed = state.listedFolder;
      open->any_case = state.anyCase;
      start_batch_read(window, *open);
    }
    return;
  }
  auto batch = std::make_shared<BatchState>();
  batch->pattern = batch::pattern_of(state.selected);
  batch->listed = state.listedFolder;
  batch->any_case = state.anyCase;
  // The state is stored before the window is built, so event handlers can find it.
  state.batch = batch;
  build_batch_window(window, *batch);
  start_batch_read(window, *batch);
}

void on_batch_scope(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  start_batch_read(window, *batch);
}

void on_batch_toggle(TkWindow& window, LoopState& state, int row) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  // A negative row comes from the keyboard, and the focused item is toggled.
  if (row < 0) row = row_of_item(window.call({tree(window), "focus"}).str(), batch->rows.size());
  if (row < 0 || static_cast<std::size_t>(row) >= batch->rows.size()) return;
  BatchRow& r = batch->rows[static_cast<std::size_t>(row)];
  // A row that can't be checked is not toggled.
  if (!r.checkable()) return;
  r.wanted = !r.wanted;
  redraw_row(window, *batch, static_cast<std::size_t>(row));
  // A toggle changes which checked names collide.
  mark_duplicates(window, *batch);
  update_batch_controls(window, *batch);
}

void on_batch_pick(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch) return;
  const std::string item = window.call({tree(window), "selection"}).str();
  batch->picked = row_of_item(item, batch->rows.size());
  const BatchRow* row = picked_row(*batch);
  window.set_var(batch_name_var, Obj(row ? display_text(row->name) : ""));
  set_text(window, batch->top + ".edit.folder",
           row ? "in " + display_text(row->material.folder) : "");
  show_name_problem(window, row);
  update_batch_controls(window, *batch);
}

void on_batch_rename(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  BatchRow* row = picked_row(*batch);
  if (row == nullptr) return;
  const std::string typed = window.get_var(batch_name_var);
  // The field shows the readable form; the bytes stay until the user types.
  if (typed == display_text(row->name)) return;
  row->name = typed;
  row->edited = true;
  // check_shader_name gives "" for an accepted name. A reason makes the row impossible to check,
  // but its wanted flag is kept.
  row->name_problem = check_shader_name(typed);
  redraw_row(window, *batch, static_cast<std::size_t>(batch->picked));
  show_name_problem(window, row);
  mark_duplicates(window, *batch);
  update_batch_controls(window, *batch);
}

void on_batch_edit_done(TkWindow& window, LoopState& state) {
  if (batch_of(state)) window.call({"focus", tree(window)});
}

void on_batch_check_all(TkWindow& window, LoopState& state, bool checked) {
  auto batch = batch_of(state);
  if (!batch || batch_writing(state)) return;
  for (BatchRow& row : batch->rows) {
    // Only complete rows change. Incomplete ones can't be checked anyway.
    if (row.material.complete()) row.wanted = checked;
  }
  // Every row shown is drawn anew, in slices.
  const std::size_t placed = batch->placed;
  // With placed at zero, redraw_row draws nothing during marking. Then every placed row is redrawn
  // in slices from redraw 0.
  batch->placed = 0;
  mark_duplicates(window, *batch);
  batch->placed = placed;
  batch->redraw = 0;
  go_on_showing(window, *batch);
  update_batch_controls(window, *batch);
}

void on_batch_close(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch) return;
  // While writing, the window is only hidden and the job interrupted, so the preset in progress is
  // finished.
  if (batch_writing(state)) {
    // As Cancel: the preset being written is finished, and what was written
    // is said once it is (on_batch_written), in the main window.
    batch->closing = true;
    batch->writing->job->interrupt();
    window.call({"wm", "withdraw", batch->top});
    window.try_call({"focus", window.path(key_batch)});
    return;
  }
  close_batch_window(window, state);
}

void close_batch_window(TkWindow& window, LoopState& state) {
  auto batch = batch_of(state);
  if (!batch) return;
  // Closing stops both workers at once; a preset being written is finished
  // whole or not at all by the writer itself.
  if (batch->reading) batch->reading->job->cancel();
  if (batch->writing) batch->writing->job->cancel();
  // The local shared pointer keeps the state alive for its toplevel path after the reset.
  state.batch.reset();
  state.batchAfterChoice = false;
  window.try_call({"destroy", batch->top});
  // The main window may already be closing.
  if (window.is_open()) window.try_call({"focus", window.path(key_batch)});
}

}  // namespace velmora::gui

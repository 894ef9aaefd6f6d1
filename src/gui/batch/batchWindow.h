// The batch: one preset per material of a pack, each material found by the
// pattern of the one arranged in the selected list (batch/pattern.h).
//
// Batch… opens a window of its own that lists the materials of the listed
// folder and of the folders beside it, read on a worker. Generate N presets
// writes the checked ones one at a time on a worker, through the same
// writer and into the same output folder as Generate. The main window's
// lists, name field and Generate state are left as they are.
#ifndef VELMORA_GUI_BATCHWINDOW_H_
#define VELMORA_GUI_BATCHWINDOW_H_

#include "gui/common/events.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

// What the batch window needs once per main window, before it first opens.
void prepare_batch(TkWindow& window);

// Enables Batch… while the selected list holds an image.
void update_batch_button(TkWindow& window, const LoopState& state);

// Batch…: opens the batch window for the arrangement in the selected list
// (or brings it to the front), and reads the folders.
void on_batch(TkWindow& window, LoopState& state);

// The batch window's own events (windowConstants.h, "Batch").
void on_batch_scope(TkWindow& window, LoopState& state);
void on_batch_read(TkWindow& window, LoopState& state, int generation);
void on_batch_tick(TkWindow& window, LoopState& state, int generation);
void on_batch_toggle(TkWindow& window, LoopState& state, int row);
void on_batch_pick(TkWindow& window, LoopState& state);
void on_batch_rename(TkWindow& window, LoopState& state);
void on_batch_edit_done(TkWindow& window, LoopState& state);
void on_batch_check_all(TkWindow& window, LoopState& state, bool checked);
void on_batch_generate(TkWindow& window, LoopState& state);
void on_batch_written(TkWindow& window, LoopState& state, int generation);
void on_batch_cancel(TkWindow& window, LoopState& state);
void on_batch_close(TkWindow& window, LoopState& state);
void on_batch_show(TkWindow& window, LoopState& state);
// "Create it" of the missing output folder's message: makes Carrara's
// folder on a worker; the hub writes the batch once it is made.
void on_batch_create_output(TkWindow& window, LoopState& state);
// "Choose…": readies the batch window for the chooser, which the hub then
// opens for the output folder (true; false without a batch window). Once a
// folder is chosen (batch_after_choice), the batch is written there.
bool on_batch_choose_output(TkWindow& window, LoopState& state);

// "Show N incomplete": the incomplete materials after the complete ones, or
// not at all.
void on_batch_incomplete(TkWindow& window, LoopState& state);
// The next slice of rows to show or redraw, so that no pack holds the loop.
void on_batch_more(TkWindow& window, LoopState& state, int generation);
// True while rows are still being shown or redrawn.
bool batch_showing(const LoopState& state);

// True while the batch writes its presets.
bool batch_writing(const LoopState& state);

// Dispatches an event of the batch window (the hub's switch lists which);
// true when the chooser for the output folder is to open (the hub's).
bool dispatch_batch_event(TkWindow& window, LoopState& state, const WindowEvent& event);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_BATCHWINDOW_H_

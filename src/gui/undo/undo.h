// Undo and Redo in the window: Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y (Cmd on
// a Mac), over the folder text and its listing, the selected list, the
// shader name, "Sort by name" and the Done state. The steps themselves are
// history::History's; this side takes the snapshots and shows them again.
//
// Every event is framed by before_event and after_event: what a user's
// action changed becomes a step, what the window did by itself (a listing
// shown, dropped files added once their folder is listed) joins the step
// before it. A written preset is never undone: Undo in Done only goes back
// to Ready, and Redo returns to Done without writing.
#ifndef VELMORA_GUI_UNDO_H_
#define VELMORA_GUI_UNDO_H_

#include <cstddef>
#include <string>

#include "gui/common/events.h"
#include "gui/folder/folderListing.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// "4 selected images cleared"
std::string cleared_note(std::size_t count);
// "2 selected images are no longer in the folder: left out"
std::string gone_note(std::size_t count);

// The keys, the end of a visit to either field, and the cleared note with
// its Undo button. Needs the lists and the fields.
void build_undo(TkWindow& window);

// The name typed since the last event is a step (the field raises none).
void before_event(TkWindow& window, LoopState& state, const WindowEvent& event);
// What `event` changed. A handler that writes the folder field for the user
// (Browse, Recent, a drop) sets LoopState::folder_cause to `action` first.
void after_event(TkWindow& window, LoopState& state, const WindowEvent& event);

// After on_folder: `had` is how many entries the selected list held before.
// Puts Undo's selected list back once its folder is shown, or says what a
// folder event emptied.
void after_folder_event(TkWindow& window, LoopState& state, FolderEvent outcome, std::size_t had);
// After a listing was shown by on_listed.
void after_listing_shown(TkWindow& window, LoopState& state);

void on_undo(TkWindow& window, LoopState& state);
void on_redo(TkWindow& window, LoopState& state);
// The keyboard focus left field `field` (0 folder, 1 name).
void on_field_left(TkWindow& window, LoopState& state, int field);

// The cleared note goes with any action but typing in the folder field.
void hide_cleared_note(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_UNDO_H_

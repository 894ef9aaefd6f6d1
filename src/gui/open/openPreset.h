// Open…: a preset this program wrote, read back for a variant. Its folder
// goes into the folder field and is listed as usual, its images fill the
// selected list in channel order once that listing is shown, and its name
// the name field; Generate then writes a new preset, never the opened one.
// The file is read, and its folder looked at, on a worker. A refused file
// changes nothing in the window.
//
// Moved textures: images the folder lacks stay in the selected list under
// their own names, drawn in red, and a note over the list names them, with
// Find them… to choose the folder they are in now. While any is missing,
// Generate refuses and says which, rather than write a preset pointing at
// nothing.
#ifndef VELMORA_GUI_OPENPRESET_H_
#define VELMORA_GUI_OPENPRESET_H_

#include <string>

#include "gui/common/events.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// The note over the selected list with Find them…, and Ctrl+O (Cmd+O on a
// Mac). Needs the lists. The Open… button is the button row's.
void build_open(TkWindow& window);

// Open…: the system's file dialog for a .cbr in `start_folder` (when it is
// a folder); the file chosen is read as open_preset does. On X11 the
// desktop portal's dialog is asked first, on a worker, as Browse asks it
// (its answer, if it takes longer than a moment, comes as
// key_open_answered); without a portal, Tk's dialog opens.
void on_open(TkWindow& window, LoopState& state, const std::string& start_folder);
void on_open_answered(TkWindow& window, LoopState& state);
// Starts reading the preset at `path` on a worker; key_opened brings it.
// A newer Open cancels an older reading.
void open_preset(TkWindow& window, LoopState& state, const std::string& path);

// The end of a reading: a refusal is shown as it is and changes nothing;
// a preset's folder is written into the folder field, as Browse does, and
// the rest follows its folder event. A preset of no channels (no folder)
// is shown at once.
void on_opened(TkWindow& window, LoopState& state);

// Of a folder event, before on_folder: true when it is the one an Open (or
// Find them…) asked for; then the Done state is left and the preset's name
// taken, so that the event is the Open's one step for Undo. Any other
// folder event ends the marks of missing images.
bool begin_opened_folder(TkWindow& window, LoopState& state);
// Once that folder's listing is shown: the selected list takes the images.
void fill_opened(TkWindow& window, LoopState& state);

// Find them…'s folder, chosen (state.chosenFind), is looked at on a
// worker, whose end is key_found: when it holds every missing image the
// folder field takes it and the list is whole again; else the note says
// which are still missing and nothing else changes.
void on_find_chosen(TkWindow& window, LoopState& state);
void on_found(TkWindow& window, LoopState& state);

// After every event: the missing images marked again (a list redrawn
// loses its colours), and the note gone once the list is no longer the
// one opened.
void after_open_event(TkWindow& window, LoopState& state);

// Why Generate must not write now: "" unless the selected list holds
// images marked missing.
std::string missing_for_generate(const LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_OPENPRESET_H_

// Short notes that say what happened where the window would otherwise stay
// silent: the file a Generate wrote, an Add that hit the cap, a Generate
// without a name. None takes room of its own: the window's look is the same
// with or without them.
#ifndef VELMORA_GUI_NOTES_H_
#define VELMORA_GUI_NOTES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {


// "Saved as Oak-20261216-125614.cbr"
std::string saved_note(std::string_view file_name);
// "11 of 11 slots used: 29 not added"
std::string cap_note(std::size_t used, std::size_t not_added);

// Makes the three notes' labels, empty. Needs the captions they sit beside.
void build_notes(TkWindow& window);

// Puts `path` in the line the lists pane keeps above "Selected Images", so
// that it covers neither the caption nor the buttons beside it.
void place_over_selected_caption(TkWindow& window, const std::string& path);

// The saved note stays until Reset clears it (an empty text).
void set_saved_note(TkWindow& window, std::string_view text);
// The cap note and the name hint go with the next action.
void show_passing_note(TkWindow& window, LoopState& state, std::string_view key,
                       std::string_view text);
void clear_passing_notes(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_NOTES_H_

// The Done state: the Generate button reads "Done" (disabled), the output
// line takes its look and "Show" appears, until Reset. Entered or left
// without writing or emptying anything, by Generate and Reset, and by Undo
// and Redo putting a step back.
#ifndef VELMORA_GUI_COMMON_DONESTATE_H_
#define VELMORA_GUI_COMMON_DONESTATE_H_

#include <string>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// The one record of Done is LoopState::written; the look follows from it.
bool is_done(const LoopState& state);
void enter_done(TkWindow& window, LoopState& state, const std::string& preset);
void leave_done(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_COMMON_DONESTATE_H_

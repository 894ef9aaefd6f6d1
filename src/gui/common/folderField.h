// The folder field set by what the user did (Browse, Recent, a drop, Open,
// Find them…) rather than typed: its folder event is then one Undo step.
#ifndef VELMORA_GUI_COMMON_FOLDERFIELD_H_
#define VELMORA_GUI_COMMON_FOLDERFIELD_H_

#include <string>

#include "gui/common/loopState.h"
#include "gui/common/windowConstants.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

inline void set_folder_field(TkWindow& window, LoopState& state, const std::string& folder) {
  state.folderCause = LoopState::FolderCause::action;
  window.set_var(folder_var, Obj(folder));
}

}  // namespace velmora::gui

#endif  // VELMORA_GUI_COMMON_FOLDERFIELD_H_

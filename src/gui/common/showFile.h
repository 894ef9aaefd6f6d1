// Show: the system's file manager opens at a file, with it selected where
// the platform can; for Generate's preset and for a batch's last one.
#ifndef VELMORA_GUI_COMMON_SHOWFILE_H_
#define VELMORA_GUI_COMMON_SHOWFILE_H_

#include <string>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// Started on a worker, never waited for; while one is on its way another
// is not started. on_shown (key_shown) reports a failure.
void show_file_later(TkWindow& window, LoopState& state, const std::string& file);
void on_shown(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_COMMON_SHOWFILE_H_

// What Velmora remembers, saved as it changes rather than only at Quit, so
// that a logout, a kill or a power cut loses at most the last second: a
// tick every half second compares what the window holds with what was last
// handed to a save, and a worker saves the difference (settings::Writer:
// crash-safely, newest last); after a failed save the ticks try again. The loop's thread never waits for the disk.
#ifndef VELMORA_GUI_KEPTSETTINGS_H_
#define VELMORA_GUI_KEPTSETTINGS_H_

#include <chrono>
#include <string_view>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

inline constexpr std::chrono::milliseconds settings_tick_every{500};
// The args of key_settings_tick: raised by the timer, or by a save's end.
inline constexpr int timer_arg = 0, job_arg = 1;

// Starts keeping what `state` loaded, saving to state.settingsPath; with
// no path, nothing is ever saved.
void keep_settings(TkWindow& window, LoopState& state);

// The tick: starts a save of what changed, unless one is under way.
void on_settings_tick(TkWindow& window, LoopState& state, int arg);

// Before the window goes: a last save of what the window holds, on a worker
// that the end of the process waits for (TkWindow::AtQuit::finish). Needs
// the window still open, for its place.
void save_settings_at_end(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_KEPTSETTINGS_H_

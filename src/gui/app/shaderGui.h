// The Velmora window on top of its features: it builds the window from the
// features' own builders, dispatches each event to its handler and runs the
// loop. What one feature must start in another after an event goes through
// here.
//
// Handlers run on the loop's thread, one event at a time, to the end; the
// folder is listed on a worker (see folderListing.h). The selected list's
// entries, kept here as bytes, are exactly what Generate writes; the list
// boxes show a readable form of the same names.
#ifndef VELMORA_GUI_SHADERGUI_H_
#define VELMORA_GUI_SHADERGUI_H_

#include <memory>
#include <string>

#include "gui/common/loopState.h"
#include "gui/common/popups.h"
#include "gui/tk/tkWindow.h"
#include "gui/app/windowBuild.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

// Runs the handler of `event`. Returns false for the events that end the loop
// (the window's closing and "Quit"). Never throws: a failing handler is
// reported in an error pop-up.
bool handle_event(TkWindow& window, LoopState& state, const Event& event);

// Handles every event that is pending, without waiting. Returns false once
// an event ended the loop, its key then in `*ended_by` when that is given.
bool handle_pending(TkWindow& window, LoopState& state, std::string* ended_by = nullptr);

// Creates and builds the window and queues the About event start-up shows.
// Returns nullptr and sets `error` when the window cannot be made.
std::unique_ptr<TkWindow> start_shader_gui(std::string& error);

// The same, first loading what Velmora remembers (platform::settings_file)
// into `state` and showing it: "Sort by name", the output folder, the Recent
// menu and the window's place when that still lies on the screen. A file
// that cannot be used gives the defaults and one line on standard error.
std::unique_ptr<TkWindow> start_shader_gui(std::string& error, LoopState& state);

// Remembers the folder listed, "Sort by name" and, when the user moved or
// resized it, the window's place, hands them to a last save on a worker
// (keptSettings.h) and withdraws the window. Call it before the window
// closes; the window's destruction or stop_background waits for the save.
// Failures go to standard error.
void finish_shader_gui(TkWindow& window, LoopState& state);

// The whole program: window, loop, and an exit status for main(). Ignores
// SIGXFSZ, so that a file-size limit fails a write with a message instead of
// killing the program. SIGTERM, SIGHUP and Windows' end of the session end
// it as Quit does. Quitting takes the window away at once; the process then
// finishes a preset being written and a save of the settings (up to 30 s)
// and never waits for any other worker stuck in a slow file system.
int run_shader_gui();

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SHADERGUI_H_

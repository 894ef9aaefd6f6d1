// The window layer's events: the commands that queue them, the queue, and
// reading it together with the field texts.
#include <tk.h>

#include <climits>
#include <cstdint>

#include "gui/tk/tkInternals.h"
#include "gui/tk/tkWindow.h"

namespace velmora::gui {

using internal::event_cmd;
using internal::final_event_cmd;
using internal::guarded;

// Registers the two Tcl commands that scripts and bindings call to queue an event on this window.
// They only append to queue_; read and poll hand the events out later.
void TkWindow::define_event_commands() {
  define_command(event_cmd, [this](const std::vector<Obj>& args) {
    if (args.empty() || args.size() > 2) throw TclError("usage: event key ?index?");
    // Without an index argument, -1 is passed.
    std::optional<long> index = args.size() == 2 ? args[1].as_integer() : -1;
    // The range keeps the int cast from overflowing. Input such as "abc" fails as_integer, and
    // "-2" fails the range check. args[1] is reached only when an index was given, because the
    // default -1 always passes.
    if (!index || *index < -1 || *index > INT32_MAX) {
      throw TclError("expected an index but got \"" + args[1].str() + "\"");
    }
    raise(args[0].str(), static_cast<int>(*index));
    return Obj();
  });
  // As event_cmd, but returns TCL_BREAK, which ends the binding's tags there.
  Tcl_CreateObjCommand(
      interp_, final_event_cmd,
      [](void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) -> int {
        auto* window = static_cast<TkWindow*>(data);
        if (objc != 2) {
          Tcl_SetObjResult(interp, Tcl_NewStringObj("usage: final_event key", -1));
          return TCL_ERROR;
        }
        // An exception turns into TCL_ERROR, which is returned unchanged rather than as a break.
        int code = guarded(interp, [&] { window->raise(utf8_of(objv[1])); });
        return code == TCL_OK ? TCL_BREAK : code;
      },
      this, nullptr);
}

// The command is built as a list object, so a key containing spaces or braces reaches event_cmd as
// one word.
Obj TkWindow::event_command(std::string_view key) { return Obj::list({event_cmd, key}); }

Obj TkWindow::event_command(std::string_view key, int index) {
  return Obj::list({event_cmd, key, Obj::integer(index)});
}

Obj TkWindow::final_event_command(std::string_view key) {
  return Obj::list({final_event_cmd, key});
}

void TkWindow::raise(std::string_view key, int arg, int arg2) {
  // The folder and shader texts stay empty here; make_event fills them when the event is read.
  queue_.push_back(Event{std::string(key), "", "", arg, arg2});
}

Event TkWindow::make_event(Event event) const {
  // The variables are read when the event is handed out, so it carries the field texts as they are
  // at that moment, not as they were when it was raised.
  if (!folder_var_.empty()) event.folder = get_var(folder_var_);
  if (!shader_var_.empty()) event.shader = get_var(shader_var_);
  return event;
}

// Blocks. Queued events come out first, in order. With an empty queue and the window gone, each
// call returns a window_closed event; otherwise it waits for one Tcl event and checks again.
Event TkWindow::read() {
  for (;;) {
    if (!queue_.empty()) {
      Event queued = std::move(queue_.front());
      queue_.pop_front();
      return make_event(std::move(queued));
    }
    if (!is_open()) return make_event(Event{std::string(window_closed), "", "", -1, -1});
    Tcl_DoOneEvent(TCL_ALL_EVENTS);
  }
}

std::optional<Event> TkWindow::poll() {
  // Handles every pending Tcl event without waiting. This may queue several events; only the first
  // is returned, and the rest wait for later calls.
  while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) != 0) {
  }
  if (queue_.empty()) return std::nullopt;
  // The queue is non-empty here, so read returns at once.
  return read();
}

bool TkWindow::is_open() const { return Tk_MainWindow(interp_) != nullptr; }

void TkWindow::hide() {
  if (!is_open()) return;
  try {
    for (const Obj& child : call({"winfo", "children", "."}).items()) {
      // A child whose toplevel is itself is a separate toplevel, such as a pop-up. A failed query
      // skips the rest of the loop, but the main window below is still withdrawn.
      if (call({"winfo", "toplevel", child}).str() == child.str()) {
        try_call({"wm", "withdraw", child});
      }
    }
  } catch (const TclError&) {
  }
  try_call({"wm", "withdraw", "."});
  // Sent to the display now, not at the next wait for events: what follows
  // may wait for a disk.
  Tcl_DoOneEvent(TCL_WINDOW_EVENTS | TCL_DONT_WAIT);
}

void TkWindow::close() {
  // Destroying "." removes the main window; is_open then turns false, and read reports
  // window_closed.
  if (is_open()) try_call({"destroy", "."});
}

}  // namespace velmora::gui

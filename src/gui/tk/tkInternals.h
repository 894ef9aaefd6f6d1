// What the files of the window layer share and nobody else sees: the names
// of its own Tcl commands and the guard that keeps C++ exceptions out of
// Tcl's C frames.
#ifndef VELMORA_GUI_TKINTERNALS_H_
#define VELMORA_GUI_TKINTERNALS_H_

#include <tcl.h>

#include <exception>
#include <vector>

#include "gui/tk/tclObj.h"

namespace velmora::gui::internal {

inline constexpr const char* event_cmd = "::velmora::event";
inline constexpr const char* final_event_cmd = "::velmora::final_event";
inline constexpr const char* bgerror_cmd = "::velmora::bgerror";
inline constexpr const char* popup_closed_cmd = "::velmora::popup_closed";
inline constexpr const char* refocus_cmd = "::velmora::refocus";
inline constexpr const char* close_popup_cmd = "::velmora::close_popup";

// Runs `body` and turns any C++ exception into a Tcl error: nothing may
// unwind through Tcl's C frames.
template <typename Body>
inline int guarded(Tcl_Interp* interp, Body&& body) noexcept {
  try {
    body();
    return TCL_OK;
  } catch (const std::exception& e) {
    Tcl_SetObjResult(interp, new_utf8_obj(e.what()));
  } catch (...) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown C++ exception", -1));
  }
  return TCL_ERROR;
}

}  // namespace velmora::gui::internal

#endif  // VELMORA_GUI_TKINTERNALS_H_

// Finding Tcl's and Tk's script libraries in a self-contained build.
//
// A build that carries its own Tcl and Tk (the macOS app bundle, the Linux
// relocatable folder) keeps their script libraries beside its executable:
//   Velmora.app/Contents/MacOS/Velmora  ->  Contents/Resources/tcl8.6, tk8.6
//   velmora-<version>/bin/velmora       ->  share/tcl8.6, share/tk8.6
//   Velmora\velmora.exe (Windows)       ->  lib/tcl8.6, lib/tk8.6
// A build installed the usual way has neither and uses the system's.
#ifndef VELMORA_GUI_SCRIPTLIBRARY_H_
#define VELMORA_GUI_SCRIPTLIBRARY_H_

#include <string>

namespace velmora::gui {

// The running program's own file, links resolved; "" if unknown.
std::string executable_path();

// When the folders above are there (with init.tcl and tk.tcl), points
// TCL_LIBRARY and TK_LIBRARY at them and returns true; otherwise changes
// nothing. Must run before Tcl_Init. `tcl_dir` and `tk_dir` are the folder
// names for this Tcl and Tk, such as "tcl8.6" and "tk8.6".
bool use_bundled_script_libraries(const std::string& executable, const std::string& tcl_dir,
                                  const std::string& tk_dir);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SCRIPTLIBRARY_H_

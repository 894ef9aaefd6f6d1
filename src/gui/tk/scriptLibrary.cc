/*
 * Runs the same search for bundled script libraries through the platform and path-text helpers,
 * adding a third root: lib beside the executable itself. The first of ../Resources, ../share and
 * lib that holds both marker files sets both environment variables.
 */
#include "gui/tk/scriptLibrary.h"

#include "platform/system.h"
#include "text/pathText.h"

namespace velmora::gui {
namespace {

std::string folder_of(const std::string& path) {
  std::string folder = text::parent_folder(path);
  // An empty parent is treated as ".", which keeps the joined candidates relative to the working
  // folder.
  return folder.empty() ? "." : folder;
}

}  // namespace

std::string executable_path() { return platform::executable_file(); }

bool use_bundled_script_libraries(const std::string& executable, const std::string& tcl_dir,
                                  const std::string& tk_dir) {
  if (executable.empty()) return false;
  const std::string bin = folder_of(executable);
  for (const std::string& share : {text::joined(bin, "../Resources"), text::joined(bin, "../share"),
                                    text::joined(bin, "lib")}) {
    const std::string tcl = text::joined(share, tcl_dir), tk = text::joined(share, tk_dir);
    // Both files must be present; a Tcl library without the matching Tk one leaves the environment
    // as it was, and the next root is tried.
    if (platform::is_readable_file(text::joined(tcl, "init.tcl")) &&
        platform::is_readable_file(text::joined(tk, "tk.tcl"))) {
      // The bundle's own libraries win over any the environment names: they
      // match the libraries bundled with them.
      platform::set_environment("TCL_LIBRARY", tcl);
      // Both variables are set in the same branch, so Tcl and Tk never come from different roots.
      platform::set_environment("TK_LIBRARY", tk);
      return true;
    }
  }
  return false;
}

}  // namespace velmora::gui

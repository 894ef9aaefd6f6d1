#include "gui/tk/scriptLibrary.h"

#include "platform/system.h"

namespace velmora::gui {
namespace {

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string executable_path() { return platform::executable_file(); }

bool use_bundled_script_libraries(const std::string& executable, const std::string& tcl_dir,
                                  const std::string& tk_dir) {
  if (executable.empty()) return false;
  const std::string bin = folder_of(executable);
  for (const std::string& share : {bin + "/../Resources", bin + "/../share", bin + "/lib"}) {
    const std::string tcl = share + "/" + tcl_dir, tk = share + "/" + tk_dir;
    if (platform::is_readable_file(tcl + "/init.tcl") &&
        platform::is_readable_file(tk + "/tk.tcl")) {
      // The bundle's own libraries win over any the environment names: they
      // match the libraries bundled with them.
      platform::set_environment("TCL_LIBRARY", tcl);
      platform::set_environment("TK_LIBRARY", tk);
      return true;
    }
  }
  return false;
}

}  // namespace velmora::gui

/*
 * Locates the running executable and, when Tcl and Tk script folders sit in a Resources or share
 * folder beside its parent folder, points TCL_LIBRARY and TK_LIBRARY at them. executable_path
 * resolves links so that the folder searched is the binary's real one.
 * use_bundled_script_libraries then tries the two candidate roots in order and stops at the first
 * that holds both init.tcl and tk.tcl.
 */
#include "gui/scriptLibrary.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace velmora::gui {
namespace {

// Readable by this process, not merely present: a file without read permission counts as absent.
bool has_file(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::string folder_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // A bare name such as "velmora" gives ".", so the candidates become "./../Resources" and
  // "./../share"; "a/bin/velmora" gives "a/bin".
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

std::string executable_path() {
  std::string raw;
#ifdef __APPLE__
  uint32_t size = 0;
  // This first call, with a null buffer, only reports the needed size in `size`.
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buf(size + 1);
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return "";
  raw = buf.data();
#else
  // The /proc link names this process's binary; realpath below follows it.
  raw = "/proc/self/exe";
#endif
  char resolved[PATH_MAX];
  // realpath fails on a missing path, and the caller then gets "" rather than an unresolved path.
  if (::realpath(raw.c_str(), resolved) == nullptr) return "";
  return resolved;
}

bool use_bundled_script_libraries(const std::string& executable, const std::string& tcl_dir,
                                  const std::string& tk_dir) {
  if (executable.empty()) return false;
  const std::string bin = folder_of(executable);
  // Resources is tried before share, so a tree holding both uses Resources.
  for (const std::string& share : {bin + "/../Resources", bin + "/../share"}) {
    const std::string tcl = share + "/" + tcl_dir, tk = share + "/" + tk_dir;
    if (has_file(tcl + "/init.tcl") && has_file(tk + "/tk.tcl")) {
      // The bundle's own libraries win over any the environment names: they
      // match the libraries bundled with them.
      ::setenv("TCL_LIBRARY", tcl.c_str(), 1);
      ::setenv("TK_LIBRARY", tk.c_str(), 1);
      return true;
    }
  }
  return false;
}

}  // namespace velmora::gui

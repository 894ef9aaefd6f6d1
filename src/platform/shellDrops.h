// Files and folders dropped onto the window from the system's file manager,
// where the operating system delivers them to the window itself (Windows).
// Where drops come through the toolkit instead (tkdnd on X11 and macOS),
// accept_shell_drops returns nullptr.
#ifndef VELMORA_PLATFORM_SHELLDROPS_H_
#define VELMORA_PLATFORM_SHELLDROPS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// One drop, in the order the file manager handed the items over.
struct ShellDrop {
  // Absolute paths in the form of system.h (UTF-8, forward slashes, "C:/..."
  // or "//server/share/..."), whole at any length, with short 8.3 names made
  // long; a shortcut stands for what it points to.
  std::vector<std::string> paths;
  // The names of items that have no path on disk (inside a zip folder, a
  // library, a shortcut to such a thing); a drop that holds any is refused.
  std::vector<std::string> refused;
};

// Keeps the window a drop target; the window stops being one, and nothing
// of it is left behind, when this goes. Must go on the window's thread,
// before the window is destroyed.
class ShellDropTarget {
 public:
  virtual ~ShellDropTarget() = default;
};

// Makes the toplevel `window` (its native handle as text, as Tk's "wm frame"
// gives it) take drops of files and folders. Each drop calls `on_drop` on
// the window's thread, from the event loop; it must return soon, since the
// file manager waits for it. Nothing dropped is opened or run. Returns
// nullptr when this platform delivers no drops to windows, or when the
// window cannot take them.
std::unique_ptr<ShellDropTarget> accept_shell_drops(std::string_view window,
                                                    std::function<void(ShellDrop)> on_drop);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_SHELLDROPS_H_

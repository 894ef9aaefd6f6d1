#include "platform/shellDrops.h"

namespace velmora::platform {

// X11 and macOS hand drops to the toolkit, not to the window.
std::unique_ptr<ShellDropTarget> accept_shell_drops(std::string_view,
                                                    std::function<void(ShellDrop)>) {
  return nullptr;
}

}  // namespace velmora::platform

#include "gui/app/appIcon.h"

#include <cstddef>
#include <utility>

#include "platform/system.h"

#include "appIcons.inc"

namespace velmora::gui {

void set_app_icon(TkWindow& window) {
  if (window.call({"tk", "windowingsystem"}).str() == "win32") {
    const std::string exe = platform::executable_file();
    if (!exe.empty()) window.try_call({"wm", "iconbitmap", ".", "-default", exe});
    return;
  }
  std::vector<Obj> words = {"wm", "iconphoto", ".", "-default"};
  for (std::size_t i = 0; i < std::size(app_icons); ++i) {
    const std::string name = "::velmora::icon" + std::to_string(i);
    Obj png = Obj::bytes(app_icons[i].first, app_icons[i].second);
    window.try_call({"image", "create", "photo", name, "-format", "png", "-data", png});
    words.push_back(name);
  }
  // Without its icon the window still works: a Tk that cannot read one of
  // them leaves the system's.
  window.try_call(words);
}

}  // namespace velmora::gui

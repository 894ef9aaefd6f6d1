// Built without a D-Bus library: there is never a portal.
#include "portal/fileManager.h"
#include "portal/folderPortal.h"

namespace velmora::portal {

FolderChoice choose_folder(const std::string&, const std::string&, const std::atomic<bool>&) {
  return {};
}

FolderChoice choose_file(const std::string&, const std::string&, const std::string&,
                         const std::string&, const std::string&, const std::atomic<bool>&) {
  return {};
}

bool show_items(const std::string&) { return false; }

}  // namespace velmora::portal

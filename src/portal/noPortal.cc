// Built without a D-Bus library: there is never a portal.
#include "portal/folderPortal.h"

namespace velmora::portal {

FolderChoice choose_folder(const std::string&, const std::string&, const std::atomic<bool>&) {
  return {};
}

}  // namespace velmora::portal

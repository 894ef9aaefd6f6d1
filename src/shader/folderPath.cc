#include "shader/folderPath.h"

#include "platform/system.h"

namespace velmora {

std::string home_directory() { return platform::home_folder(); }

std::string resolve_folder_text(std::string_view text) {
  return platform::absolute_folder_text(text);
}

}  // namespace velmora

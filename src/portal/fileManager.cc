// What both builds share: the URI, and the fall-back.
#include "portal/fileManager.h"

#include "platform/desktop.h"

namespace velmora::portal {

int show_in_file_manager(const std::string& file) {
  if (show_items(file)) return 0;
  return platform::show_in_file_manager(file);
}

std::string file_uri(std::string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The drive's colon stays, as file managers write it.
  if (path.size() >= 2 && path[1] == ':') {
    uri += '/';
    uri += path.substr(0, 2);
    path.remove_prefix(2);
  }
  for (unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                       (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                       c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

}  // namespace velmora::portal

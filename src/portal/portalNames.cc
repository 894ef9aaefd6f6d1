/*
 * Parses local file URIs into paths and builds the object path of a portal request. Both are plain
 * string work and never touch the bus.
 */
#include "portal/folderPortal.h"

namespace velmora::portal {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string path_of_file_uri(std::string_view uri) {
  constexpr std::string_view scheme = "file://";
  if (uri.substr(0, scheme.size()) != scheme) return "";
  std::string_view rest = uri.substr(scheme.size());
  // "file://host/path": only the local host is ours.
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return "";
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return "";
  std::string path;
  for (std::size_t i = slash; i < rest.size(); ++i) {
    // An escape needs two hex digits after the '%'; otherwise the '%' is copied as it is, so
    // "100%" and "%zz" survive. Example: "%20" gives 2*16+0 = 32, a space, and i skips both
    // digits.
    if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 &&
        hex_value(rest[i + 2]) >= 0) {
      path += static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

std::string request_path(std::string_view sender, std::string_view token) {
  // A leading ':' is dropped and each '.' becomes '_', so ":1.42" gives "1_42". A name without ':'
  // is used whole.
  std::string name(sender.substr(sender.starts_with(':') ? 1 : 0));
  for (char& c : name) {
    if (c == '.') c = '_';
  }
  return "/org/freedesktop/portal/desktop/request/" + name + "/" + std::string(token);
}

}  // namespace velmora::portal

/*
 * Splits and rebuilds "/"-separated path texts around the root that root_of finds, which the other
 * functions consult so that trimming, parents and dot folding never go above it. plain_folder
 * splits what follows the root into parts and folds "." and ".." with a stack.
 */
#include "text/pathText.h"

#include <vector>

namespace velmora::text {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string_view root_of(std::string_view path) {
  // A letter and a colon make a drive root: "C:/x" gives "C:/", while "C:x" gives "C:".
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') {
    return path.substr(0, path.size() >= 3 && path[2] == '/' ? 3 : 2);
  }
  // Two slashes and then a non-slash start a share; "///x" falls through to the POSIX "/" root.
  if (path.size() >= 3 && path.starts_with("//") && path[2] != '/') {
    const std::size_t server_end = path.find('/', 2);
    if (server_end == std::string_view::npos) return path;
    const std::size_t share = server_end + 1;
    if (share == path.size() || path[share] == '/') return path.substr(0, server_end);
    // When nothing follows the share, find returns npos and substr takes the rest, so "//s/share"
    // is its own root.
    return path.substr(0, path.find('/', share));
  }
  return path.starts_with('/') ? path.substr(0, 1) : std::string_view();
}

std::string without_trailing_separator(std::string_view path) {
  const std::size_t root = root_of(path).size();
  while (path.size() > root && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string last_part(std::string_view path) {
  const std::string trimmed = without_trailing_separator(path);
  const std::size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string parent_folder(std::string_view path) {
  const std::string trimmed = without_trailing_separator(path);
  const std::string_view root = root_of(trimmed);
  if (trimmed.size() == root.size()) return "";
  const std::size_t slash = trimmed.rfind('/');
  // slash < root.size() happens when the only slash lies inside the root, as in "C:/a" (slash 2,
  // root 3), and then the root is the parent.
  if (slash == std::string::npos || slash < root.size()) return std::string(root);
  return without_trailing_separator(std::string_view(trimmed).substr(0, slash));
}

std::string joined(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(name);
}

std::string plain_folder(std::string_view folder) {
  const std::string_view root = root_of(folder);
  std::vector<std::string_view> parts;
  std::size_t at = root.size();
  while (at <= folder.size()) {
    std::size_t slash = folder.find('/', at);
    if (slash == std::string_view::npos) slash = folder.size();
    const std::string_view part = folder.substr(at, slash - at);
    if (part == "..") {
      // A ".." pops the previous name; with none to pop, it is kept only in a relative text, so
      // "/.." folds to "/".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (root.empty()) {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = slash + 1;
  }
  std::string out(root);
  for (std::size_t i = 0; i < parts.size(); ++i) out.append(i ? "/" : "").append(parts[i]);
  return out.empty() ? std::string(folder) : out;
}

}  // namespace velmora::text

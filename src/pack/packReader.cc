#include "pack/packReader.h"

#include <algorithm>

#include "platform/folderReader.h"
#include "platform/readFile.h"
#include "platform/system.h"
#include "selection/listOrder.h"
#include "shader/shaderWriter.h"

namespace velmora::batch {
namespace {

std::string without_final_slashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  return folder;
}

// `folder` without its "." parts, a ".." taking the part before it, and
// without final slashes: "/p/Wood049/." is "/p/Wood049", whose neighbours
// are in "/p".
std::string plain_folder(const std::string& folder) {
  std::size_t at = 0;
  // What comes before the first part: "/", "C:/", or nothing.
  if (std::size_t colon = folder.find(":/"); colon != std::string::npos &&
                                             folder.find('/') == colon + 1) {
    at = colon + 2;
  } else if (folder.starts_with("//")) {
    at = 2;  // a Windows share's "//server/share"
  } else if (folder.starts_with('/')) {
    at = 1;
  }
  const std::string root = folder.substr(0, at);
  std::vector<std::string_view> parts;
  while (at <= folder.size()) {
    std::size_t slash = folder.find('/', at);
    if (slash == std::string::npos) slash = folder.size();
    const std::string_view part = std::string_view(folder).substr(at, slash - at);
    if (part == "..") {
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
  std::string out = root;
  for (std::size_t i = 0; i < parts.size(); ++i) out.append(i ? "/" : "").append(parts[i]);
  return out.empty() ? folder : out;
}

std::string last_part(const std::string& folder) {
  const std::size_t slash = folder.rfind('/');
  return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

std::string joined(const std::string& parent, std::string_view name) {
  std::string path = parent;
  if (path.empty() || path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace

std::vector<std::string> image_files_in(const std::string& folder,
                                        const std::atomic<bool>& cancelled, bool any_case) {
  std::vector<std::string> files;
  platform::FolderReader reader(folder);
  std::string_view name;
  bool regular = false;
  while (!cancelled.load(std::memory_order_relaxed) && reader.next(name, regular)) {
    if (regular && (any_case ? is_image_file_name_any_case(name) : is_image_file_name(name))) {
      files.emplace_back(name);
    }
  }
  return files;
}

std::string parent_folder(const std::string& folder) {
  const std::string trimmed = without_final_slashes(folder);
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string::npos || slash + 1 == trimmed.size()) return "";
  if (slash == 0) return "/";
  if (trimmed[slash - 1] == ':') return trimmed.substr(0, slash + 1);
  return trimmed.substr(0, slash);
}

Pack read_pack(const std::string& listed, Scope scope, const std::atomic<bool>& cancelled,
               std::atomic<std::size_t>* folders_read, std::size_t limit, bool any_case) {
  Pack pack;
  const std::string own = plain_folder(listed);
  auto read = [&](const std::string& path, std::string name) {
    pack.folders.push_back({path, std::move(name), image_files_in(path, cancelled, any_case)});
    if (folders_read != nullptr) folders_read->store(pack.folders.size());
  };
  read(listed, last_part(own));
  const std::string parent = parent_folder(own);
  if (scope == Scope::this_folder || parent.empty()) return pack;
  // The listed folder is told by what it is, not by its text: a link to it,
  // or its name in another letter case, is not read again beside it.
  platform::FolderIdentity own_id;
  const bool own_known = platform::folder_identity_of(own, own_id);
  if (own != without_final_slashes(listed)) {
    // A ".." after a link leads POSIX elsewhere than the text (Windows
    // reads it as text): the folders beside the text's folder are not the
    // listed one's. Where no identity is given, the text is all there is.
    platform::FolderIdentity listed_id;
    if (own_known && platform::folder_identity_of(listed, listed_id) && listed_id != own_id) {
      return pack;
    }
  }
  std::vector<std::string> names;
  {
    platform::FolderReader reader(parent);
    std::string_view name;
    bool regular = false;
    while (!cancelled.load(std::memory_order_relaxed) && reader.next(name, regular)) {
      // Hidden folders, "." and ".." all start with a dot.
      if (!regular && !name.empty() && name[0] != '.') names.emplace_back(name);
    }
  }
  // The cap leaves out the last folders in name order, not whichever the
  // system happens to give last.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) {
              const int order = natural_compare(a, b);
              return order != 0 ? order < 0 : a < b;
            });
  for (const std::string& name : names) {
    if (cancelled.load(std::memory_order_relaxed)) break;
    std::string path = joined(parent, name);
    platform::FolderIdentity id;
    // A folder whose identity cannot be had is still read, as one that
    // cannot be listed is.
    const bool known = platform::folder_identity_of(path, id);
    if (!known && !platform::is_folder(path)) continue;
    if (platform::same_folder(path, own) || (known && own_known && id == own_id)) continue;
    if (pack.folders.size() >= limit) {
      pack.stopped_at_limit = true;
      break;
    }
    read(path, name);
  }
  return pack;
}

}  // namespace velmora::batch

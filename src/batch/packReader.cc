/*
 * Lists the image files of a chosen folder and, unless the scope is this folder alone, of every
 * visible sibling folder beside it under the same parent, gathering them into a Pack. The chosen
 * folder always comes first, and its siblings follow in the order the parent's reader gives them.
 * A cancel flag is checked before each directory entry, so a cancelled read returns whatever has
 * been gathered so far. The optional counter is updated after each folder and the limit caps how
 * many folders are read.
 */
#include "batch/packReader.h"

#include "platform/folderReader.h"
#include "platform/system.h"
#include "shader/shaderWriter.h"

namespace velmora::batch {
namespace {

// Keeps a lone "/" and the slash right after a ':', so "/a/b//" becomes "/a/b" and "C:/" stays as
// it is.
std::string without_final_slashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/' && folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  return folder;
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
  // No slash means no parent. A slash left at the end means the trimmed path is "/" or something
  // like "C:/", which have no parent either.
  if (slash == std::string::npos || slash + 1 == trimmed.size()) return "";
  // "/a" has the root "/" as its parent.
  if (slash == 0) return "/";
  // "C:/a" gives "C:/", with the slash kept so that the result still names the drive's root.
  if (trimmed[slash - 1] == ':') return trimmed.substr(0, slash + 1);
  return trimmed.substr(0, slash);
}

Pack read_pack(const std::string& listed, Scope scope, const std::atomic<bool>& cancelled,
               std::atomic<std::size_t>* folders_read, std::size_t limit, bool any_case) {
  Pack pack;
  const std::string own = without_final_slashes(listed);
  auto read = [&](const std::string& path, std::string name) {
    pack.folders.push_back({path, std::move(name), image_files_in(path, cancelled, any_case)});
    // Stored after each folder, so the number of folders read so far can be watched from another
    // thread.
    if (folders_read != nullptr) folders_read->store(pack.folders.size());
  };
  read(listed, last_part(own));
  const std::string parent = parent_folder(listed);
  if (scope == Scope::this_folder || parent.empty()) return pack;
  const std::string own_name = last_part(own);
  platform::FolderReader reader(parent);
  std::string_view name;
  bool regular = false;
  while (!cancelled.load(std::memory_order_relaxed) && reader.next(name, regular)) {
    // Hidden folders, "." and ".." all start with a dot.
    if (regular || name.empty() || name[0] == '.' || name == own_name) continue;
    std::string path = joined(parent, name);
    if (!platform::is_folder(path)) continue;
    // The limit counts the chosen folder too. It is checked only once a further sibling folder has
    // been found, so stopped_at_limit means at least one folder was left out.
    if (pack.folders.size() >= limit) {
      pack.stopped_at_limit = true;
      break;
    }
    read(path, std::string(name));
  }
  return pack;
}

}  // namespace velmora::batch

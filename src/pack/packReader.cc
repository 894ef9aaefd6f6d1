#include "pack/packReader.h"

#include <algorithm>

#include "platform/folderReader.h"
#include "platform/readFile.h"
#include "platform/system.h"
#include "selection/listOrder.h"
#include "shader/shaderWriter.h"
#include "text/pathText.h"

namespace velmora::batch {

std::vector<std::string> image_files_in(const std::string& folder,
                                        const std::atomic<bool>& cancelled, bool any_case) {
  return platform::list_regular_files(
      folder, any_case ? is_image_file_name_any_case : is_image_file_name, &cancelled);
}

Pack read_pack(const std::string& listed, Scope scope, const std::atomic<bool>& cancelled,
               std::atomic<std::size_t>* folders_read, std::size_t limit, bool any_case) {
  Pack pack;
  const std::string own = text::plain_folder(listed);
  auto read = [&](const std::string& path, std::string name) {
    pack.folders.push_back({path, std::move(name), image_files_in(path, cancelled, any_case)});
    if (folders_read != nullptr) folders_read->store(pack.folders.size());
  };
  read(listed, text::last_part(own));
  const std::string parent = text::parent_folder(own);
  if (scope == Scope::this_folder || parent.empty()) return pack;
  // The listed folder is told by what it is, not by its text: a link to it,
  // or its name in another letter case, is not read again beside it.
  // Whether two texts name one folder is the system's identity alone, here
  // on the worker, since asking may wait on a slow share.
  platform::FolderIdentity own_id;
  const bool own_known = platform::folder_identity_of(own, own_id);
  // A ".." after a link leads POSIX elsewhere than the text (Windows reads
  // it as text): the folders beside the text's folder are not the listed
  // one's. Where no identity is given, the text is all there is.
  platform::FolderIdentity listed_id;
  if (own_known && platform::folder_identity_of(listed, listed_id) && listed_id != own_id) {
    return pack;
  }
  std::vector<std::string> names;
  platform::list_entries(
      parent,
      [&names](std::string_view name, bool regular) {
        // Hidden folders, "." and ".." all start with a dot.
        if (!regular && !name.empty() && name[0] != '.') names.emplace_back(name);
      },
      &cancelled);
  // The cap leaves out the last folders in name order, not whichever the
  // system happens to give last.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) {
              const int order = natural_compare(a, b);
              return order != 0 ? order < 0 : a < b;
            });
  for (const std::string& name : names) {
    if (cancelled.load(std::memory_order_relaxed)) break;
    std::string path = text::joined(parent, name);
    platform::FolderIdentity id;
    // A folder whose identity cannot be had is still read, as one that
    // cannot be listed is.
    const bool known = platform::folder_identity_of(path, id);
    if (!known && !platform::is_folder(path)) continue;
    if (known && own_known ? id == own_id : platform::same_folder(path, own)) continue;
    if (pack.folders.size() >= limit) {
      pack.stopped_at_limit = true;
      break;
    }
    read(path, name);
  }
  return pack;
}

}  // namespace velmora::batch

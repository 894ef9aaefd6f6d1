// Reading the folders a batch looks in: the listed folder, and with it the
// folders beside it (those directly inside its parent). Runs on a worker:
// nothing here touches the window.
#ifndef VELMORA_BATCH_PACKREADER_H_
#define VELMORA_BATCH_PACKREADER_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "pack/pattern.h"
#include "text/pathText.h"

namespace velmora::batch {

enum class Scope { this_folder, with_siblings };

// Reading stops after this many folders: a parent such as the home folder
// must not be read whole.
inline constexpr std::size_t max_folders = 5000;

struct Pack {
  std::vector<Folder> folders;  // the listed folder first
  bool stopped_at_limit = false;
};

// The image files of `folder`, by the listing's own rule (find_image_files,
// or with `any_case` the rule of "Any case"), stopping with what was found
// once `*cancelled` turns true.
std::vector<std::string> image_files_in(const std::string& folder,
                                        const std::atomic<bool>& cancelled,
                                        bool any_case = false);

// The folder that holds `folder` ("/a/b" gives "/a", "/a" gives "/",
// "C:/a" gives "C:/"), or "" when it has none: the path-text rule.
using text::parent_folder;

// Reads `listed` and, for with_siblings, every folder beside it: folders
// only, links by what they lead to, none whose name starts with "."; none
// is entered further. The folders beside are those in the parent of
// `listed` without its "." parts ("/p/a/." is beside "/p/b"), but for the
// listed folder itself under any other text (a link to it, another letter
// case where the system ignores case). When that text is not the listed
// folder (a ".." after a link), only `listed` is read. Reads at most `limit` folders, those
// beside it first in natural order of their names. Counts the folders read
// in `*folders_read`. A folder that cannot be read holds no files. Files
// are taken as image_files_in takes them.
Pack read_pack(const std::string& listed, Scope scope, const std::atomic<bool>& cancelled,
               std::atomic<std::size_t>* folders_read, std::size_t limit = max_folders,
               bool any_case = false);

}  // namespace velmora::batch

#endif  // VELMORA_BATCH_PACKREADER_H_

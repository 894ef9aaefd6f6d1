/*
 * Writer::save takes one mutex for each call, so saves run one at a time. It skips settings older
 * than the last order seen and settings equal to what it knows is on disk. After a failed save it
 * forgets what the disk holds.
 */
#include "settings/settingsWriter.h"

#include <utility>

namespace velmora::settings {

Writer::Writer(std::string path, Settings on_disk)
    : path_(std::move(path)), on_disk_(std::move(on_disk)) {}

std::string Writer::save(std::uint64_t order, Settings wanted,
                         const std::function<bool(const std::string&)>& exists) {
  std::lock_guard lock(mutex_);
  // An equal order is not skipped, so two saves with the same order both go through, and the later
  // one wins.
  if (order < last_order_) return "";
  last_order_ = order;
  drop_missing_folders(wanted, exists);
  if (on_disk_ == wanted) return "";
  std::string problem = settings::save(path_, wanted);
  if (problem.empty()) {
    on_disk_.emplace(std::move(wanted));
  } else {
    on_disk_.reset();  // unknown after a failure: the next save tries again
  }
  return problem;
}

}  // namespace velmora::settings

// Saves of the settings from workers: whichever thread gets to the disk
// first, the file ends up holding the newest settings, and settings the file
// already holds are not written again. No Tk here.
#ifndef VELMORA_SETTINGS_SETTINGSWRITER_H_
#define VELMORA_SETTINGS_SETTINGSWRITER_H_

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "settings/settings.h"

namespace velmora::settings {

class Writer {
 public:
  // `on_disk` is what the file at `path` holds now (what load() gave).
  Writer(std::string path, Settings on_disk);

  // Saves `wanted` with save(), its recent folders that are gone dropped
  // first (drop_missing_folders with `exists`). `order` tells newer
  // settings from older ones, the higher the newer: settings older than the
  // last saved are passed over, and so are settings the file already holds.
  // One save at a time; others wait. Safe from any thread. Returns "" or
  // save()'s problem.
  std::string save(std::uint64_t order, Settings wanted,
                   const std::function<bool(const std::string&)>& exists = {});

 private:
  std::mutex mutex_;
  const std::string path_;
  std::optional<Settings> on_disk_;  // nullopt after a failed save
  std::uint64_t last_order_ = 0;
};

}  // namespace velmora::settings

#endif  // VELMORA_SETTINGS_SETTINGSWRITER_H_

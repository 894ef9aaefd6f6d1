// Test helper for the writer: every entry of a folder as it stands (bytes
// or a link's target, identity and time), to show that nothing there
// changed; and the eleven images the fault tests write.
#ifndef VELMORA_SHADER_FOLDERSNAPSHOT_H_
#define VELMORA_SHADER_FOLDERSNAPSHOT_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/readFile.h"
#include "testsupport/testSupport.h"

namespace velmora::testing {

struct Snapshot {
  std::string content;  // bytes, or a link's target
  platform::FileIdentity identity;
  bool operator==(const Snapshot&) const = default;
};

inline std::map<std::string, Snapshot> snapshot(const std::string& dir) {
  std::map<std::string, Snapshot> files;
  for (const std::string& name : list_dir(dir)) {
    const std::string path = dir + "/" + name;
    Snapshot s;
    if (!platform::entry_identity_of(path, s.identity)) continue;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(fs_path(path), error);
    if (std::filesystem::is_symlink(status)) {
      s.content = utf8_of(std::filesystem::read_symlink(fs_path(path), error));
    } else if (std::filesystem::is_regular_file(status)) {
      s.content = read_file(path);
    }
    files[name] = s;
  }
  return files;
}

inline const std::vector<std::string> eleven(11, "bark color.jpg");

}  // namespace velmora::testing

#endif  // VELMORA_SHADER_FOLDERSNAPSHOT_H_

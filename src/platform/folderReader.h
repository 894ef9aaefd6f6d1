// Reading a folder's entries one at a time, with nothing but what the folder
// itself says about them: no call per entry, but for entries whose kind only
// their target can tell (links; file systems that give no kind).
#ifndef VELMORA_PLATFORM_FOLDERREADER_H_
#define VELMORA_PLATFORM_FOLDERREADER_H_

#include <memory>
#include <string>
#include <string_view>

namespace velmora::platform {

class FolderReader {
 public:
  // Opens `folder`; never waits on a FIFO or device. ok() tells if it did.
  explicit FolderReader(const std::string& folder);
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  bool ok() const;
  // The next entry's name (UTF-8 bytes; generalized UTF-8 on Windows) and
  // whether it is a regular file, links followed. False at the end or on a
  // read error. "." and ".." come through where the system gives them. The
  // name stays valid until the next call.
  bool next(std::string_view& name, bool& regular);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_FOLDERREADER_H_

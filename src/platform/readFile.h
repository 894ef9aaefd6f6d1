// A file opened for reading by offset, as the preview reads images: shared
// with writers (a file being copied in can be read), never waiting on a FIFO
// or device, and closed when the object goes.
#ifndef VELMORA_PLATFORM_READFILE_H_
#define VELMORA_PLATFORM_READFILE_H_

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::platform {

// Which file, in which state: device (volume) and inode (file index), size
// and last write time. Equal identities mean the same bytes, as far as a
// cache can tell.
struct FileIdentity {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtime_ns = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file at `path`, links followed; false if there is none.
bool identity_of(const std::string& path, FileIdentity& identity);

// The same for the entry itself: a link's own identity, not its target's.
bool entry_identity_of(const std::string& path, FileIdentity& identity);

// Which folder: its device (volume) and inode (file index). Two paths that
// give one identity name one folder, whatever their texts: a link, another
// letter case where the system ignores case, a path ending in "/.".
struct FolderIdentity {
  std::uint64_t device = 0, inode = 0;
  auto operator<=>(const FolderIdentity&) const = default;
};

// True when `path` names a folder (links followed), with its identity;
// false too when its file system gives folders no identity.
bool folder_identity_of(const std::string& path, FolderIdentity& identity);

class ReadFile {
 public:
  ReadFile() = default;
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  // 0, or the errno of the failure (ENOENT when there is no such file).
  int open(const std::string& path);
  // Of the opened file: a regular file? Its size and identity as of open().
  bool regular() const { return regular_; }
  std::uint64_t size() const { return identity_.size; }
  const FileIdentity& identity() const { return identity_; }
  // Up to `n` bytes at `offset`; fewer at the end, or if the file shrank.
  std::size_t read_at(std::uint64_t offset, void* buf, std::size_t n) const;

 private:
  std::intptr_t handle_ = -1;
  bool regular_ = false;
  FileIdentity identity_;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_READFILE_H_

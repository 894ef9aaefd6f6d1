/*
 * Implements readFile.h with POSIX calls: stat follows links, lstat looks at the entry itself, and
 * ReadFile holds a file descriptor read through pread, so no shared file position is moved.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/readFile.h"

namespace velmora::platform {
namespace {

// Turns the modification time into nanoseconds; for example, 2 s and 5 ns give 2000000005. macOS
// names the field st_mtimespec.
FileIdentity identity_from(const struct stat& st) {
#ifdef __APPLE__
  const timespec& mtime = st.st_mtimespec;
#else
  const timespec& mtime = st.st_mtim;
#endif
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          std::int64_t{mtime.tv_sec} * 1'000'000'000 + mtime.tv_nsec};
}

}  // namespace

bool identity_of(const std::string& path, FileIdentity& identity) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  identity = identity_from(st);
  return true;
}

bool folder_identity_of(const std::string& path, FolderIdentity& identity) {
  struct stat st;
  // A path that exists but is not a directory also gives false.
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

bool entry_identity_of(const std::string& path, FileIdentity& identity) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return false;
  identity = identity_from(st);
  return true;
}

ReadFile::~ReadFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

int ReadFile::open(const std::string& path) {
  // O_NONBLOCK: a FIFO or device given an image's name must not hang us;
  // O_NOCTTY: nor may a terminal become ours, whose hang-up would end us.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  // The descriptor is stored before fstat, so the destructor closes it even when fstat fails. In
  // that case open still returns 0, with regular() false and a zero identity.
  handle_ = fd;
  struct stat st;
  if (::fstat(fd, &st) != 0) return 0;  // open, but nothing to read as a file
  regular_ = S_ISREG(st.st_mode);
  identity_ = identity_from(st);
  return 0;
}

// Returns 0 when nothing is open. It retries after EINTR and stops at end of file or on another
// error, returning the bytes read so far.
std::size_t ReadFile::read_at(std::uint64_t offset, void* buf, std::size_t n) const {
  std::size_t done = 0;
  while (handle_ >= 0 && done < n) {
    ssize_t got = ::pread(static_cast<int>(handle_), static_cast<char*>(buf) + done, n - done,
                          static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace velmora::platform

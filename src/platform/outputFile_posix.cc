/*
 * The POSIX side of outputFile.h. create_new_file records the new file's device and inode;
 * flush_checked reopens the path and compares device, inode, kind and size with that record before
 * it syncs. publish_file gives the file its name with a hard link, which fails with EEXIST instead
 * of replacing, and turns to a rename that never replaces where the file system has no hard links.
 * Descriptors close through close_fd, so a close error shows only when nothing failed before it.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/outputFile.h"

namespace velmora::platform {
namespace {

// Closes `fd` and returns the error close found, or `err` if something
// failed before.
int close_fd(int fd, int err) {
  // Example: fstat failed with EIO and close fails as well: EIO, the first error, is what comes
  // back.
  if (::close(fd) != 0 && err == 0) return errno;
  return err;
}

FileIdentity id_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), 0};
}

// Flushes `fd` to the disk itself. On macOS fsync stops at the drive's cache.
int flush_fd(int fd) {
#if defined(__APPLE__) && defined(F_FULLFSYNC)
  // When F_FULLFSYNC fails, plain fsync is tried.
  if (::fcntl(fd, F_FULLFSYNC) == 0) return 0;
#endif
  // Some file systems cannot sync a directory; that is no write error.
  return (::fsync(fd) != 0 && errno != EINVAL) ? errno : 0;
}

// Renames without replacing, for file systems that have no hard links.
int rename_no_replace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  return errno;
#elif defined(__APPLE__) && defined(RENAME_EXCL)
  if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0) return 0;
  return errno;
#else
  (void)from;
  (void)to;
  // The caller gets ENOTSUP from publish_file.
  return ENOTSUP;
#endif
}

bool links_unsupported(int err) {
  // Errors for which link fails because hard links cannot be made there; on these publish_file
  // tries rename_no_replace.
  return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS || err == EXDEV ||
         err == EMLINK;
}

}  // namespace

int create_new_file(const std::string& path, FileIdentity& identity) {
  // O_EXCL with O_NOFOLLOW: any entry at `path`, a link too, gives EEXIST. The mode is 0666 less
  // the umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno;
  struct stat st;
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  identity = id_of(st);
  // A file whose close failed is removed, so its name gives no EEXIST to the next attempt.
  if ((err = close_fd(fd, err)) != 0) ::unlink(path.c_str());
  return err;
}

AppendFile::~AppendFile() { close(); }

int AppendFile::open(const std::string& path) {
  // O_NOFOLLOW: a link at `path` makes open fail instead of being followed.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) return errno;
  handle_ = fd;
  return 0;
}

int AppendFile::write(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(static_cast<int>(handle_), data, left);
    if (n < 0) {
      // An interrupted write is tried again; a short one moves on and writes the rest.
      if (errno != EINTR) return errno;
      continue;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int AppendFile::close() {
  if (handle_ < 0) return 0;
  int fd = static_cast<int>(handle_);
  // Reset before closing: the destructor's call and any later one then do nothing, and a failed
  // close is never repeated on the same number.
  handle_ = -1;
  return close_fd(fd, 0);
}

int flush_checked(const std::string& path, const FileIdentity& identity, std::uint64_t size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // A missing file was renamed or removed under us: file_changed, not ENOENT.
  if (fd < 0) return errno == ENOENT ? file_changed : errno;
  struct stat st;
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  if (err == 0) {
    FileIdentity now = id_of(st);
    // Example: 120 bytes written but the file now holds 80: file_changed, and nothing is synced.
    if (now.device != identity.device || now.inode != identity.inode || !S_ISREG(st.st_mode) ||
        now.size != size) {
      err = file_changed;
    }
  }
  if (err == 0) err = flush_fd(fd);
  return close_fd(fd, err);
}

int flush_folder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0) return errno;
  // A flush error is returned before a close error.
  return close_fd(fd, flush_fd(fd));
}

int publish_file(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  int err = errno;
  // EEXIST means something is at `to`; other errors, not about hard links, are reported as they
  // are.
  if (err == EEXIST || !links_unsupported(err)) return err;
  return rename_no_replace(from, to);
}

int replace_file(const std::string& from, const std::string& to) {
  // POSIX rename swaps the name in one step, so readers see the old file or the new one.
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// The result is ignored, so a missing file is no error.
void remove_file(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace velmora::platform

/*
 * Implements the Windows side of writing an output file. create_new_file makes a new, hidden file
 * at an unused name and records its volume serial number and file index, and AppendFile adds bytes
 * to the end of a file. flush_checked reopens the path and flushes it only if it is still that
 * same file at the expected size. publish_file or replace_file then moves the file to its final
 * name after clearing the hidden mark. Every open passes FILE_FLAG_OPEN_REPARSE_POINT, so a link
 * placed at the path is opened as itself rather than followed. Failures come back as errno values.
 */
#include <windows.h>

#include <cerrno>

#include "platform/outputFile.h"
#include "platform/winSupport.h"

namespace velmora::platform {
namespace {

// Sets ERROR_INVALID_NAME so that the thread's last error describes this failure for callers that
// read it afterwards.
bool wide_of(const std::string& path, std::wstring& wide) {
  if (native_path(path, wide)) return true;
  ::SetLastError(ERROR_INVALID_NAME);
  return false;
}

// Opens the file itself, never what a link at its path leads to.
HANDLE open_no_follow(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                      DWORD attributes) {
  std::wstring wide;
  if (!wide_of(path, wide)) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                       attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// Joins the two 32-bit halves of the file index and size into 64-bit values; for example, high 1
// and low 5 give 0x100000005. It leaves mtime_ns untouched, so callers here never compare it. It
// returns 0 or an errno.
int identity_from(HANDLE h, FileIdentity& id, DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) return last_errno();
  id.device = info.dwVolumeSerialNumber;
  id.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  attributes = info.dwFileAttributes;
  return 0;
}

// Keeps the first error: a failed close is reported only when no earlier error was passed in, so
// it cannot hide that error.
int close_handle(HANDLE h, int err) {
  if (!::CloseHandle(h) && err == 0) return last_errno();
  return err;
}

}  // namespace

// CREATE_NEW fails when the name already exists, so an existing file is never reused. The handle
// is closed at once, and the size is set to 0 because the file was just created. If any step after
// creation fails, the file is deleted so that nothing is left behind.
int create_new_file(const std::string& path, FileIdentity& identity) {
  HANDLE h = open_no_follow(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN);
  if (h == INVALID_HANDLE_VALUE) return last_errno();
  DWORD attributes = 0;
  // The argument is evaluated before the call, so the identity is read while the handle is still
  // open, and its error takes precedence over a close error.
  int err = close_handle(h, identity_from(h, identity, attributes));
  identity.size = 0;
  if (err != 0) remove_file(path);
  return err;
}

AppendFile::~AppendFile() { close(); }

// OPEN_ALWAYS creates the file when it is missing. With FILE_APPEND_DATA and no FILE_WRITE_DATA,
// every write lands at the end. A directory or reparse point found at the path gives ELOOP, the
// handle is closed, and handle_ keeps its old value.
int AppendFile::open(const std::string& path) {
  HANDLE h = open_no_follow(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) return last_errno();
  FileIdentity id;
  DWORD attributes = 0;
  int err = identity_from(h, id, attributes);
  if (err == 0 && (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    err = ELOOP;
  }
  if (err != 0) {
    ::CloseHandle(h);
    return err;
  }
  // -1 marks a closed AppendFile; close() tests for it.
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return 0;
}

int AppendFile::write(std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // WriteFile takes a DWORD length, so each call writes at most 2^30 bytes; 3 GiB goes out as
    // three 1 GiB calls.
    const DWORD want = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
    DWORD done = 0;
    if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), data, want, &done, nullptr)) {
      return last_errno();
    }
    // A successful call that wrote nothing would otherwise repeat forever.
    if (done == 0) return EIO;
    data += done;
    left -= done;
  }
  return 0;
}

int AppendFile::close() {
  // handle_ is reset before the close, so a second close(), or the destructor after close(),
  // returns 0 without closing twice.
  if (handle_ == -1) return 0;
  HANDLE h = reinterpret_cast<HANDLE>(handle_);
  handle_ = -1;
  return close_handle(h, 0);
}

// Compares the size with the caller's expected `size`, not with identity.size. A missing file,
// another volume or file index, another size, or a link or folder now at the path all give
// file_changed, and nothing is flushed in those cases.
int flush_checked(const std::string& path, const FileIdentity& identity, std::uint64_t size) {
  // FlushFileBuffers needs a handle that may write.
  HANDLE h = open_no_follow(path, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ,
                            OPEN_EXISTING, 0);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = ::GetLastError();
    // A name that no longer exists counts as a changed file rather than an ordinary errno.
    return code == ERROR_FILE_NOT_FOUND ? file_changed : errno_of(code);
  }
  FileIdentity now;
  DWORD attributes = 0;
  int err = identity_from(h, now, attributes);
  if (err == 0 && (now.device != identity.device || now.inode != identity.inode ||
                   now.size != size ||
                   (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)) {
    err = file_changed;
  }
  if (err == 0 && !::FlushFileBuffers(h)) err = last_errno();
  return close_handle(h, err);
}

// MOVEFILE_WRITE_THROUGH in publish_file already waits for the new name.
int flush_folder(const std::string&) { return 0; }

// Gives EINVAL when either name cannot be converted. A failure to clear the hidden mark is
// ignored, and the move is still tried.
int publish_file(const std::string& from, const std::string& to) {
  std::wstring wide_from, wide_to;
  if (!wide_of(from, wide_from) || !wide_of(to, wide_to)) return EINVAL;
  // Hidden while unfinished; a preset must be seen.
  DWORD attributes = ::GetFileAttributesW(wide_from.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
    ::SetFileAttributesW(wide_from.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
  }
  // Never MOVEFILE_REPLACE_EXISTING: a taken name fails, and "-2" follows.
  if (::MoveFileExW(wide_from.c_str(), wide_to.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return last_errno();
}

// Like publish_file, but it overwrites an existing target.
int replace_file(const std::string& from, const std::string& to) {
  std::wstring wide_from, wide_to;
  if (!wide_of(from, wide_from) || !wide_of(to, wide_to)) return EINVAL;
  DWORD attributes = ::GetFileAttributesW(wide_from.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0) {
    ::SetFileAttributesW(wide_from.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_HIDDEN});
  }
  // A reader that has the old file open without delete sharing holds the
  // name for a moment: another process saving at the same time, or a
  // virus scanner.
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const DWORD code = ::GetLastError();
    // Access-denied and sharing errors are retried after 20 ms each: attempts 0 to 49 sleep, and
    // attempt 50 returns the error, so the wait is about one second at most. Any other error
    // returns at once.
    if (attempt >= 50 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) {
      return errno_of(code);
    }
    ::Sleep(20);
  }
}

// Errors are not reported. When deletion is refused with access denied, the attributes are reset
// to normal and the deletion is tried once more.
void remove_file(const std::string& path) {
  std::wstring wide;
  if (!native_path(path, wide)) return;
  if (!::DeleteFileW(wide.c_str()) && ::GetLastError() == ERROR_ACCESS_DENIED) {
    // A read-only mark is no reason to keep our own temporary file.
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(wide.c_str());
  }
}

}  // namespace velmora::platform

/*
 * Implements readFile.h with Windows calls. Every open shares read, write and delete, and uses
 * backup semantics so that folders can be opened too. Identities come from
 * GetFileInformationByHandle as volume serial number and 64-bit file index. ReadFile reads at
 * explicit OVERLAPPED offsets.
 */
#include <windows.h>

#include <algorithm>

#include "platform/readFile.h"
#include "platform/winSupport.h"

namespace velmora::platform {
namespace {

// Shared with writers and with deleting: a texture being copied in, or
// removed, must not be held up by the preview.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Sets id and regular only when the information call succeeds, and returns false otherwise.
bool identity_from(HANDLE h, FileIdentity& id, bool& regular) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info)) return false;
  id.device = info.dwVolumeSerialNumber;
  id.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  id.mtime_ns = nanoseconds_of(info.ftLastWriteTime);
  // A disk file that is no folder; pipes and devices are not.
  regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            ::GetFileType(h) == FILE_TYPE_DISK;
  return true;
}

HANDLE open_shared(const std::string& path, DWORD access, DWORD flags = 0) {
  std::wstring wide;
  if (!native_path(path, wide)) {
    ::SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  // BACKUP_SEMANTICS lets a folder be opened, to be told apart and refused.
  return ::CreateFileW(wide.c_str(), access, share_all, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

}  // namespace

// Access 0 asks for no read rights, so the identity can be read from a file whose contents this
// process may not read.
bool identity_of(const std::string& path, FileIdentity& identity) {
  Handle h(open_shared(path, 0));
  bool regular = false;
  return h.ok() && identity_from(h.get(), identity, regular);
}

// A target that opens but is not a directory gives false.
bool folder_identity_of(const std::string& path, FolderIdentity& identity) {
  Handle h(open_shared(path, 0));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h.ok() || !::GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  identity = {info.dwVolumeSerialNumber,
              (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  // Some network file systems give every folder index 0: no identity then.
  return identity.inode != 0;
}

// FILE_FLAG_OPEN_REPARSE_POINT opens the link itself, so its own identity is returned rather than
// its target's.
bool entry_identity_of(const std::string& path, FileIdentity& identity) {
  Handle h(open_shared(path, 0, FILE_FLAG_OPEN_REPARSE_POINT));
  bool regular = false;
  return h.ok() && identity_from(h.get(), identity, regular);
}

ReadFile::~ReadFile() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

int ReadFile::open(const std::string& path) {
  HANDLE h = open_shared(path, GENERIC_READ);
  if (h == INVALID_HANDLE_VALUE) return last_errno();
  handle_ = reinterpret_cast<std::intptr_t>(h);
  // The handle is kept even when the information call fails. identity_ then keeps its earlier
  // value, and regular_ is forced to false because identity_from does not assign it on failure.
  if (!identity_from(h, identity_, regular_)) regular_ = false;
  return 0;
}

std::size_t ReadFile::read_at(std::uint64_t offset, void* buf, std::size_t n) const {
  std::size_t done = 0;
  while (handle_ != -1 && done < n) {
    OVERLAPPED at{};
    const std::uint64_t where = offset + done;
    // The offset is split into 32-bit halves; for example, 5 GiB (0x140000000) gives OffsetHigh 1
    // and Offset 0x40000000.
    at.Offset = static_cast<DWORD>(where);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    // ReadFile takes a DWORD length, so each call asks for at most 2^30 bytes.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
    DWORD got = 0;
    // A failed call, or one that returns 0 bytes at end of file, ends the loop, and the count read
    // so far is returned.
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), static_cast<char*>(buf) + done, want, &got,
                    &at) ||
        got == 0) {
      break;
    }
    done += got;
  }
  return done;
}

}  // namespace velmora::platform

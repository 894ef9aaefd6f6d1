#include "platform/winSupport.h"

#include <cerrno>
#include <vector>

#include "platform/utf16.h"
#include "platform/windowsRules.h"

namespace velmora::platform {

bool native_path(std::string_view path, std::wstring& out) {
  std::u16string units;
  if (path.empty() || !utf16_of_utf8(path, units)) return false;
  if (units.find(u'\0') != std::u16string::npos) return false;
  std::wstring wide(units.begin(), units.end());
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // GetFullPathNameW does what Windows does to any path it is given ("..",
  // repeated separators), but with no limit on the length.
  std::vector<wchar_t> full(wide.size() + MAX_PATH);
  for (;;) {
    DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(),
                                 nullptr);
    if (n == 0) return false;
    if (n < full.size()) {
      std::u16string_view got(reinterpret_cast<const char16_t*>(full.data()), n);
      std::u16string longer = windows_long_path(got);
      out.assign(longer.begin(), longer.end());
      return true;
    }
    full.resize(n + 1);
  }
}

std::string utf8_path(const wchar_t* wide, std::size_t length) {
  std::string out =
      utf8_of_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide), length));
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

// `native` with its 8.3 short names made long; as it is when it is gone.
std::wstring long_form(const std::wstring& native) {
  // Every 8.3 short name holds a '~'; without one there is nothing to make
  // long, and the file system (a share, perhaps slow) is not asked.
  if (native.find(L'~') == std::wstring::npos) return native;
  DWORD n = ::GetLongPathNameW(native.c_str(), nullptr, 0);
  if (n == 0) return native;
  std::wstring out(n, L'\0');
  n = ::GetLongPathNameW(native.c_str(), out.data(), n);
  if (n == 0 || n >= out.size()) return native;
  out.resize(n);
  return out;
}

std::string utf8_path(const std::wstring& wide) { return utf8_path(wide.data(), wide.size()); }

int errno_of(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOTSUP;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

int last_errno() { return errno_of(::GetLastError()); }

}  // namespace velmora::platform

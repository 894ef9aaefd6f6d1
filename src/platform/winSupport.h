// What the Windows files of the platform layer share: paths between UTF-8
// with slashes and the wide, backslashed form Windows takes, and Windows
// errors as errno values. Internal to src/platform.
#ifndef VELMORA_PLATFORM_WINSUPPORT_H_
#define VELMORA_PLATFORM_WINSUPPORT_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::platform {

// The full, backslashed UTF-16 form of `path` that Windows reads at any
// length ("\\?\" for long paths). False when `path` is no valid name.
bool native_path(std::string_view path, std::wstring& out);

// UTF-16 from Windows to UTF-8 (generalized, for lone surrogates) with
// forward slashes.
std::string utf8_path(const wchar_t* wide, std::size_t length);
std::string utf8_path(const std::wstring& wide);

// `native` (as native_path gives it) with its 8.3 short names made long;
// as it is when it is gone.
std::wstring long_form(const std::wstring& native);

// GetLastError() (or `code`) as an errno value.
int errno_of(DWORD code);
int last_errno();

// 100 ns ticks since 1601 to nanoseconds since 1601.
inline std::int64_t nanoseconds_of(const FILETIME& t) {
  return ((std::int64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) * 100;
}

// Closes a handle when it goes.
class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (ok()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool ok() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_WINSUPPORT_H_

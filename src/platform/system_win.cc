/*
 * Implements the system.h interface for Windows: UTF-8 paths go through native_path into UTF-16
 * before each system call, and UTF-16 results come back through utf8_path. Folders come from
 * known-folder lookups with environment variables as fallback, and home_folder also feeds
 * presets_base_folder and absolute_folder_text. Long "\\?\" prefixes that the system may return
 * are stripped to the plain slash form the rest of the program uses. Name comparisons fold case as
 * the file system does, with an ASCII shortcut for entry names and long forms for folders. A
 * file-scope string lets tests redirect presets_base_folder.
 */
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "platform/utf16.h"
#include "platform/windowsRules.h"
#include "platform/winSupport.h"
#include "text/asciiCase.h"
#include "text/pathText.h"

namespace velmora::platform {
namespace {

std::string presets_base_override;

// Any result other than S_OK leaves out empty, meaning the folder is unknown.
std::string known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::string out;
  // KF_FLAG_DONT_VERIFY: a Documents folder moved to a share that is away
  // right now still has its place.
  if (::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path) == S_OK) {
    out = utf8_path(path, std::wcslen(path));
  }
  ::CoTaskMemFree(path);
  return out;
}

std::string environment(const wchar_t* variable) {
  // The first call returns the length with the terminator, the second the length without it, so
  // resize drops the trailing NUL; for a four-character value n is 5, then 4. A result of 0 gives
  // "".
  DWORD n = ::GetEnvironmentVariableW(variable, nullptr, 0);
  if (n == 0) return "";
  std::wstring value(n, L'\0');
  n = ::GetEnvironmentVariableW(variable, value.data(), n);
  value.resize(n);
  return utf8_path(value);
}

DWORD attributes_of(const std::string& path) {
  std::wstring wide;
  // A path with no native form gives INVALID_FILE_ATTRIBUTES, the same as a missing entry.
  if (!native_path(path, wide)) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(wide.c_str());
}

// The trailing separators of a full path go, except a root's.
std::wstring comparable(const std::string& path) {
  std::wstring native;
  // An empty result means the path could not be converted; same_folder counts that as no match.
  if (!native_path(path, native)) return {};
  native = long_form(native);
  // "C:\a\b\" becomes "C:\a\b", while "C:\" keeps its backslash because the character before it is
  // ':'.
  while (native.size() > 3 && native.back() == L'\\' && native[native.size() - 2] != L':') {
    native.pop_back();
  }
  return native;
}

}  // namespace

void prepare_process() {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::string_view name() { return "windows"; }

std::string_view about_system() { return "Windows"; }

std::string home_folder() {
  // As Tcl does for "~": HOME when it is set, then the profile folder. A
  // HOME that is no Windows path ("/home/ann" from a POSIX shell, or Wine's
  // copy of the Unix one) means nothing to Windows and is passed over.
  std::string home = environment(L"HOME");
  // A drive path such as "C:/Users/x" or a share "//srv/home" is taken; "/home/x" is neither and
  // falls through.
  const bool drive = home.size() >= 3 && home[1] == ':' && home[2] == '/';
  if (drive || home.starts_with("//")) return home;
  home = known_folder(FOLDERID_Profile);
  // USERPROFILE is asked only when the known-folder lookup gives nothing.
  return home.empty() ? environment(L"USERPROFILE") : home;
}

std::string presets_base_folder() {
  if (!presets_base_override.empty()) return presets_base_override;
  // The known folder follows a Documents folder the user has moved; home + "/Documents" is only
  // the last fallback.
  std::string documents = known_folder(FOLDERID_Documents);
  if (!documents.empty()) return documents;
  std::string home = home_folder();
  return home.empty() ? "" : home + "/Documents";
}

std::string settings_file() {
  std::string app_data = known_folder(FOLDERID_RoamingAppData);
  // For app_data "C:/Users/x/AppData/Roaming" the result is
  // "C:/Users/x/AppData/Roaming/Velmora/settings.json".
  if (app_data.empty()) app_data = environment(L"APPDATA");
  if (app_data.empty()) return "";
  return text::joined(text::without_trailing_separator(app_data), "Velmora/settings.json");
}

void set_presets_base_folder_for_testing(std::string folder) {
  presets_base_override = std::move(folder);
}

std::string working_folder() {
  DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return "";
  std::wstring cwd(n, L'\0');
  // As in environment(), the first count includes the terminator and the second does not, so
  // resize trims it.
  n = ::GetCurrentDirectoryW(n, cwd.data());
  cwd.resize(n);
  std::string out = utf8_path(cwd);
  // "\\?\C:\x" and "\\?\UNC\srv\x", should the working folder be long.
  if (out.starts_with("//?/UNC/")) out = "//" + out.substr(8);
  // The UNC form is tested first, otherwise "//?/UNC/srv/x" would lose only "//?/" and become
  // "UNC/srv/x".
  if (out.starts_with("//?/")) out = out.substr(4);
  return out;
}

std::string absolute_folder_text(std::string_view text) {
  // The Windows path rules are in windows_folder_text; this supplies the home and working folders
  // it needs.
  return windows_folder_text(text, home_folder(), working_folder());
}

std::string file_name_problem(std::string_view name) { return windows_name_problem(name); }

// A lone surrogate's three-byte form in the path means it has no plain UTF-8 spelling.
bool name_fits_preset(std::string_view path) { return !holds_lone_surrogate(path); }

FolderState folder_state(const std::string& path) {
  std::wstring wide;
  // A path with no UTF-16 form cannot name anything on disk, so it is reported missing.
  if (!native_path(path, wide)) return FolderState::missing;
  const DWORD a = ::GetFileAttributesW(wide.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    return ::GetLastError() == ERROR_ACCESS_DENIED ? FolderState::no_permission
                                                   : FolderState::missing;
  }
  if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderState::not_a_folder;
  WIN32_FIND_DATAW data;
  // Listing "path\*" checks that the folder can be read, as opendir does on POSIX; a failure other
  // than access denied still counts as a folder.
  HANDLE find = ::FindFirstFileExW((wide + L"\\*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_ACCESS_DENIED ? FolderState::no_permission
                                                   : FolderState::folder;
  }
  ::FindClose(find);
  return FolderState::folder;
}

bool entry_exists(const std::string& path) { return attributes_of(path) != INVALID_FILE_ATTRIBUTES; }

std::string host_name() {
  wchar_t name[256];
  DWORD size = 256;
  // size goes in as the buffer's capacity and comes out as the number of characters written,
  // without the terminator.
  if (!::GetComputerNameExW(ComputerNameDnsHostname, name, &size)) return "";
  return utf8_path(name, size);
}

bool same_folder(const std::string& a, const std::string& b) {
  // Identical bytes need no system call; otherwise both paths are made long and stripped of
  // trailing separators before an ordinal comparison that ignores case.
  if (a == b) return true;
  const std::wstring x = comparable(a), y = comparable(b);
  // An empty x means a conversion failed, which never counts as equal.
  return !x.empty() &&
         ::CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

bool same_file_name(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Most names are ASCII, for which the system's rule is ASCII's own; a
  // listing of a million names is then not turned into UTF-16 name by name.
  auto ascii = [](std::string_view s) {
    // A byte with its top bit set belongs to a multi-byte sequence, so the whole name leaves the
    // shortcut.
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
  };
  if (ascii(a) && ascii(b)) return text::equal_ignoring_ascii_case(a, b);
  std::u16string x, y;
  // A name that has no UTF-16 form matches only an identical name, already caught above.
  if (!utf16_of_utf8(a, x) || !utf16_of_utf8(b, y)) return false;
  return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(x.data()),
                                static_cast<int>(x.size()),
                                reinterpret_cast<const wchar_t*>(y.data()),
                                static_cast<int>(y.size()), TRUE) == CSTR_EQUAL;
}

std::string shown_path(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    // Only separators change: "C:/a/b" shows as "C:\a\b".
    if (c == '/') c = '\\';
  }
  return out;
}

bool is_folder(const std::string& path) {
  DWORD a = attributes_of(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_readable_file(const std::string& path) {
  DWORD a = attributes_of(path);
  // Judged by attributes alone: any entry that is not a folder passes.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string executable_file() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    // n equal to the buffer size means the name was cut short, so the buffer doubles from MAX_PATH
    // until the name fits or the size passes 32768.
    DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) {
      std::string out = utf8_path(buf.data(), n);
      // "\\?\UNC\srv\x" is "//srv/x", not "UNC/srv/x".
      if (out.starts_with("//?/UNC/")) out = "//" + out.substr(8);
      if (out.starts_with("//?/")) out = out.substr(4);
      return out;
    }
    if (buf.size() > 32768) return "";
    buf.resize(buf.size() * 2);
  }
}

void set_environment(const std::string& variable, const std::string& value) {
  std::u16string name16, value16;
  // If either text has no UTF-16 form, neither copy of the environment changes.
  if (!utf16_of_utf8(variable, name16) || !utf16_of_utf8(value, value16)) return;
  // Copied unit by unit into wstring, whose wchar_t is 16 bits on Windows.
  std::wstring name(name16.begin(), name16.end()), val(value16.begin(), value16.end());
  ::SetEnvironmentVariableW(name.c_str(), val.c_str());
  // Tcl reads its library variables through the C runtime's copy too.
  ::_wputenv_s(name.c_str(), val.c_str());
}

unsigned long process_id() { return ::GetCurrentProcessId(); }

std::tm local_time(std::time_t when) {
  std::tm local{};
  ::localtime_s(&local, &when);
  return local;
}

void set_time_zone_for_testing(const std::string& tz) {
  ::_putenv_s("TZ", tz.c_str());
  ::_tzset();
}

std::string error_text(int err) { return std::strerror(err); }

}  // namespace velmora::platform

/*
 * The Windows side of desktop.h. make_folders walks the path from its root part ("C:/" or
 * "//server/share/") one component at a time, asks each part's attributes and creates the part
 * when it is missing; from the first part it made on, any reparse point below is refused.
 * start_detached joins argv into the one command line windows_command_line gives, widens it
 * through UTF-16, starts it in a new process group and closes both handles, so nothing waits on
 * it. show_in_file_manager starts what file_manager_command builds: explorer by its full path with
 * "/select," and the file in backslashes.
 */
#include <windows.h>

#include <cerrno>

#include "platform/desktop.h"
#include "platform/utf16.h"
#include "platform/windowsRules.h"
#include "platform/winSupport.h"

namespace velmora::platform {
namespace {

// The length of the part of `path` that names its root: "C:/" or
// "//server/share/"; 0 when it has none.
std::size_t root_length(const std::string& path) {
  // Only the second and third bytes are checked: "C:/Tex" gives 3, so the root is "C:/".
  if (path.size() >= 3 && path[1] == ':' && path[2] == '/') return 3;
  if (!path.starts_with("//")) return 0;
  std::size_t server_end = path.find('/', 2);
  if (server_end == std::string::npos) return 0;
  std::size_t share_end = path.find('/', server_end + 1);
  // Example: "//srv/share/a" gives server_end 5 and share_end 11, so 12 and the root
  // "//srv/share/"; "//srv/share" with no slash after it is all root, and "//srv" has no root (0).
  return share_end == std::string::npos ? path.size() : share_end + 1;
}

}  // namespace

FolderResult make_folders(const std::string& path) {
  const std::size_t root = root_length(path);
  // A path with no root, a relative one or an empty one, fails whole, as the POSIX side does.
  if (root == 0) return {EINVAL, path};
  std::string part = path.substr(0, root);
  bool making = false;
  for (std::size_t start = root; start < path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    // The root already ends in '/', so only later parts need one put before them.
    if (part.back() != '/') part += '/';
    part += name;
    std::wstring wide;
    if (!native_path(part, wide)) return {EINVAL, part};
    DWORD a = ::GetFileAttributesW(wide.c_str());
    // Missing, or its attributes cannot be read: made here. ERROR_ALREADY_EXISTS means it turned
    // up meanwhile, and it is taken.
    if (a == INVALID_FILE_ATTRIBUTES) {
      if (!::CreateDirectoryW(wide.c_str(), nullptr) &&
          ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return {last_errno(), part};
      }
      // Set even when someone else made the part meanwhile, so the reparse check holds from here
      // down.
      making = true;
      a = ::GetFileAttributesW(wide.c_str());
      if (a == INVALID_FILE_ATTRIBUTES) return {last_errno(), part};
    }
    // Also for parts that were there: a file in the way gives ENOTDIR with the path up to it.
    if ((a & FILE_ATTRIBUTE_DIRECTORY) == 0) return {ENOTDIR, part};
    // Below a folder made here, a junction or link is someone else's doing.
    if (making && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return {ELOOP, part};
  }
  return {};
}

int start_detached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return EINVAL;
  std::u16string units;
  if (!utf16_of_utf8(windows_command_line(argv), units)) return EINVAL;
  std::wstring line(units.begin(), units.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line it is given.
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, false,
                        CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process)) {
    return last_errno();
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return 0;
}

std::vector<std::string> file_manager_command(const std::string& file) {
  std::string native = file;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  // By its full path: CreateProcessW looks in the program's own and the
  // working folder before the system's.
  std::string program = "explorer.exe";
  wchar_t windows[MAX_PATH];
  const UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    std::string folder = utf8_path(windows, length);
    for (char& c : folder) {
      if (c == '/') c = '\\';
    }
    program = folder + "\\explorer.exe";
  }
  return {program, "/select," + native};
}

int show_in_file_manager(const std::string& file) {
  return start_detached(file_manager_command(file));
}

bool hides_dot_files() { return false; }

}  // namespace velmora::platform

/*
 * Implements the system.h interface for Linux and macOS with POSIX calls, choosing between the two
 * at compile time only for the name strings, the settings path and how the program's own file is
 * found. Paths pass through as bytes with no conversion, so the name checks accept everything and
 * the comparisons are plain byte equality. home_folder is the base for settings_file,
 * presets_base_folder and the "~" forms of absolute_folder_text, while working_folder completes
 * relative texts. The only file-scope state is the string that lets tests redirect
 * presets_base_folder.
 */
#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/system.h"
#include "text/pathText.h"

namespace velmora::platform {
namespace {

// Empty means no override; only set_presets_base_folder_for_testing sets it.
std::string presets_base_override;

}  // namespace

void prepare_process() { std::signal(SIGXFSZ, SIG_IGN); }

std::string_view name() {
#ifdef __APPLE__
  return "mac";
#else
  return "linux";
#endif
}

std::string_view about_system() {
#ifdef __APPLE__
  return "macOS Catalina (10.15) and above";
#else
  return "Linux";
#endif
}

std::string home_folder() {
  // An empty HOME counts as unset, so the password database is asked next.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  // 4096 bytes hold the record's strings; if getpwuid_r fails or finds no entry, the result is "".
  char buf[4096];
  if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    return found->pw_dir;
  }
  return "";
}

std::string presets_base_folder() {
  return presets_base_override.empty() ? home_folder() : presets_base_override;
}

std::string settings_file() {
  const std::string raw_home = home_folder();
  // The emptiness checks below use raw_home, not the stripped form.
  const std::string home = text::without_trailing_separator(raw_home);
#ifdef __APPLE__
  if (raw_home.empty()) return "";
  return text::joined(home, "Library/Application Support/Velmora/settings.json");
#else
  // The base directory rules: a relative value is invalid and ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // Only a value starting with '/' is used; with XDG_CONFIG_HOME=cfg the result is
  // $HOME/.config/velmora/settings.json.
  if (config != nullptr && config[0] == '/') {
    base = text::without_trailing_separator(config);
  } else {
    // A missing home matters only on this branch: an absolute XDG_CONFIG_HOME still gives a path
    // with no home at all.
    if (raw_home.empty()) return "";
    base = text::joined(home, ".config");
  }
  return text::joined(base, "velmora/settings.json");
#endif
}

void set_presets_base_folder_for_testing(std::string folder) {
  presets_base_override = std::move(folder);
}

std::string working_folder() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size()) != nullptr) return buf.data();
    // getcwd fails with ERANGE when the buffer is short, so it doubles from 4096 through 1 MiB to
    // a last try at 2 MiB; any other errno, such as ENOENT for a removed folder, gives "".
    if (errno != ERANGE || buf.size() > (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

std::string absolute_folder_text(std::string_view text) {
  // An absolute text and "" come back unchanged.
  if (text.empty() || text.front() == '/') return std::string(text);
  // Only "~" alone or followed by '/' means home; "~x/y" is relative and is joined to the working
  // folder.
  if (text == "~" || text.substr(0, 2) == "~/") {
    std::string home = home_folder();
    if (home.empty()) return std::string(text);
    if (text == "~") return home;
    // For example, home "/home/x/" and "~/pics" give joined("/home/x", "pics").
    return velmora::text::joined(velmora::text::without_trailing_separator(home), text.substr(2));
  }
  std::string cwd = working_folder();
  if (cwd.empty()) return std::string(text);
  // With cwd "/" and "a" the result is "/a"; with cwd "/w" it is "/w/a".
  if (cwd.back() != '/') cwd += '/';
  return cwd + std::string(text);
}

std::string file_name_problem(std::string_view) { return ""; }

bool name_fits_preset(std::string_view) { return true; }

FolderState folder_state(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == EACCES) return FolderState::no_permission;
    return FolderState::missing;  // ENOTDIR too: "file.png/deeper" names nothing
  }
  if (!S_ISDIR(st.st_mode)) return FolderState::not_a_folder;
  DIR* dir = ::opendir(path.c_str());
  // A folder that opendir refuses for a reason other than EACCES is still reported as a folder.
  if (dir == nullptr) return errno == EACCES ? FolderState::no_permission : FolderState::folder;
  ::closedir(dir);
  return FolderState::folder;
}

bool entry_exists(const std::string& path) {
  struct stat st;
  // lstat does not follow a final link, so a link whose target is gone still counts as present.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string host_name() {
  char name[256] = {};
  // Passing one byte less than the buffer keeps the zeroed last byte as terminator if the name is
  // cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

bool same_folder(const std::string& a, const std::string& b) { return a == b; }

bool same_file_name(std::string_view a, std::string_view b) { return a == b; }

std::string shown_path(std::string_view path) { return std::string(path); }

bool is_folder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_readable_file(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

std::string executable_file() {
  std::string raw;
#ifdef __APPLE__
  uint32_t size = 0;
  // The first call, with no buffer, stores the needed size in size; the +1 leaves room for the
  // terminator.
  _NSGetExecutablePath(nullptr, &size);
  std::vector<char> buf(size + 1);
  if (_NSGetExecutablePath(buf.data(), &size) != 0) return "";
  raw = buf.data();
#else
  // This link names the running program; realpath below resolves it to the file.
  raw = "/proc/self/exe";
#endif
  char resolved[PATH_MAX];
  // realpath resolves links and "..", and any failure gives "".
  if (::realpath(raw.c_str(), resolved) == nullptr) return "";
  return resolved;
}

void set_environment(const std::string& variable, const std::string& value) {
  ::setenv(variable.c_str(), value.c_str(), 1);
}

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

std::tm local_time(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return local;
}

void set_time_zone_for_testing(const std::string& tz) {
  ::setenv("TZ", tz.c_str(), 1);
  ::tzset();
}

std::string error_text(int err) { return std::strerror(err); }

}  // namespace velmora::platform

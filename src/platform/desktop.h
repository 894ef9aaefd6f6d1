// What the window asks of the desktop around it: making a missing folder,
// starting another program, and leading the user to a file in the system's
// file manager. Paths are UTF-8 with forward slashes, as in system.h; every
// failure comes back as a value, never as an exception or a message.
#ifndef VELMORA_PLATFORM_DESKTOP_H_
#define VELMORA_PLATFORM_DESKTOP_H_

#include <string>
#include <vector>

namespace velmora::platform {

// Why a folder could not be made: `error` is an errno value (0 when it was
// made or was there), `part` the path up to the component that failed.
// ENOTDIR: `part` exists and is no folder. ELOOP: `part` is a link that
// turned up where a folder was being made.
struct FolderResult {
  int error = 0;
  std::string part;
};

// Makes the absolute folder `path` and its missing parents, with the user's
// default permissions (0777 less the umask on POSIX).
//
// The parts that exist are taken as they are, links followed: the user's
// home may well be a link. But a link that someone other than the user or
// root owns is refused (ELOOP), as is a link to nowhere where a part is
// missing. The parts that are missing are made one at a time, each inside
// the folder made before it, through a handle held open (mkdirat/openat with
// O_NOFOLLOW on POSIX), so a link that someone puts in place of a part while
// the walk goes on is refused (ELOOP), never followed. A part that turns up
// as a folder made by someone else meanwhile is taken. On Windows, a
// junction or link met below a part made here is refused the same way.
FolderResult make_folders(const std::string& path);

// Starts the program argv[0] (looked up on PATH when it has no slash) with
// the arguments argv[1...], exactly as given: no shell and no command line
// of ours on POSIX; on Windows the one command line the argument rules read
// back as `argv` (windows_command_line). Returns at once: the program is
// not waited for, yet leaves no zombie behind (POSIX: a thread of ours reaps
// it). The program gets standard input from the null device, its own process
// group and the default signal dispositions. Returns 0 or an errno value
// (ENOENT when there is no such program).
int start_detached(const std::vector<std::string>& argv);

// Opens the system's file manager at `file` without the desktop's D-Bus
// service (portal/fileManager.h tries that first): "xdg-open" on the folder
// that holds `file` (Linux), "open -R file" (macOS, which selects it),
// "explorer /select,file" (Windows, which selects it). Returns what
// start_detached returned.
int show_in_file_manager(const std::string& file);

// The arguments show_in_file_manager starts, for `file` on this platform.
std::vector<std::string> file_manager_command(const std::string& file);

// Whether the file managers here hide a file whose name starts with "."
// (Linux and macOS; Windows hides by an attribute, not by the name).
bool hides_dot_files();

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_DESKTOP_H_

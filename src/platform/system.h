// What differs between operating systems, behind one small interface: the
// user's folders, paths typed by the user, names the file system refuses,
// the program's own file and its environment. Folders and files themselves
// are in folderReader.h, readFile.h and outputFile.h.
//
// Paths cross this interface as UTF-8 bytes with forward slashes, the form
// Tk gives them everywhere; on Windows they are turned into UTF-16 here.
// Failures are errno values (Windows errors are mapped onto them), so the
// messages for the user are written once, above this layer.
#ifndef VELMORA_PLATFORM_SYSTEM_H_
#define VELMORA_PLATFORM_SYSTEM_H_

#include <ctime>
#include <string>
#include <string_view>

namespace velmora::platform {

// Called first thing in main: a file-size limit must fail a write (EFBIG),
// not kill the program (POSIX); an empty card reader must not stop the
// program with a system dialog (Windows).
void prepare_process();

// "linux", "mac" or "windows": the entry of the output folder table to use.
std::string_view name();

// The system as About names it: "macOS Catalina (10.15) and above",
// "Windows" or "Linux".
std::string_view about_system();

// The user's home folder, as Tcl reads "~": $HOME, else the password
// database (POSIX) or the profile folder (Windows); "" when unknown.
std::string home_folder();

// The folder the output folder table's entry is relative to: the home folder
// on POSIX, the Documents folder on Windows, wherever the user has moved it.
std::string presets_base_folder();

// For tests only: makes presets_base_folder() return `folder` ("" undoes it).
void set_presets_base_folder_for_testing(std::string folder);

// Where the settings file is kept: $XDG_CONFIG_HOME/velmora/settings.json
// on Linux (~/.config when the variable is unset, empty or relative),
// ~/Library/Application Support/Velmora/settings.json on macOS, and
// %APPDATA%/Velmora/settings.json on Windows. "" when no home is known.
std::string settings_file();

// The working folder, or "" when it is gone.
std::string working_folder();

// The absolute folder that a folder text typed by the user names: "~" and
// "~/..." take the home folder, a relative text the working folder; on
// Windows backslashes become slashes and drive-relative forms are completed.
// Nothing else is changed. "" stays "". A text that cannot be resolved is
// returned as it is.
std::string absolute_folder_text(std::string_view text);

// Why this platform's file system cannot take `name` as the start of a file
// name in addition to the rules every platform has, or "".
std::string file_name_problem(std::string_view name);

// Whether an image path can go into a preset as it is. On POSIX any bytes
// can; on Windows a name that was not valid UTF-16 has no UTF-8 form that
// Carrara could open.
bool name_fits_preset(std::string_view path);

// What a path the user named is, for saying why nothing is listed.
enum class FolderState { folder, missing, not_a_folder, no_permission };
FolderState folder_state(const std::string& path);

// True when something (a link too, followed or not) is at `path`.
bool entry_exists(const std::string& path);

// This computer's name on the network, or "".
std::string host_name();

// Whether two absolute folder paths name the same folder as the file system
// compares names: byte for byte on POSIX; on Windows without regard to case
// and with short 8.3 names made long.
bool same_folder(const std::string& a, const std::string& b);

// Whether two names of entries in one folder name the same entry, by the
// rule same_folder uses: byte for byte on POSIX; on Windows without regard
// to case.
bool same_file_name(std::string_view a, std::string_view b);

// `path` as the user's system writes paths in messages and menus: as it is
// on POSIX, with backslashes on Windows.
std::string shown_path(std::string_view path);

// True when `path` names a folder (links followed).
bool is_folder(const std::string& path);

// True when `path` names a file that can be opened for reading.
bool is_readable_file(const std::string& path);

// The running program's own file, links resolved; "" if unknown.
std::string executable_file();

// Sets an environment variable of this process, for Tcl to read.
void set_environment(const std::string& variable, const std::string& value);

// A number that tells this process from others running now.
unsigned long process_id();

// `when` in the local time zone.
std::tm local_time(std::time_t when);

// For tests only: sets the time zone local_time uses, such as "UTC" or
// "JST-9" (the form both POSIX and the Windows C runtime read).
void set_time_zone_for_testing(const std::string& tz);

// The text of an errno value, for a message.
std::string error_text(int err);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_SYSTEM_H_

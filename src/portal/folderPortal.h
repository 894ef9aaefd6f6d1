// Choosing a folder, or one file, through the desktop's own dialog: the XDG
// desktop portal's FileChooser on the session bus (OpenFile, with
// "directory" for a folder), which GNOME and KDE answer with their dialogs.
// No Tk here.
//
// choose_folder and choose_file block until the user answers, so each runs
// on a worker; each talks to the bus on a connection of its own and touches
// nothing shared.
#ifndef VELMORA_PORTAL_FOLDERPORTAL_H_
#define VELMORA_PORTAL_FOLDERPORTAL_H_

#include <atomic>
#include <string>
#include <string_view>

namespace velmora::portal {

enum class Outcome {
  unavailable,  // no session bus, no portal on it, or one without folders
  cancelled,    // the user closed the dialog, or `cancelled` turned true
  chosen,
};

struct FolderChoice {
  Outcome outcome = Outcome::unavailable;
  std::string folder;  // when chosen: the folder's path (choose_file: the file's)
};

// Asks the portal for a folder, for the window `parent_window` names
// ("x11:1a00003", or "" for none). The session bus is the one
// DBUS_SESSION_BUS_ADDRESS names, else $XDG_RUNTIME_DIR/bus; none is ever
// started. Returns at once with `unavailable` when there is no portal.
FolderChoice choose_folder(const std::string& parent_window, const std::string& title,
                           const std::atomic<bool>& cancelled);

// The same for one file matching the glob `pattern` ("*.cbr"), offered
// under `filter_name`, the dialog opening in `start_folder` ("" for its
// own choice).
FolderChoice choose_file(const std::string& parent_window, const std::string& title,
                         const std::string& filter_name, const std::string& pattern,
                         const std::string& start_folder, const std::atomic<bool>& cancelled);

// The path of a "file://" URI, percent-escapes decoded; "" for any other.
std::string path_of_file_uri(std::string_view uri);

// The object path of the portal request made by bus name `sender` with
// `token`: "/org/freedesktop/portal/desktop/request/1_42/token" for ":1.42".
std::string request_path(std::string_view sender, std::string_view token);

}  // namespace velmora::portal

#endif  // VELMORA_PORTAL_FOLDERPORTAL_H_

// Leading the user to a file: the desktop's file manager through the
// org.freedesktop.FileManager1 service on the session bus (ShowItems, which
// opens the folder with the file selected, as GNOME's, KDE's and most other
// file managers offer), else the platform's own way (platform/desktop.h).
// No Tk here. The window calls show_in_file_manager and shows a failure.
#ifndef VELMORA_PORTAL_FILEMANAGER_H_
#define VELMORA_PORTAL_FILEMANAGER_H_

#include <string>
#include <string_view>

namespace velmora::portal {

// Asks the FileManager1 service to show `file` (an absolute path) selected.
// True when it answered within a short wait; false when there is no session
// bus, no such service, or an error or no answer came. Never starts a bus.
// Always false when built without libdbus.
bool show_items(const std::string& file);

// show_items, and when that fails, platform::show_in_file_manager. Returns 0
// or the errno value of starting the stand-by program.
int show_in_file_manager(const std::string& file);

// The "file://" URI of the absolute path `path`: every byte but the
// unreserved ones (A-Z a-z 0-9 - . _ ~) and "/" is percent-escaped, so that
// names with spaces, "#", "?", "%" or bytes that are no UTF-8 survive.
// A Windows path "C:/x" becomes "file:///C:/x".
std::string file_uri(std::string_view path);

}  // namespace velmora::portal

#endif  // VELMORA_PORTAL_FILEMANAGER_H_

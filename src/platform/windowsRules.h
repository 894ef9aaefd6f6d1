// The rules Windows sets for names and paths, as plain string functions: no
// OS calls, so they build and are tested on every platform. The Windows
// implementation of the platform layer applies them.
#ifndef VELMORA_PLATFORM_WINDOWSRULES_H_
#define VELMORA_PLATFORM_WINDOWSRULES_H_

#include <string>
#include <string_view>
#include <vector>

namespace velmora::platform {

// Why Windows cannot take `name` as the start of a file name, or "": the
// device names CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 in any case, also
// with an extension ("nul.txt"); a trailing dot or space; the characters
// < > : " / \ | ? *; control characters.
std::string windows_name_problem(std::string_view name);

// The absolute folder a typed folder text names, in the form Tk gives paths
// on Windows: a drive letter and forward slashes ("C:/Users/Ann"), or a UNC
// path ("//server/share/x"). Backslashes become slashes; "~" and "~/..." take
// `home`; a relative text is taken from `cwd`; "/x" from the root of cwd's
// drive (or share); "D:x" from cwd when cwd is on D:, else from "D:/".
// `home` and `cwd` are in that same form. A text wrapped in double quotes
// (Explorer's "Copy as path") is taken without them. "" stays "". A last segment loses
// its trailing dots and spaces, as Windows drops them when it opens the
// folder (not after "\\?\"). Nothing else changes.
std::string windows_folder_text(std::string_view text, std::string_view home, std::string_view cwd);

// The form of a full, backslashed path that Windows reads past 260
// characters: "\\?\C:\..." or "\\?\UNC\server\...". Short paths, and paths
// already in that form, come back as they are.
std::u16string windows_long_path(std::u16string_view full_path);

// The command line that gives a Windows program `argv` as its arguments,
// read by the rules of CommandLineToArgvW and the C runtime: an argument
// with a space, tab, newline or quote, or an empty one, is quoted; inside,
// a quote is escaped with a backslash, backslashes before a quote or before
// the closing quote are doubled, other backslashes stay single. argv[0], the
// program, is read by simpler rules (up to the next quote), so it is only
// wrapped in quotes when it has a space or tab; no Windows file name holds
// a quote. Empty `argv` gives "".
std::string windows_command_line(const std::vector<std::string>& argv);

}  // namespace velmora::platform

#endif  // VELMORA_PLATFORM_WINDOWSRULES_H_

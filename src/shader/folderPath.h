// Where folders are: the user's home, and what a typed folder text means.
#ifndef VELMORA_SHADER_FOLDERPATH_H_
#define VELMORA_SHADER_FOLDERPATH_H_

#include <string>
#include <string_view>

namespace velmora {

// The user's home directory: $HOME, or the password database when it is
// unset (the profile folder on Windows); "" when none is known.
std::string home_directory();

// The absolute folder that a folder text typed by the user names, as bytes:
// a leading "~" or "~/" becomes the home directory, and a relative text is
// taken from the working directory, so that every image path written into a
// preset is absolute. Nothing else is changed: "..", "//" and links stay as
// typed. "" stays "". A text that cannot be resolved (no home, or no working
// directory) is returned as it is. On Windows the result has a drive letter
// (or is a UNC path) and forward slashes: "C:\\Tex" gives "C:/Tex".
std::string resolve_folder_text(std::string_view text);

}  // namespace velmora

#endif  // VELMORA_SHADER_FOLDERPATH_H_

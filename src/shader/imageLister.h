// Listing a folder's image files.
//
// Nothing here throws or keeps state between calls, but for the testing hook.
#ifndef VELMORA_SHADER_IMAGELISTER_H_
#define VELMORA_SHADER_IMAGELISTER_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The extensions that mark an image file, framed by colons. A name is an image
// when its last four bytes (all of it, if shorter) occur anywhere in this
// text, byte for byte and case-sensitively; so "a.tif" and a file named "png"
// count too.
inline constexpr std::string_view image_file_extensions =
    ":.tga:.vda:.icb:.vst:.psd:.png:.jpg:.jpeg:.gif:.cpt:.tiff:";

// True when `name` passes the image_file_extensions test above.
bool is_image_file_name(std::string_view name);

// The names of the image files directly inside `imageDir`, in the order the
// directory yields them, as the bytes the directory gave. Only regular files
// count; a link counts by what it leads to. Never fails: a path that is
// missing, unreadable or not a directory gives an empty list, and an entry
// that vanishes while it is read is skipped. Opening a FIFO or device path
// does not wait, but reading a folder takes as long as its file system does:
// call it off the window's thread.
std::vector<std::string> find_image_files(const std::string& imageDir);

// The same, stopping early with whatever was found once `*cancelled` turns
// true (checked before every entry), and storing the number of directory
// entries read so far in `*entries_read`. Either pointer may be null.
std::vector<std::string> find_image_files(const std::string& imageDir,
                                          const std::atomic<bool>* cancelled,
                                          std::atomic<std::size_t>* entries_read);

// For tests only: when set, `hook` runs after every directory entry read, with
// the count so far, so that a test can make a folder as slow as a network
// share. Pass nullptr to remove it.
using ListHook = void (*)(std::size_t entries_read);
void set_list_hook_for_testing(ListHook hook);

}  // namespace velmora

#endif  // VELMORA_SHADER_IMAGELISTER_H_

// Finding an opened preset's images again when their folder has moved, or
// the preset came from another computer (a "C:/Tex/Oak" folder read on
// Linux is simply not there). Pure functions over names and listings: the
// caller lists the folders, off the window's thread.
#ifndef VELMORA_SHADER_MOVEDTEXTURES_H_
#define VELMORA_SHADER_MOVEDTEXTURES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The positions in `images` (a preset's names, in channel order) of the
// names that `listing` (the names a folder holds) lacks, in ascending
// order. Names compare as platform::same_file_name does: bytes on POSIX,
// regardless of case on Windows. A name that is in `images` twice is missing
// at both places or at neither. One pass over `listing`, however long.
std::vector<std::size_t> missing_images(const std::vector<std::string>& images,
                                        const std::vector<std::string>& listing);

// Of the positions `missing` in `images`, those whose names `listing` (a
// folder chosen to find them) lacks too. Empty: that folder holds them all.
std::vector<std::size_t> still_missing(const std::vector<std::string>& images,
                                       const std::vector<std::size_t>& missing,
                                       const std::vector<std::string>& listing);

// The names of `images` at `missing`, each once, in channel order.
std::vector<std::string> missing_names(const std::vector<std::string>& images,
                                       const std::vector<std::size_t>& missing);

// The note after opening the preset `file_name` (no folder part) with all its
// images found: "Opened Oak-20261216-125614.cbr: Generate writes a new
// preset".
std::string opened_note(std::string_view file_name);

// The note when `missing` (positions, as missing_images gives them) of
// `images` are not in `folder`: "3 of 5 images are not in D:/Tex/Oak:
// bark_n.png, bark_r.png, moss.png". Each name is listed once; folder and
// names are shown readably (display_text, the system's own slashes).
std::string missing_note(const std::vector<std::string>& images,
                         const std::vector<std::size_t>& missing, std::string_view folder);

// The note when a folder chosen to find them, `chosen`, still lacks
// `still_missing` of them: "2 images are still missing, also from E:/Tex:
// bark_n.png, moss.png".
std::string still_missing_note(const std::vector<std::string>& images,
                               const std::vector<std::size_t>& still_missing,
                               std::string_view chosen);

}  // namespace velmora

#endif  // VELMORA_SHADER_MOVEDTEXTURES_H_

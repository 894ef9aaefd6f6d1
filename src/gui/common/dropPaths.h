// What tkdnd hands over for a dropped file, back to the path on disk.
//
// tkdnd strips "file://" from each URI, so "file://host/p" arrives as
// "host/p", and it reads the URI's bytes as UTF-8 and each "%XX" as the
// character U+00XX: a name that is not UTF-8, or one that was escaped, comes
// back as other bytes than the file's.
#ifndef VELMORA_GUI_DROPPATHS_H_
#define VELMORA_GUI_DROPPATHS_H_

#include <functional>
#include <string>
#include <string_view>

namespace velmora::gui {

struct DroppedPath {
  std::string path;          // absolute, when `foreign_host` is empty
  std::string foreign_host;  // the other computer a URI names, if it does
};

// The path `text` (one dropped item, UTF-8) stands for. A host part that is
// "localhost" or `this_host` is dropped; another host is returned in
// `foreign_host`. When the path as given does not `exist`, the form whose
// characters U+0000 to U+00FF are single bytes is tried.
DroppedPath path_of_dropped(std::string_view text, std::string_view this_host,
                            const std::function<bool(const std::string&)>& exists);

// `text` with every character up to U+00FF as the byte of that value;
// others, and bytes that are not UTF-8, stay as they are.
std::string bytes_of_latin1_characters(std::string_view text);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_DROPPATHS_H_

#include "gui/common/dropPaths.h"

#include <algorithm>

#include "text/asciiCase.h"

namespace velmora::gui {

std::string bytes_of_latin1_characters(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Two-byte sequences C2 80 to C3 BF are U+0080 to U+00FF.
    if ((lead == 0xc2 || lead == 0xc3) && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xc0) == 0x80) {
      // The lead's low two bits become the top bits and the continuation's low six bits the rest,
      // so C3 A9 gives 0xC0 | 0x29 = 0xE9.
      out += static_cast<char>(((lead & 0x03) << 6) | (text[i + 1] & 0x3f));
      i += 2;
    } else {
      out += text[i];
      ++i;
    }
  }
  return out;
}

DroppedPath path_of_dropped(std::string_view text, std::string_view this_host,
                            const std::function<bool(const std::string&)>& exists) {
  DroppedPath d;
  if (text.substr(0, 7) == "file://") text.remove_prefix(7);
  if (!text.empty() && text.front() != '/') {
    const std::size_t slash = text.find('/');
    const std::string_view host = text.substr(0, slash);
    if (!text::equal_ignoring_ascii_case(host, "localhost") &&
        !text::equal_ignoring_ascii_case(host, this_host)) {
      d.foreign_host = host;
      return d;
    }
    // A host with no slash after it stands for the root "/".
    text = slash == std::string_view::npos ? std::string_view("/") : text.substr(slash);
  }
  d.path = text;
  if (!exists(d.path)) {
    std::string bytes = bytes_of_latin1_characters(d.path);
    // The converted form is kept only if it differs and exists, so a path found in neither form
    // comes back as dropped.
    if (bytes != d.path && exists(bytes)) d.path = std::move(bytes);
  }
  return d;
}

}  // namespace velmora::gui

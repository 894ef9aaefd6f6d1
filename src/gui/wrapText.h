// Word wrapping for the pop-ups' fixed texts.
#ifndef VELMORA_GUI_WRAPTEXT_H_
#define VELMORA_GUI_WRAPTEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::gui {

// Returns `text` with every line longer than `width` characters (code points
// of UTF-8) broken at spaces, greedily. Lines that fit, including their
// leading spaces, are kept as they are; a word longer than the width stands
// alone on its line, unbroken.
std::string wrap_text(std::string_view text, std::size_t width);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WRAPTEXT_H_

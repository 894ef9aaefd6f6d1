// Word wrapping for the pop-ups' fixed texts, and shortening a name to fit.
#ifndef VELMORA_GUI_WRAPTEXT_H_
#define VELMORA_GUI_WRAPTEXT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::gui {

// Returns `text` with every line longer than `width` characters (code points
// of UTF-8) broken at spaces, greedily. Lines that fit, including their
// leading spaces, are kept as they are; a word longer than the width stands
// alone on its line, unbroken.
std::string wrap_text(std::string_view text, std::size_t width);

// Returns `text` whole when `measure` gives it at most `width`; else its
// start and its end around "\u2026", as many characters of both as fit (the
// start takes the odd one), never splitting a UTF-8 character; "\u2026" alone
// when no character fits beside it.
std::string shorten_middle(std::string_view text, long width,
                           const std::function<long(std::string_view)>& measure);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WRAPTEXT_H_

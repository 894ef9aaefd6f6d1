// The preview: a square area (192 x 192 pixels at the usual scaling) under
// the buttons of the selected list, showing the entry last clicked (or
// reached with the keyboard) in either list, with its size, format and file
// size underneath.
//
// Decoding runs on a worker (src/preview); the loop's thread only asks for
// thumbnails and puts finished ones into the photo. At most one decode runs:
// a newer request asks it to stop and waits for its end, and only the
// newest request waits; the result of a superseded decode is never shown. The last 64 thumbnails
// are kept, keyed by device, inode, size and modification time, so that
// going back to an entry costs one stat.
#ifndef VELMORA_GUI_PREVIEWPANE_H_
#define VELMORA_GUI_PREVIEWPANE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {


inline constexpr std::size_t preview_cache_size = 64;
// The area's side: 192 pixels at the usual scaling, less on a small screen.
// With the room kept for the Done look and the slot column's one-line
// labels, a larger one would lower the scaling on a 1920 x 1080 screen.
inline constexpr int preview_points = 96;
// The caption's height: three lines of its 10 points, enough for the
// longest reasons a decoder gives.
inline constexpr int caption_points = 38;

// `text` with the spaces after a number and after "×" made no-break ones, so
// that a caption never wraps between "8.0" and "MB".
std::string unbreakable_numbers(std::string_view text);

// Builds the area, its caption and the bindings that ask for previews.
// `parent` is the frame of column (d).
void build_preview(TkWindow& window, const std::string& parent);

void on_preview(TkWindow& window, LoopState& state, int list, int entry);
void on_previewed(TkWindow& window, LoopState& state, int request);
// Back to the empty area and the hint, as after a folder event.
void clear_preview(TkWindow& window, LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_PREVIEWPANE_H_

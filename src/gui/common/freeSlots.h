// The room left in the selected list, for adding from the available list
// and for files dropped from a folder alike.
#ifndef VELMORA_GUI_COMMON_FREESLOTS_H_
#define VELMORA_GUI_COMMON_FREESLOTS_H_

#include <algorithm>
#include <cstddef>

#include "gui/common/loopState.h"
#include "gui/common/windowConstants.h"
#include "shader/shaderTemplates.h"

namespace velmora::gui {

// How many more images the selected list takes: it holds at most max_images.
inline std::size_t free_slots(const LoopState& state) {
  return max_images - std::min(max_images, state.selected.size());
}

}  // namespace velmora::gui

#endif  // VELMORA_GUI_COMMON_FREESLOTS_H_

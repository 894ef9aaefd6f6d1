// The narrow column beside the selected list that says, row by row, which
// slot an entry fills and the channel tag it is written under: 1 and Shc0,
// 2 and Alph, 3 and Shc1 ... 11 and Shc9.
#ifndef VELMORA_GUI_SLOTCOLUMN_H_
#define VELMORA_GUI_SLOTCOLUMN_H_

#include <string>
#include <string_view>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {

// "1 · Shc0" for slot 0: the number and the tag on one line.
std::string slot_label(std::size_t slot);

// Makes the column as canvas `path`, for the selected list. It is drawn
// again whenever its size changes, as after a change of scaling.
void build_slot_column(TkWindow& window, const std::string& path);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SLOTCOLUMN_H_

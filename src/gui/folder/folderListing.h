// The folder event: listing the folder off the loop's thread and showing the
// result in slices, so that neither a slow share nor a million entries ever
// freezes the window.
//
// A folder event starts a listing on a worker and waits a short budget for
// it; a local folder is nearly always done by then and is shown before the
// handler returns. A longer listing reports its progress in the caption and
// ends in a key_listed event. Each folder event supersedes the one before:
// the older listing is cancelled and its result never shown.
#ifndef VELMORA_GUI_FOLDERLISTING_H_
#define VELMORA_GUI_FOLDERLISTING_H_

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/common/events.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"
#include "gui/common/windowConstants.h"

namespace velmora::gui {

inline constexpr std::chrono::milliseconds listing_budget{30};
// The longest the loop spends adding entries before it handles events again.
inline constexpr std::chrono::milliseconds fill_slice{30};
inline constexpr long listing_tick_ms = 200;

// "Available Images (no such folder)", or the plain caption for no problem.
std::string available_caption_for(std::string_view problem);
// The caption of a listing shown: its problem, else how many files it left
// out only for the case of their extension ("Available Images (3 more with
// upper-case extensions)"), else the plain caption.
std::string available_caption_for(std::string_view problem, std::size_t case_only);
// What keeps `folder` from being listed, as available_caption_for shows it; ""
// when it is a folder that can be read.
std::string folder_problem(const std::string& folder);
// "Available Images (listing… 250,000 entries)"
std::string listing_caption(std::size_t entries_read);
// The longest captions a folder of up to 100 million entries can bring, for
// keeping room for them.
std::vector<std::string> longest_available_captions();

// One listing under way. The worker writes `files`, `order`, `problem` and
// `entries_read`; the loop reads all but the count only once the job has
// finished.
struct FolderListing {
  int generation = 0;
  std::string folder;
  bool sort = false;  // also work out `order`, the natural order of `files`
  bool any_case = false;  // list names that are images only in lower case
  std::vector<std::string> files;
  // Without any_case: the files left out only for the case of their extension.
  std::size_t case_only = 0;
  std::vector<std::size_t> order;
  std::atomic<std::size_t> entries_read{0};
  // Why an empty listing is empty, when the folder text names no readable
  // folder: "no such folder", "not a folder", "no permission".
  std::string problem;
  std::shared_ptr<BackgroundJob> job;
};

// What a folder event did: nothing (an empty text), started a listing that
// ends in key_listed, or listed the folder and shows it.
enum class FolderEvent { ignored, listing, shown };

// The handlers of the folder event and of the internal events above.
// on_listed returns true when it showed the listing.
FolderEvent on_folder(TkWindow& window, LoopState& state, const WindowEvent& event);
bool on_listed(TkWindow& window, LoopState& state, int generation);
void on_listing_tick(TkWindow& window, LoopState& state, int generation);
void on_fill(TkWindow& window, LoopState& state, int generation);
// "Sort by name" was switched: the available list is shown again in the
// order it asks for; the selected list stays.
void on_sort(TkWindow& window, LoopState& state, bool sort_by_name);

// "Any case" was switched: the folder listed is listed again under the new
// rule. The selected list stays as it is: whatever it holds is a file of the
// folder, and Generate writes it as before.
void on_any_case(TkWindow& window, LoopState& state, bool any_case);

// True while a listing runs or its result is still being added to the list.
bool listing_busy(const LoopState& state);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_FOLDERLISTING_H_

#include "gui/folder/folderListing.h"

#include "gui/common/listBoxes.h"
#include "gui/common/widgets.h"
#include "platform/folderReader.h"
#include "platform/system.h"
#include "selection/listOrder.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

constexpr const char* too_many_entries = "too many entries to list";

void set_caption(TkWindow& window, std::string_view text) {
  set_text(window, window.path(key_available_caption), text);
}

void schedule(TkWindow& window, long ms, std::string_view key, int generation) {
  window.call({"after", Obj::integer(ms), window.event_command(key, generation)});
}

// Adds the next slice of the listing to the available list, and schedules
// the rest. The pause of one millisecond lets Tk redraw between slices.
void fill_slice_of(TkWindow& window, LoopState& state) {
  state.shownCount = append_to_list(window, key_available, state.inboxFiles, state.view,
                                    state.shownCount, fill_slice);
  if (state.shownCount < state.inboxFiles.size()) {
    schedule(window, 1, key_fill, state.fillGeneration);
  }
}

// Fills the available list anew from inboxFiles in the chosen order.
void refill(TkWindow& window, LoopState& state) {
  ++state.fillGeneration;
  clear_list(window, key_available);
  state.shownCount = 0;
  fill_slice_of(window, state);
  window.call({window.path(key_available), "yview", "moveto", "0"});  // shown from its top
}

void show_listing(TkWindow& window, LoopState& state) {
  FolderListing& listing = *state.listing;
  state.inboxFiles = std::move(listing.files);
  if (!state.sortByName) {
    state.view.clear();
  } else if (listing.sort) {
    state.view = std::move(listing.order);
  } else {
    state.view = natural_order(state.inboxFiles);
  }
  state.caseOnly = listing.case_only;
  set_caption(window, available_caption_for(listing.problem, listing.case_only));
  state.listing.reset();
  refill(window, state);
}

// The worker's part: the whole folder is read before any of it is shown.
void list_folder(FolderListing& listing, const std::atomic<bool>& cancelled) {
  try {
    // One reading serves both rules: the names that pass only in lower case
    // are counted, or kept, in listing order.
    listing.files = platform::list_regular_files(listing.folder, is_image_file_name_any_case,
                                                 &cancelled, &listing.entries_read);
    if (!listing.any_case) {
      const std::size_t all = listing.files.size();
      std::erase_if(listing.files,
                    [](const std::string& name) { return !is_image_file_name(name); });
      listing.case_only = all - listing.files.size();
    }
    if (listing.files.empty() && !cancelled) listing.problem = folder_problem(listing.folder);
    if (!cancelled && listing.sort) listing.order = natural_order(listing.files);
  } catch (const std::exception&) {
    // Out of memory, most likely. No part of the folder is shown as all of it.
    listing.files.clear();
    listing.order.clear();
    listing.problem = too_many_entries;
  }
}

}  // namespace

std::string available_caption_for(std::string_view problem) {
  if (problem.empty()) return std::string(available_caption);
  return std::string(available_caption) + " (" + std::string(problem) + ")";
}

std::string available_caption_for(std::string_view problem, std::size_t case_only) {
  if (!problem.empty() || case_only == 0) return available_caption_for(problem);
  return available_caption_for(
      std::to_string(case_only) +
      (case_only == 1 ? " more with an upper-case extension" : " more with upper-case extensions"));
}

std::string folder_problem(const std::string& folder) {
  switch (platform::folder_state(folder)) {
    case platform::FolderState::folder:
      return "";
    case platform::FolderState::missing:
      return "no such folder";
    case platform::FolderState::not_a_folder:
      return "not a folder";
    case platform::FolderState::no_permission:
      return "no permission";
  }
  return "";
}

std::vector<std::string> longest_available_captions() {
  return {available_caption_for("", 99999999), available_caption_for("", 1),
          listing_caption(99999999), available_caption_for(too_many_entries),
          available_caption_for("no permission")};
}

std::string listing_caption(std::size_t entries_read) {
  return std::string(available_caption) + " (listing\u2026 " +
         text::counted(entries_read, "entry", "entries") + ")";
}

namespace {

// Lists `folder` anew, as a folder event does, but leaves the selected list.
FolderEvent start_listing(TkWindow& window, LoopState& state, const std::string& folder) {
  if (state.listing) state.listing->job->cancel();
  state.listing.reset();
  ++state.generation;
  ++state.fillGeneration;
  state.inboxFiles.clear();
  state.view.clear();
  state.shownCount = 0;
  state.caseOnly = 0;
  state.listedFolder = folder;
  clear_list(window, key_available);

  auto listing = std::make_shared<FolderListing>();
  listing->generation = state.generation;
  listing->folder = state.listedFolder;
  listing->sort = state.sortByName;
  listing->any_case = state.anyCase;
  listing->job = window.run_in_background(
      [listing](const std::atomic<bool>& cancelled) { list_folder(*listing, cancelled); },
      key_listed, state.generation);
  state.listing = listing;
  if (listing->job->wait_for(listing_budget)) {
    listing->job->cancel();  // shown here; its end event is not needed
    show_listing(window, state);
    return FolderEvent::shown;
  }
  set_caption(window, listing_caption(listing->entries_read.load()));
  schedule(window, listing_tick_ms, key_listing_tick, state.generation);
  return FolderEvent::listing;
}

}  // namespace

FolderEvent on_folder(TkWindow& window, LoopState& state, const WindowEvent& event) {
  if (event.folder.empty()) return FolderEvent::ignored;
  // An empty list box is not emptied again: Tk would redraw all of it.
  if (!state.selected.empty()) {
    state.selected.clear();
    show_list(window, key_selected, state.selected);
  }
  return start_listing(window, state, platform::absolute_folder_text(event.folder));
}

bool on_listed(TkWindow& window, LoopState& state, int generation) {
  if (!state.listing || generation != state.generation) return false;
  // The end event follows the job's end, but waiting is what makes the
  // worker's writes visible here.
  if (!state.listing->job->wait_for(std::chrono::milliseconds(0))) return false;
  show_listing(window, state);
  return true;
}

void on_listing_tick(TkWindow& window, LoopState& state, int generation) {
  if (!state.listing || generation != state.generation) return;
  set_caption(window, listing_caption(state.listing->entries_read.load()));
  schedule(window, listing_tick_ms, key_listing_tick, generation);
}

void on_fill(TkWindow& window, LoopState& state, int generation) {
  if (state.listing || generation != state.fillGeneration) return;
  if (state.shownCount < state.inboxFiles.size()) fill_slice_of(window, state);
}

void on_sort(TkWindow& window, LoopState& state, bool sort_by_name) {
  if (sort_by_name == state.sortByName) return;
  state.sortByName = sort_by_name;
  if (state.listing) return;  // the listing's end honours the new choice
  state.view = sort_by_name ? natural_order(state.inboxFiles) : std::vector<std::size_t>{};
  refill(window, state);
}

void on_any_case(TkWindow& window, LoopState& state, bool any_case) {
  if (any_case == state.anyCase) return;
  state.anyCase = any_case;
  if (!state.listedFolder.empty()) start_listing(window, state, state.listedFolder);
}

bool listing_busy(const LoopState& state) {
  return state.listing != nullptr || state.shownCount < state.inboxFiles.size();
}

}  // namespace velmora::gui

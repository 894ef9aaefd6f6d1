// The state of the loop between events, which every handler reads and
// changes. Handlers run on the loop's thread, one event at a time, so no
// lock guards it.
#ifndef VELMORA_GUI_LOOPSTATE_H_
#define VELMORA_GUI_LOOPSTATE_H_

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "history/history.h"
#include "settings/settings.h"

namespace velmora::gui {

struct FolderListing;
class BackgroundJob;
// What the features keep here, each defined where its feature is.
struct Preview;        // previewPane.cc
struct PortalRequest;  // folderChooser.cc
struct Kept;           // keptSettings.cc
struct GenerateWrite;  // generate.cc
struct ShowRequest;    // showFile.cc
struct MakeOutput;     // outputFolder.cc
struct BatchState;     // batchState.h
struct Opening;        // openPreset.cc
struct DropLook;       // dropTarget.cc

// State of the loop between events.
struct LoopState {
  // The folder's current listing, as the bytes the directory gave; empty
  // while a listing runs.
  std::vector<std::string> inboxFiles;
  // The folder that produced inboxFiles, made absolute from the folder
  // text; Generate builds paths from it.
  std::string listedFolder;
  // The selected list's entries, in channel order.
  std::vector<std::string> selected;
  // The listing under way, if any, and how many of inboxFiles the available
  // list shows so far (it is filled in slices).
  std::shared_ptr<FolderListing> listing;
  std::size_t shownCount = 0;
  // Counts folder events; results of older ones are dropped.
  int generation = 0;
  // Counts fillings of the available list; slices of older ones are dropped.
  int fillGeneration = 0;

  // The folder field's text as its last folder event took it.
  std::string folderText;
  // "Any case": names that are images only with their extension in lower
  // case are listed too; without it, how many the listing left out for that.
  bool anyCase = false;
  std::size_t caseOnly = 0;

  // "Sort by name": the available list then shows inboxFiles in `view`'s
  // order (indices into inboxFiles); an empty view is the folder's order.
  bool sortByName = false;
  std::vector<std::size_t> view;

  // Files dropped from a folder that is being listed; added once it is shown.
  struct DroppedFiles {
    std::string folder;
    std::vector<std::string> names;
  };
  std::optional<DroppedFiles> dropped;
  // A drop's look at the disk under way, on a worker (dropTarget.h).
  std::shared_ptr<DropLook> dropLook;

  // The preview's requests, its decode under way and its cache (see
  // previewPane.h).
  std::shared_ptr<Preview> preview;

  // Browse's request to the desktop portal, if one is open (folderChooser.h).
  std::shared_ptr<PortalRequest> portal;

  // Which Recent folders are still there, looked at on a worker
  // (folderChooser.h); `there` is the worker's until its job has finished.
  struct RecentCheck {
    std::vector<char> there;
    std::shared_ptr<BackgroundJob> job;
  };
  std::shared_ptr<RecentCheck> recentCheck;

  // A note that goes with the next action is showing (notes.h).
  bool passingNotes = false;

  // What Velmora remembers, and its saving as it changes (keptSettings.h).
  // With no settings path (a window built without start_shader_gui)
  // nothing is loaded or saved. The output folder chosen, if any, lives in
  // `remembered`.
  settings::Settings remembered;
  std::string settingsPath;
  std::shared_ptr<Kept> kept;
  // The window's place right after start-up: only a move or a resize is
  // remembered.
  std::string startGeometry;

  // Generate's writing and the making of the output folder under way, if
  // any (generate.h, outputFolder.h), and a count of Generates: the ends
  // of older ones are dropped.
  std::shared_ptr<GenerateWrite> generating;
  std::shared_ptr<MakeOutput> makingOutput;
  int generateGeneration = 0;

  // The preset the Done state names, for Show, and Show's worker.
  std::string written;
  std::shared_ptr<ShowRequest> show;
  // A folder chooser for the output folder was opened by "Choose…" of the
  // missing folder's message: once a folder is chosen, Generate goes on.
  bool generateAfterChoice = false;
  // The output folder the chooser gave, for key_output_chosen.
  std::string chosenOutput;

  // The batch window, its materials and its workers (batchWindow.h), and
  // whether a folder chosen from the batch's missing-folder message starts
  // the batch again.
  std::shared_ptr<BatchState> batch;
  bool batchAfterChoice = false;
  // Undo and Redo (undo.h): the steps, and what the window held after the
  // last event. A folder event is typing, or part of an action (Browse,
  // Recent, a drop), or Undo's own, which is no step; a snapshot Undo went
  // back to waits in `restoring` for its folder's listing.
  history::History history;
  history::Snapshot built;
  enum class FolderCause { typing, action, undo };
  FolderCause folderCause = FolderCause::typing;
  std::optional<history::Snapshot> restoring;
  // The note that a folder event emptied the selected list is showing.
  bool clearedNote = false;

  // A preset opened, its reading, its images waiting for their folder's
  // listing and those missing (openPreset.h); and the folder Find them…
  // chose, for key_find_chosen.
  std::shared_ptr<Opening> opening;
  std::string chosenFind;

  // Keys raised that no handler knows, each said once on standard error.
  std::set<std::string> unknownEvents;

  // Type-ahead in a list: the text typed so far, into which list, and when.
  std::string typed;
  int typedList = -1;
  std::chrono::steady_clock::time_point typedAt;
};

// The index into inboxFiles of the available list's entry `shown`.
inline std::size_t file_index(const LoopState& state, std::size_t shown) {
  return state.view.empty() ? shown : state.view[shown];
}

}  // namespace velmora::gui

#endif  // VELMORA_GUI_LOOPSTATE_H_

// The Velmora window: its look, its layout, the loop and the handlers of
// every event.
//
// Handlers run on the loop's thread, one event at a time, to the end; the
// folder is listed on a worker (see folderListing.h). The selected list's
// entries, kept here as bytes, are exactly what Generate writes; the list
// boxes show a readable form of the same names.
#ifndef VELMORA_GUI_SHADERGUI_H_
#define VELMORA_GUI_SHADERGUI_H_

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/tkWindow.h"

namespace velmora::gui {

inline constexpr std::string_view app_name = "Velmora";

// Element keys; each is also the event its element raises.
inline constexpr std::string_view key_folder = "-FOLDER-";
inline constexpr std::string_view key_browse = "-BROWSE-";
inline constexpr std::string_view key_inbox = "-INBOX-";
inline constexpr std::string_view key_inbox_caption = "-INBOX-CAPTION-";
inline constexpr std::string_view key_sort = "-SORT-";
inline constexpr std::string_view key_preview_image = "-PREVIEW-IMAGE-";
inline constexpr std::string_view key_preview_caption = "-PREVIEW-CAPTION-";
inline constexpr std::string_view key_move = "-MOVE2RIGHT-";
inline constexpr std::string_view key_outbox = "-OUTBOX-";
inline constexpr std::string_view key_remove = "-REMOVE-";
inline constexpr std::string_view key_clear = "-CLEAR-";
inline constexpr std::string_view key_shader = "-SHADER-";
inline constexpr std::string_view key_output = "-OUTPUT-";
inline constexpr std::string_view key_go = "-GO-";
inline constexpr std::string_view key_reset = "-RESET-";
inline constexpr std::string_view key_help = "-HELP-";
inline constexpr std::string_view key_about = "-ABOUT-";
inline constexpr std::string_view key_quit = "Quit";
// Double-clicks carry the entry's index.
inline constexpr std::string_view key_inbox_double = "-INBOX-DOUBLE-";
inline constexpr std::string_view key_outbox_double = "-OUTBOX-DOUBLE-";

// The Tcl variables behind the two text fields.
inline constexpr const char* folder_var = "::velmora::folder";
inline constexpr const char* shader_var = "::velmora::shader";

inline constexpr std::string_view default_font = "Verdana 14";
inline constexpr std::string_view heading_font = "Verdana 18";
inline constexpr std::string_view output_font = "Verdana 10";
inline constexpr std::string_view done_font = "Verdana 18";
inline constexpr double tk_scaling = 2.0;

struct Theme {
  std::string_view name;
  std::string_view background, text;
  std::string_view input_background, input_text;
  std::string_view button_background, button_text;
};
inline constexpr Theme dark_blue_3 = {"Dark Blue 3", "#64778d", "#ffffff", "#f0f3f7",
                                      "#000000",     "#283b5b", "#ffffff"};
// The keyboard focus ring: 4.6:1 against the theme's background either way,
// and 11:1 against the buttons, 18:1 against the fields.
inline constexpr std::string_view focus_ring_buttons = "#ffffff";
inline constexpr std::string_view focus_ring_fields = "#000000";
inline constexpr std::string_view done_text_colour = "black";
inline constexpr std::string_view done_background = "light blue";

inline constexpr std::string_view label_generate = "Generate";
inline constexpr std::string_view label_done = "Done";

// The size a window that asks for width x height starts at: no more than
// 90% of the screen either way.
std::pair<long, long> fit_to_screen(long width, long height, long screen_width,
                                    long screen_height);

// "Output path: " + the relative output folder + the tray it shows up in.
std::string output_line_text();

inline constexpr std::string_view help_text =
    "Quick Help\n"
    "\n"
    "-1- Click the Browse-button to select a folder with imagefiles.\n"
    "-2- Select one or more files from the listbox.\n"
    "-3- Click the \">>\"-button to copy the files to the listbox on the right side.\n"
    "-4- Optional remove files by selecting one or more and click the Remove-button\n"
    "     or remove them all using the Remove All-button\n"
    "-5- Enter a name in the Shader name input-field.\n"
    "-6- Click the Generate-button to create the shader.\n"
    "\n"
    "-7- Use the Reset-button to create another shader without quitting the application.";

inline constexpr std::string_view about_text =
    "\n"
    "Velmora is a tool that provides an altenative way to import image files (textures) into "
    "Carrara 8.5 on macOS Catalina (10.15) and above. It creates a shader with its channels set to "
    "Texture Maps. Up to 11 files can be imported at the same time.\n"
    "\n"
    "Use the Help-button for quick start instructions.\n"
    "\n"
    "\n"
    "Velmora is written in C++20 and uses Tcl/Tk for its window, built with CMake.\n";

struct PopupSettings {
  std::string_view title;
  std::string_view text;
  std::size_t line_width;  // characters
  long close_after_ms;
};
inline constexpr PopupSettings help_popup = {"Help", help_text, 100, 50'000};
inline constexpr PopupSettings about_popup = {"About", about_text, 80, 40'000};
// Failures stay until the user closes them.
inline constexpr PopupSettings error_popup = {"Velmora", "", 80, 0};

struct FolderListing;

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
  std::size_t shown_count = 0;
  // Counts folder events; results of older ones are dropped.
  int generation = 0;
  // Counts fillings of the available list; slices of older ones are dropped.
  int fill_generation = 0;

  // "Sort by name": the available list then shows inboxFiles in `view`'s
  // order (indices into inboxFiles); an empty view is the folder's order.
  bool sort_by_name = false;
  std::vector<std::size_t> view;

  // Files dropped from a folder that is being listed; added once it is shown.
  struct DroppedFiles {
    std::string folder;
    std::vector<std::string> names;
  };
  std::optional<DroppedFiles> dropped;

  // The preview's requests, its decode under way and its cache (see
  // previewPane.h).
  std::shared_ptr<void> preview;

  // Browse's request to the desktop portal, if one is open (folderChooser.h).
  std::shared_ptr<void> portal;

  // A note that goes with the next action is showing (notes.h).
  bool passing_notes = false;

  // Type-ahead in a list: the text typed so far, into which list, and when.
  std::string typed;
  int typed_list = -1;
  std::chrono::steady_clock::time_point typed_at;
};

// The index into inboxFiles of the available list's entry `shown`.
inline std::size_t file_index(const LoopState& state, std::size_t shown) {
  return state.view.empty() ? shown : state.view[shown];
}

// Sets the look and builds every element of the window, then maps it.
void build_window(TkWindow& window);

// Runs the handler of `event`. Returns false for the events that end the loop
// (the window's closing and "Quit"). Never throws: a failing handler is
// reported in an error pop-up.
bool handle_event(TkWindow& window, LoopState& state, const Event& event);

// Handles every event that is pending, without waiting. Returns false once
// an event ended the loop.
bool handle_pending(TkWindow& window, LoopState& state);

// Opens a pop-up with `settings`, its text wrapped to the line width; a
// `close_after_ms` of -1 keeps the settings' own delay.
std::string open_popup(TkWindow& window, const PopupSettings& settings, long close_after_ms = -1);

// Shows `message` (UTF-8) in a pop-up that stays until closed.
void show_error(TkWindow& window, std::string_view message);

// Creates and builds the window and queues the About event start-up shows.
// Returns nullptr and sets `error` when the window cannot be made.
std::unique_ptr<TkWindow> start_shader_gui(std::string& error);

// The whole program: window, loop, and an exit status for main(). Ignores
// SIGXFSZ, so that a file-size limit fails a write with a message instead of
// killing the program. Quitting never waits for a worker stuck in a slow
// file system.
int run_shader_gui();

}  // namespace velmora::gui

#endif  // VELMORA_GUI_SHADERGUI_H_

// What every part of the window shares: the element keys (each also the
// event its element raises), the Tcl variables, the fonts, the theme and the
// fixed texts. Knows nothing of any feature.
#ifndef VELMORA_GUI_WINDOWCONSTANTS_H_
#define VELMORA_GUI_WINDOWCONSTANTS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::gui {

inline constexpr std::string_view app_name = "Velmora";

// Element keys; each is also the event its element raises. The strings stay
// as they are, and the names are the code's: the two lists are "available"
// ("-INBOX-") and "selected" ("-OUTBOX-"), and a button's key is named for
// what it does ("-MOVE2RIGHT-" adds, "-CLEAR-" removes all, "-GO-" and
// "-BATCH-GO-" generate). These constants are the one table between the two.
inline constexpr std::string_view key_folder = "-FOLDER-";
inline constexpr std::string_view key_browse = "-BROWSE-";
inline constexpr std::string_view key_available = "-INBOX-";
inline constexpr std::string_view key_available_caption = "-INBOX-CAPTION-";
inline constexpr std::string_view key_sort = "-SORT-";
inline constexpr std::string_view key_preview_image = "-PREVIEW-IMAGE-";
inline constexpr std::string_view key_preview_caption = "-PREVIEW-CAPTION-";
inline constexpr std::string_view key_add = "-MOVE2RIGHT-";
inline constexpr std::string_view key_selected = "-OUTBOX-";
inline constexpr std::string_view key_remove = "-REMOVE-";
inline constexpr std::string_view key_remove_all = "-CLEAR-";
inline constexpr std::string_view key_shader = "-SHADER-";
inline constexpr std::string_view key_output = "-OUTPUT-";
inline constexpr std::string_view key_generate = "-GO-";
inline constexpr std::string_view key_reset = "-RESET-";
inline constexpr std::string_view key_help = "-HELP-";
inline constexpr std::string_view key_about = "-ABOUT-";
inline constexpr std::string_view key_quit = "Quit";
// Double-clicks carry the entry's index.
inline constexpr std::string_view key_available_double = "-INBOX-DOUBLE-";
inline constexpr std::string_view key_selected_double = "-OUTBOX-DOUBLE-";

// The Tcl variables behind the two text fields.
inline constexpr const char* folder_var = "::velmora::folder";
inline constexpr const char* shader_var = "::velmora::shader";
// The "Sort by name" check box.
inline constexpr const char* sort_var = "::velmora::sort_by_name";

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

// Shown below help_text, which stays as it is: what the window does beside
// its numbered steps.
inline constexpr std::string_view help_more_text =
    "More\n"
    "\n"
    "Batch\u2026 writes one shader per material of a texture pack, each found by the names of the\n"
    "     files arranged on the right, in this folder and the folders beside it.\n"
    "Undo and Redo: Ctrl+Z, and Ctrl+Y or Ctrl+Shift+Z, take back the folder, the lists and the name.\n"
    "Any case also lists images whose extensions are in capitals, such as .JPG.\n"
    "The preview shows the image last clicked or reached with the arrow keys, in either list.\n"
    "Drop a folder on the window to list it, or images of one folder to list it and add them.\n"
    "Open\u2026 (Ctrl+O) reads a preset back: its folder, its images in order and its name return;\n"
    "     change what you like and Generate writes a new preset. Dropping a .cbr opens it too.\n"
    "Textures moved? The images not found are shown in red; Find them\u2026 picks where they are now.";

// What Help shows: help_text, then help_more_text.
inline std::string_view help_shown_text() {
  static const std::string text = std::string(help_text) + "\n\n" + std::string(help_more_text);
  return text;
}

// About names the system it runs on (platform::about_system()) between
// these two.
inline constexpr std::string_view about_text_start =
    "\n"
    "Velmora is a tool that provides an alternative way to import image files (textures) into "
    "Carrara 8.5 on ";
inline constexpr std::string_view about_text_end =
    ". It creates a shader with its channels set to "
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
inline constexpr PopupSettings help_popup = {"Help", help_text, 100, 50'000};  // + help_more_text
// Failures stay until the user closes them.
inline constexpr PopupSettings error_popup = {"Velmora", "", 80, 0};

// Drops.
inline constexpr std::string_view key_drop = "-DROP-";

// Browse.
// The portal answered; handled as its answer says.
inline constexpr std::string_view key_portal_answered = "-PORTAL-ANSWERED-";
inline constexpr std::string_view key_recent_checked = "-RECENT-CHECKED-";
inline constexpr std::string_view key_chooser_start_found = "-CHOOSER-START-FOUND-";
inline constexpr std::string_view key_drop_looked_at = "-DROP-LOOKED-AT-";

// The folder event and the available list.
// Internal events; each carries the listing's generation as its index.
inline constexpr std::string_view key_listed = "-LISTED-";
inline constexpr std::string_view key_listing_tick = "-LISTING-TICK-";
inline constexpr std::string_view key_fill = "-FILL-";
inline constexpr std::string_view available_caption = "Available Images";

// The keyboard.
// A printable key in a list; the index says which (0 available, 1 selected).
inline constexpr std::string_view key_typed = "-TYPED-";

// The notes.
// In the button row, between Reset and Help: "Saved as ..." in Done.
inline constexpr std::string_view key_saved_note = "-SAVED-NOTE-";
// Beside "Selected Images (max 11)": how many an Add left out.
inline constexpr std::string_view key_cap_note = "-CAP-NOTE-";
// Beside "Shader name": why Generate did nothing.
inline constexpr std::string_view key_name_hint = "-NAME-HINT-";
inline constexpr std::string_view name_hint = "Type a shader name first";
// There too, after a preset whose name starts with ".".
inline constexpr std::string_view hidden_note =
    "Saved, but file managers hide it: its name starts with \".\"";

// The preview.
// A list entry to preview: index says which list (0 available, 1 selected),
// target which entry.
inline constexpr std::string_view key_preview = "-PREVIEW-";
// A decode ended; index is the request it answers.
inline constexpr std::string_view key_previewed = "-PREVIEWED-";
inline constexpr std::string_view preview_hint = "Click an image to preview it";
inline constexpr std::string_view preview_loading = "Loading\u2026";
inline constexpr std::string_view key_preview_area = "-PREVIEW-AREA-";

// Arranging the selected list.
inline constexpr std::string_view key_move_up = "-MOVE-UP-";
inline constexpr std::string_view key_move_down = "-MOVE-DOWN-";
// A drag ended: index is where the entry was, target where it goes.
inline constexpr std::string_view key_selected_drag = "-OUTBOX-DRAG-";

// The slot column.
inline constexpr std::string_view key_slots = "-SLOTS-";
// Two points under the lists' own, white on the window's blue (4.6:1).
inline constexpr std::string_view slot_font = "Verdana 12";

// What Velmora remembers: the Recent menu beside Browse (a pick carries the
// folder's index), the output folder's buttons, the pop-up of a missing
// output folder, and Show after Done (key_shown: its worker ended).
inline constexpr std::string_view key_recent = "-RECENT-";
inline constexpr std::string_view key_recent_pick = "-RECENT-PICK-";
inline constexpr std::string_view key_output_change = "-OUTPUT-CHANGE-";
inline constexpr std::string_view key_output_default = "-OUTPUT-DEFAULT-";
inline constexpr std::string_view key_output_chosen = "-OUTPUT-CHOSEN-";
inline constexpr std::string_view key_create_output = "-CREATE-OUTPUT-";
inline constexpr std::string_view key_choose_output = "-CHOOSE-OUTPUT-";
inline constexpr std::string_view key_show = "-SHOW-";
// Generate's worker ended, and its button's look after about 150 ms of
// writing (both carry the Generate they belong to); the output folder was
// made (carrying 1 when the batch asked for it, else 0).
inline constexpr std::string_view key_generated = "-GENERATED-";
inline constexpr std::string_view key_saving = "-SAVING-";
inline constexpr std::string_view key_output_made = "-OUTPUT-MADE-";
inline constexpr std::string_view label_saving = "Saving\u2026";
inline constexpr std::string_view key_shown = "-SHOWN-";
inline constexpr std::string_view label_recent = "Recent";
inline constexpr std::string_view label_change = "Change\u2026";
inline constexpr std::string_view label_use_default = "Use Carrara's folder";
inline constexpr std::string_view label_create_it = "Create it";
inline constexpr std::string_view label_choose = "Choose\u2026";
inline constexpr std::string_view label_show = "Show";

// Batch: one preset per material of a pack, from the arrangement of one.
inline constexpr std::string_view key_batch = "-BATCH-";
// The batch window's own events. Reading and writing ends and ticks carry
// their run's generation; a toggle carries the material's row (-1: the row
// with the focus).
inline constexpr std::string_view key_batch_scope = "-BATCH-SCOPE-";
inline constexpr std::string_view key_batch_read = "-BATCH-READ-";
inline constexpr std::string_view key_batch_tick = "-BATCH-TICK-";
inline constexpr std::string_view key_batch_toggle = "-BATCH-TOGGLE-";
inline constexpr std::string_view key_batch_pick = "-BATCH-PICK-";
inline constexpr std::string_view key_batch_rename = "-BATCH-RENAME-";
inline constexpr std::string_view key_batch_edit_done = "-BATCH-EDIT-DONE-";
inline constexpr std::string_view key_batch_check_all = "-BATCH-ALL-";
inline constexpr std::string_view key_batch_check_none = "-BATCH-NONE-";
inline constexpr std::string_view key_batch_generate = "-BATCH-GO-";
inline constexpr std::string_view key_batch_written = "-BATCH-WRITTEN-";
inline constexpr std::string_view key_batch_cancel = "-BATCH-CANCEL-";
inline constexpr std::string_view key_batch_close = "-BATCH-CLOSE-";
inline constexpr std::string_view key_batch_show = "-BATCH-SHOW-";
inline constexpr std::string_view key_batch_create_output = "-BATCH-CREATE-OUTPUT-";
inline constexpr std::string_view key_batch_choose_output = "-BATCH-CHOOSE-OUTPUT-";
// "Show N incomplete" switched; the next slice of rows to show or redraw.
inline constexpr std::string_view key_batch_incomplete = "-BATCH-INCOMPLETE-";
inline constexpr std::string_view key_batch_more = "-BATCH-MORE-";
// Elements of the batch window that tests and handlers reach by key.
inline constexpr std::string_view key_batch_window = "-BATCH-WINDOW-";
inline constexpr std::string_view key_batch_list = "-BATCH-LIST-";
inline constexpr std::string_view key_batch_caption = "-BATCH-CAPTION-";
inline constexpr std::string_view key_batch_name = "-BATCH-NAME-";
inline constexpr std::string_view key_batch_name_problem = "-BATCH-NAME-PROBLEM-";
inline constexpr std::string_view key_batch_progress = "-BATCH-PROGRESS-";
inline constexpr std::string_view key_batch_progress_text = "-BATCH-PROGRESS-TEXT-";
inline constexpr std::string_view key_batch_summary = "-BATCH-SUMMARY-";
inline constexpr const char* batch_scope_var = "::velmora::batch_scope";
inline constexpr const char* batch_name_var = "::velmora::batch_name";
inline constexpr const char* batch_incomplete_var = "::velmora::batch_incomplete";
inline constexpr std::string_view label_batch = "Batch\u2026";
inline constexpr std::string_view batch_title = "Batch";
inline constexpr std::string_view label_this_folder = "This folder";
inline constexpr std::string_view label_beside = "This folder and the folders beside it";
inline constexpr std::string_view label_check_all = "Check all";
inline constexpr std::string_view label_check_none = "Check none";
inline constexpr std::string_view label_close = "Close";
inline constexpr std::string_view label_cancel = "Cancel";
// Undo and Redo. A field the keyboard focus left carries which (0 the
// folder field, 1 the name field).
inline constexpr std::string_view key_undo = "-UNDO-";
inline constexpr std::string_view key_redo = "-REDO-";
inline constexpr std::string_view key_field_left = "-FIELD-LEFT-";
// Beside "Selected Images (max 11)": what a folder event emptied, with Undo.
inline constexpr std::string_view key_cleared_note = "-CLEARED-NOTE-";
inline constexpr std::string_view key_cleared_undo = "-CLEARED-UNDO-";
inline constexpr std::string_view label_undo = "Undo";

// Open…: a preset read back for a variant (Ctrl+O, Cmd+O on a Mac, or a
// dropped .cbr); its worker's end; the note over "Selected Images" with
// Find them…, the folder chosen for it and the worker that looks there.
inline constexpr std::string_view key_open = "-OPEN-";
inline constexpr std::string_view key_opened = "-OPENED-";
inline constexpr std::string_view key_open_answered = "-OPEN-ANSWERED-";
inline constexpr std::string_view key_open_note = "-OPEN-NOTE-";
inline constexpr std::string_view key_find_them = "-FIND-THEM-";
inline constexpr std::string_view key_find_chosen = "-FIND-CHOSEN-";
inline constexpr std::string_view key_found = "-FOUND-";
inline constexpr std::string_view label_open = "Open\u2026";
inline constexpr std::string_view label_find_them = "Find them\u2026";

// "Any case": names whose extension passes only in lower case are listed too.
inline constexpr std::string_view key_any_case = "-ANY-CASE-";

// What is remembered is saved as it changes (keptSettings.h); the system's
// end of the session ends the program as Quit does.
inline constexpr std::string_view key_settings_tick = "-SETTINGS-TICK-";
inline constexpr std::string_view key_session_end = "-SESSION-END-";
inline constexpr const char* any_case_var = "::velmora::any_case";

}  // namespace velmora::gui

#endif  // VELMORA_GUI_WINDOWCONSTANTS_H_

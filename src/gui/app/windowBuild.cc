/*
 * Builds the main window in one fixed order: look, title and icon, then each feature's rows on the
 * root grid, then the field variables, key bindings and feature commands that act on those
 * widgets. Scaling is fitted while the window is still unmapped. Drops are enabled only after the
 * window is mapped and idle tasks have run. The window size is kept last.
 */
#include "gui/app/windowBuild.h"

#include <string_view>
#include <utility>
#include <vector>

#include "gui/app/appIcon.h"
#include "gui/folder/availableList.h"
#include "gui/batch/batchWindow.h"
#include "gui/folder/dropTarget.h"
#include "gui/folder/folderChooser.h"
#include "gui/output/generate.h"
#include "gui/common/keyboard.h"
#include "gui/common/keymap.h"
#include "gui/common/listBoxes.h"
#include "gui/app/listsPane.h"
#include "gui/common/notes.h"
#include "gui/common/outputFolder.h"
#include "gui/arrange/previewPane.h"
#include "gui/common/screenFit.h"
#include "gui/arrange/selectedList.h"
#include "gui/undo/undo.h"
#include "gui/common/widgets.h"
#include "gui/common/windowLook.h"
#include "gui/open/openPreset.h"

namespace velmora::gui {
namespace {

// The application menu's About, Help and Quit items on a Mac.
void bind_application_menu(TkWindow& window) {
  // Outside Aqua the ::tk::mac commands are never defined.
  if (!is_aqua(window)) return;
  for (const auto& [command, key] :
       {std::pair{"::tk::mac::standardAboutPanel", key_about},
        std::pair{"::tk::mac::ShowHelp", key_help}, std::pair{"::tk::mac::Quit", key_quit}}) {
    // key is copied into each command so it keeps its own key after the loop. window is held by
    // reference, so it must outlive these commands.
    window.define_command(command, [&window, key = key](const std::vector<Obj>&) {
      window.raise(key);
      return Obj();
    });
  }
}

}  // namespace

void build_window(TkWindow& window) {
  set_look(window);
  window.call({"wm", "title", ".", app_name});
  window.call({"wm", "resizable", ".", "1", "1"});
  set_app_icon(window);
  window.call({"label", ".heading", "-text", app_name, "-font", heading_font});
  grid_cell(window, ".heading", 0, 0, "w");
  build_folder_rows(window, 1);
  for (const char* sep : {".sep1", ".sep2"}) {
    window.call({"frame", sep, "-height", "2", "-borderwidth", "1", "-relief", "sunken"});
  }
  // Grid rows are fixed numbers: folder rows from 1, separators at 3 and 5 around the lists pane
  // at 4, shader rows from 6, output at 8, buttons at 9.
  grid_cell(window, ".sep1", 3, 0, "ew");
  build_lists_pane(window, 4);
  grid_cell(window, ".sep2", 5, 0, "ew");
  build_shader_rows(window, 6);
  build_output_row(window, 8);
  build_button_row(window, 9);
  // Only column 0 and row 4 have weight, so a resize widens everything but grows only the lists
  // pane in height.
  window.call({"grid", "columnconfigure", ".", "0", "-weight", "1"});
  window.call({"grid", "rowconfigure", ".", "4", "-weight", "1"});

  window.set_field_variables(folder_var, shader_var);
  window.set_var(folder_var, Obj(""));
  window.set_var(shader_var, Obj(""));
  window.raise_on_write(folder_var, key_folder);
  bind_keys(window, main_window_scopes);
  bind_application_menu(window);

  build_preview(window, ".lists.edit");
  build_notes(window);
  build_undo(window);
  build_open(window);
  define_list_commands(window);
  define_keyboard_commands(window);
  prepare_batch(window);
  bind_available_list(window);
  bind_selected_list(window);
  // Sort by name and any-case both start off.
  window.set_var(sort_var, Obj::integer(0));
  window.set_var(any_case_var, Obj::integer(0));

  // Before it is shown: each try lays the window out anew.
  fit_scaling(window, [&window] {
    fit_lists_pane(window);
    reserve_done_room(window);
  });
  // Mapping and then flushing idle tasks gives the toplevel the X window that enable_drops needs.
  window.call({"wm", "deiconify", "."});
  window.call({"update", "idletasks"});
  enable_drops(window);  // tkdnd marks the toplevel's X window, which exists once mapped
  keep_window_size(window);
}

}  // namespace velmora::gui

/*
 * Holds the output folder in use and the output line that names it: the chosen folder in
 * LoopState::remembered, or the default from output_directory when none is chosen.
 * use_output_folder stores a choice and updates the line and its "default" button together.
 * missing_folder_message builds the text and buttons for a missing folder.
 * make_output_folder_later creates the folder on a worker and records who waits for it in a
 * MakeOutput. on_output_made then collects that result on the loop thread once the job has
 * finished, and clears it from the state.
 */
#include "gui/common/outputFolder.h"

#include <cerrno>
#include <memory>

#include "gui/common/widgets.h"
#include "platform/desktop.h"
#include "platform/system.h"
#include "shader/displayText.h"
#include "shader/shaderTemplates.h"
#include "shader/shaderWriter.h"
#include "text/pathText.h"

namespace velmora::gui {

std::string output_line_text(const std::string& chosen_folder) {
  // The tray is where Carrara shows its own folder; another folder is only a folder.
  if (!chosen_folder.empty()) return "Output path: " + display_text(platform::shown_path(chosen_folder));
  // With no chosen folder the line names output_folder("mac") plus the tray path, whatever the
  // folder in use.
  return "Output path: " + std::string(output_folder("mac")) +
         "   --> Browser tray->Shaders->My Shaders";
}

void build_output_row(TkWindow& window, int row) {
  // Made before the line it holds, so that the line stacks above it.
  window.call({"frame", ".outputrow"});
  window.add_element(key_output, ".output");
  window.call({"label", ".output", "-text", output_line_text(), "-font", output_font});
  make_button(window, key_output_change, ".outputrow.change", label_change);
  make_button(window, key_output_default, ".outputrow.default", label_use_default);
  // As small as the line itself, so that the window keeps its height.
  for (const char* button : {".outputrow.change", ".outputrow.default"}) {
    window.call({button, "configure", "-font", output_font, "-pady", "0", "-borderwidth", "1"});
  }
  window.call({"grid", ".output", "-in", ".outputrow", "-row", "0", "-column", "0", "-sticky",
               "w"});
  window.call({"grid", ".outputrow.change", "-row", "0", "-column", "1", "-padx", "6"});
  window.call({"grid", ".outputrow.default", "-row", "0", "-column", "2"});
  // grid remove keeps the button's grid options, so a later plain "grid" of it puts it back in row
  // 0, column 2.
  window.call({"grid", "remove", ".outputrow.default"});  // shown once a folder is chosen
  // The extra width goes to the label's column, so the buttons stay at the right end.
  window.call({"grid", "columnconfigure", ".outputrow", "0", "-weight", "1"});
  grid_cell(window, ".outputrow", row, 0, "ew");
}

std::string output_folder_in_use(const LoopState& state) {
  // An empty output_folder means that no folder was chosen.
  return state.remembered.output_folder.empty() ? output_directory()
                                                : state.remembered.output_folder;
}

void use_output_folder(TkWindow& window, LoopState& state, const std::string& folder) {
  // Stored without its trailing separator, so later comparisons and the line see one form; ""
  // stays "".
  const std::string absolute = text::without_trailing_separator(folder);
  state.remembered.output_folder = absolute;
  window.call({window.path(key_output), "configure", "-text", output_line_text(absolute)});
  const std::string& button = window.path(key_output_default);
  // With no chosen folder there is nothing to go back from, so the default button is hidden.
  if (absolute.empty()) {
    window.call({"grid", "remove", button});
  } else {
    window.call({"grid", button});
  }
}

MissingFolder missing_folder_message(const LoopState& state, bool for_batch, bool offer_ways,
                                     const std::string& writer_error) {
  // Right after a folder was made or chosen, only the writer's own error is said, with no buttons.
  if (!offer_ways) return {writer_error, {}};
  // Creating is offered only for the default folder: a chosen folder that is gone is left to be
  // chosen anew.
  const bool can_create = state.remembered.output_folder.empty();
  MissingFolder missing;
  missing.text =
      "The output folder " +
      quoted_display_text(
          platform::shown_path(text::without_trailing_separator(output_folder_in_use(state)))) +
      " does not exist. ";
  const std::string what = for_batch ? "writes the presets" : "saves the shader";
  if (can_create) {
    missing.text += std::string(label_create_it) + " makes it and " + what + " in it; ";
    missing.ways.push_back({std::string(label_create_it),
                            std::string(for_batch ? key_batch_create_output : key_create_output)});
  }
  // For Generate the text reads "... makes it and saves the shader in it; ... saves the shader in
  // another folder." The batch text ends in "writes them in another folder".
  missing.text += std::string(label_choose) + " " + (for_batch ? "writes them" : what) +
                  " in another folder.";
  missing.ways.push_back(
      {std::string(label_choose), std::string(for_batch ? key_batch_choose_output : key_choose_output)});
  return missing;
}

// The making of the output folder and what it found.
struct MakeOutput {
  // The worker writes `problem`, and the loop thread reads it only after the job has finished; the
  // two flags are set only on the loop thread.
  std::shared_ptr<BackgroundJob> job;
  std::string problem;
  bool for_generate = false, for_batch = false;  // who waits for it
};

namespace {

std::string make_output_folder(const std::string& folder) {
  const platform::FolderResult made = platform::make_folders(folder);
  // An empty result means the folder now exists.
  if (made.error == 0) return "";
  std::string why = platform::error_text(made.error);
  // made.part is the piece of the path that stopped the making, which the message names in place
  // of the general error text.
  if (made.error == ENOTDIR) why = quoted_display_text(platform::shown_path(made.part)) + " is not a folder";
  if (made.error == ELOOP) {
    // A link to a drive taken out, or one that someone else put there.
    why = quoted_display_text(platform::shown_path(made.part)) +
          (platform::is_folder(made.part) ? " is a link that someone else owns"
                                          : " is a link to a folder that is not there");
  }
  // For example: The output folder "X" could not be created: "X/a" is not a folder. Nothing was
  // written.
  return "The output folder " + quoted_display_text(platform::shown_path(folder)) + " could not be created: " + why +
         ". Nothing was written.";
}

}  // namespace

void make_output_folder_later(TkWindow& window, LoopState& state, bool for_batch) {
  // One making at a time: a second asker only marks itself as waiting, and its result comes with
  // the same key_output_made.
  if (auto making = state.makingOutput) {
    (for_batch ? making->for_batch : making->for_generate) = true;
    return;
  }
  auto make = std::make_shared<MakeOutput>();
  (for_batch ? make->for_batch : make->for_generate) = true;
  make->job = window.run_in_background(
      [make, folder = text::without_trailing_separator(output_folder_in_use(state))](
          const std::atomic<bool>&) {
        make->problem = make_output_folder(folder);
      },
      key_output_made);
  state.makingOutput = make;
}

std::optional<OutputMade> on_output_made(LoopState& state) {
  auto make = state.makingOutput;
  // A zero-length wait only polls, giving nullopt while the job still runs or when no making was
  // asked for.
  if (!make || !make->job->wait_for(std::chrono::milliseconds(0))) return std::nullopt;
  // Cleared before returning, so the next request starts a fresh making.
  state.makingOutput.reset();
  return OutputMade{make->problem, make->for_generate, make->for_batch};
}

}  // namespace velmora::gui

/*
 * Generate, Reset and Show, with the shader-name and button rows they live in. on_generate takes
 * the name, the selected images, the listed folder and the time as copies and hands them to a
 * worker, which writes the preset through create_shader_in; the shared GenerateWrite it fills sits
 * in state.generating until on_generated takes it. Each write gets a new generation number,
 * carried by both key_generated and the delayed key_saving event, so an event whose number no
 * longer matches the pending write does nothing. Success enters the Done state; failure puts the
 * Generate button back as it was.
 */
#include "gui/output/generate.h"

#include <algorithm>
#include <ctime>
#include <memory>

#include "gui/common/doneState.h"
#include "gui/common/listBoxes.h"
#include "gui/common/popups.h"
#include "gui/common/presetWrite.h"
#include "gui/common/showFile.h"
#include "gui/common/widgets.h"
#include "platform/outputFile.h"
#include "platform/system.h"
#include "shader/shaderTemplates.h"
#include "shader/shaderWriter.h"
#include "text/pathText.h"

namespace velmora::gui {

// Generate's worker and what it wrote.
struct GenerateWrite {
  std::shared_ptr<BackgroundJob> job;
  // Copied from state.generateGeneration, which on_generate raises by one for each write;
  // on_generated and on_saving compare it with their event's number.
  int generation = 0;
  bool offer_ways = true;
  ShaderResult result;
  // Handed to finish_or_remove_temp through an aliasing shared_ptr, so the temporary file's record
  // keeps the whole GenerateWrite alive.
  PendingTempFile pending;
};

namespace {

// Long enough that a fast disk shows no flicker, short enough to be seen.
constexpr long saving_after_ms = 150;

// Used only when a write fails: Done is not entered, so the button must read Generate again and
// take clicks, undoing what on_saving set.
void show_generate_button(TkWindow& window) {
  window.call(
      {window.path(key_generate), "configure", "-text", label_generate, "-state", "normal"});
}

}  // namespace

// The label takes grid row `row` and the entry, bound to shader_var, takes `row + 1`.
void build_shader_rows(TkWindow& window, int row) {
  window.call({"label", ".shaderlabel", "-text", "Shader name"});
  grid_cell(window, ".shaderlabel", row, 0, "w");
  window.add_element(key_shader, ".shader");
  window.call({"entry", ".shader", "-width", "62", "-textvariable", shader_var});
  grid_cell(window, ".shader", row + 1, 0, "ew");
}

void build_button_row(TkWindow& window, int row) {
  window.call({"frame", ".buttons"});
  make_button(window, key_generate, ".buttons.go", label_generate);
  // As wide as its longer label, in characters, at any scaling: Done moves
  // nothing beside it.
  window.call(
      {".buttons.go", "configure", "-width",
       Obj::integer(static_cast<long>(std::max(label_generate.size(), label_done.size())))});
  make_button(window, key_batch, ".buttons.batch", label_batch);
  window.call({".buttons.batch", "configure", "-state", "disabled"});  // until an image is chosen
  make_button(window, key_open, ".buttons.open", label_open);
  make_button(window, key_reset, ".buttons.reset", "Reset");
  make_button(window, key_show, ".buttons.show", label_show);
  window.call({"frame", ".buttons.spacer"});
  make_button(window, key_help, ".buttons.help", "Help");
  make_button(window, key_about, ".buttons.about", "About");
  make_button(window, key_quit, ".buttons.quit", "Quit");
  // Columns run 0 to 8 in this order, so the spacer is column 5, the one given weight below: it
  // takes all spare width and pushes Help, About and Quit to the right.
  window.call({"grid", ".buttons.go", ".buttons.batch", ".buttons.open", ".buttons.reset",
               ".buttons.show", ".buttons.spacer", ".buttons.help", ".buttons.about",
               ".buttons.quit", "-padx", "3", "-sticky", "ew"});
  // grid remove keeps the button's grid options, so a later plain grid puts Show back in column 4.
  window.call({"grid", "remove", ".buttons.show"});  // until Done
  window.call({"grid", "columnconfigure", ".buttons", "5", "-weight", "1"});
  grid_cell(window, ".buttons", row, 0, "ew", {"-pady", "8"});
}

Generated on_generate(TkWindow& window, LoopState& state, const WindowEvent& event,
                      const std::string& output_dir, bool offer_ways) {
  using Outcome = Generated::Outcome;
  // An empty name is answered before the Done and busy checks, and no worker is started for it.
  if (event.shader.empty()) return {Outcome::no_name, "", "", "", offer_ways};
  // Return in the name field raises "-GO-" even while the button is disabled.
  if (is_done(state) || state.generating) return {};
  auto write = std::make_shared<GenerateWrite>();
  write->generation = ++state.generateGeneration;
  write->offer_ways = offer_ways;
  // The names come from the folder that was listed, even after the field was
  // emptied; "/" + name would point nowhere. Nothing listed, nothing selected.
  write->job = window.run_in_background(
      [write, dir = output_dir, shader = event.shader, images = state.selected,
       folder = state.listedFolder, when = std::time(nullptr)](const std::atomic<bool>&) {
        // Never stopped halfway: Quit waits for a whole preset or none.
        write->result = create_shader_in(dir, shader, images, folder, when, &write->pending);
      },
      key_generated, write->generation);
  finish_or_remove_temp(*write->job, std::shared_ptr<PendingTempFile>(write, &write->pending));
  state.generating = write;
  // If the worker finishes within 150 ms, state.generating is already reset when key_saving
  // arrives, so on_saving does nothing and the Saving label never shows.
  window.call({"after", Obj::integer(saving_after_ms),
               window.event_command(key_saving, write->generation)});
  return {};
}

// Polls the worker with a zero wait. A stale generation, a job still running, or no pending write
// gives nullopt and leaves everything as it is.
std::optional<Generated> on_generated(TkWindow& window, LoopState& state, int generation) {
  using Outcome = Generated::Outcome;
  auto write = state.generating;
  if (!write || write->generation != generation ||
      !write->job->wait_for(std::chrono::milliseconds(0))) {
    return std::nullopt;
  }
  // Cleared before the result is looked at, so disk_work_pending turns false and a new Generate is
  // accepted whatever the outcome.
  state.generating.reset();
  const ShaderResult& result = write->result;
  if (!result.ok()) {
    show_generate_button(window);
    // A missing output folder gets its own outcome; any other error is failed. Both carry the
    // writer's message.
    return Generated{result.folder_missing ? Outcome::folder_missing : Outcome::failed, "",
                     result.error, "", write->offer_ways};
  }
  enter_done(window, state, result.path);
  return Generated{Outcome::written, text::last_part(result.path), "",
                   result.warning, write->offer_ways};
}

void on_saving(TkWindow& window, LoopState& state, int generation) {
  auto write = state.generating;
  if (!write || write->generation != generation) return;
  window.call(
      {window.path(key_generate), "configure", "-text", label_saving, "-state", "disabled"});
}

// Also counts state.makingOutput, so the making of an output folder keeps the program from
// treating disk work as finished.
bool disk_work_pending(const LoopState& state) {
  return state.generating != nullptr || state.makingOutput != nullptr;
}

// Only acts in Done and returns false otherwise. It empties the selected list and the name, but
// leaves the folder field alone.
bool on_reset(TkWindow& window, LoopState& state) {
  if (!is_done(state)) return false;
  leave_done(window, state);
  state.selected.clear();
  show_list(window, key_selected, state.selected);
  window.set_var(shader_var, Obj(""));
  return true;
}

// Does nothing until a preset has been written.
void on_show(TkWindow& window, LoopState& state) {
  if (!state.written.empty()) show_file_later(window, state, state.written);
}

}  // namespace velmora::gui

// The batch window's workers, in the real window: writing cancelled, failing
// in the middle, into a missing or a chosen folder; reading stopped.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "gui/batch/batchTestFixture.h"
#include "gui/common/outputFolder.h"

namespace velmora::gui {
namespace {

// Counts each call of the slow sync hook.
std::atomic<int> slow_syncs{0};
// A sync hook that always succeeds but first waits 40 ms. Each preset then takes long enough for a
// test to act while the batch is still writing. TearDown puts the hook back to nullptr.
int slow_sync(const std::string&) {
  ++slow_syncs;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  return 0;
}

// Forty folders, M0 to M39, each with a colour JPEG and a normal PNG. The slowed batch lets Cancel
// land after some presets but before all forty.
TEST_F(Batch, CancelLeavesOnlyWholePresets) {
  const std::string pack = images_ / "C";
  Names names;
  for (int i = 0; i < 40; ++i) {
    const std::string m = "M" + std::to_string(i);
    make_files(pack + "/" + m, {m + "_c.jpg", m + "_n.png"});
  }
  list_folder(pack + "/M0");
  arrange({"M0_c.jpg", "M0_n.png"});
  open_batch();
  set_sync_fault_for_testing(slow_sync);
  invoke(key_batch_generate);
  // whole_presets skips hidden temporary files, so this waits for three published presets and then
  // cancels in the middle of the run.
  ASSERT_TRUE(pump_until([&] { return whole_presets(home_.output()) >= 3; }));
  // The progress caption counts against all 40 materials, not only those written so far.
  EXPECT_NE(get(key_batch_progress_text, "-text").find(" of 40"), std::string::npos);
  invoke(key_batch_cancel);
  ASSERT_TRUE(pump_until([&] { return !get(key_batch_summary, "-text").empty(); }));
  // presets_by_name strips the time stamp, so the keys are folder names such as "M7".
  const auto written = presets_by_name();
  EXPECT_LT(written.size(), 40u);
  // The count in the summary must equal the presets actually on disk.
  EXPECT_NE(get(key_batch_summary, "-text").find("Cancelled: " + std::to_string(written.size()) + " of 40"),
            std::string::npos);
  for (const auto& [name, text] : written) {
    // Every preset left on disk matches byte for byte, so none was cut short by the cancel.
    EXPECT_EQ(text, expected_preset(pack + "/" + name, {name + "_c.jpg", name + "_n.png"}));
  }
  // A leftover hidden temporary file would start with '.', so every name starting with 'M' shows
  // that none was left behind.
  for (const std::string& f : testing::list_dir(home_.output())) EXPECT_EQ(f[0], 'M') << f;
}

// The folders are A1, A2, the long B one and C1. Only the B folder's preset outgrows the file size
// limit, and C1 comes after it.
TEST_F(Batch, AFailureStopsTheBatchAndSaysWhatWasWritten) {
  const std::string pack = images_ / "F";
  make_files(pack + "/A1", {"A1_c.jpg"});
  make_files(pack + "/A2", {"A2_c.jpg"});
  // A longer folder name makes a larger preset, past the limit set below.
  const std::string long_name = "B" + std::string(120, 'x');
  make_files(pack + "/" + long_name, {long_name + "_c.jpg"});
  make_files(pack + "/C1", {"C1_c.jpg"});
  list_folder(pack + "/A1");
  arrange({"A1_c.jpg"});
  open_batch();
  // A1's preset size is the base for the limit. A2's folder name is as long, so its preset fits
  // too. The 120-character folder path pushes the B preset past small + 40 bytes.
  const std::size_t small = expected_preset(pack + "/A1", {"A1_c.jpg"}).size();
  platform::prepare_process();  // a limit fails the write instead of killing
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // RLIMIT_FSIZE caps the size of any file this process writes. The hard limit is kept as it was.
  rlimit limit{small + 40, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  invoke(key_batch_generate);
  const bool ended = pump_until([&] { return !get(key_batch_summary, "-text").empty(); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(ended);
  const std::string summary = get(key_batch_summary, "-text");
  EXPECT_NE(summary.find("The batch stopped at \"" + long_name + "\": The shader file would be larger"),
            std::string::npos) << summary;
  // The list of written presets starts with A1's file name, followed by its stamp.
  EXPECT_NE(summary.find("Written before it (2): A1-"), std::string::npos) << summary;
  EXPECT_NE(popup_text("Velmora").find("The batch stopped at"), std::string::npos);
  const auto written = presets_by_name();
  ASSERT_EQ(written.size(), 2u);  // no partial file, nothing after it
  for (const char* m : {"A1", "A2"}) {
    EXPECT_EQ(written.at(m), expected_preset(pack + "/" + m, {std::string(m) + "_c.jpg"}));
  }
}

// The output folder is removed after the window is open. Generate must ask about it before writing
// any preset.
TEST_F(Batch, AMissingOutputFolderIsSaidBeforeAnythingIsWritten) {
  const std::string pack = images_ / "O";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  // The folder is removed only after open_batch, so the batch window opens while it still exists
  // and finds it gone only when Generate is pressed.
  fs::remove_all(testing::fs_path(home_.output()));
  generate_batch();
  EXPECT_NE(popup_text("Velmora").find("does not exist. Create it"), std::string::npos);
  std::string popup;
  for (const auto& [path, title] : toplevels()) {
    if (title == "Velmora") popup = path;
  }
  ASSERT_FALSE(popup.empty());
  // The popup's first button offers to create the folder and the second to choose another.
  EXPECT_EQ(w().call({popup + ".actions.b0", "cget", "-text"}).str(), "Create it");
  EXPECT_EQ(w().call({popup + ".actions.b1", "cget", "-text"}).str(), "Choose\u2026");
  // Asking alone creates nothing.
  EXPECT_FALSE(fs::exists(testing::fs_path(home_.output())));
  // Pressing "Create it" makes the folder, and the batch goes on to write both presets.
  w().call({popup + ".actions.b0", "invoke"});
  pump();
  ASSERT_TRUE(pump_until([&] { return whole_presets(home_.output()) == 2; }));
  // The result of this wait is not checked; the EXPECT that follows reports a summary that never
  // came.
  pump_until([&] { return get(key_batch_summary, "-text").find("Wrote") != std::string::npos; });
  EXPECT_NE(get(key_batch_summary, "-text").find("Wrote 2 presets"), std::string::npos);
}

// Create it pressed for Generate and, before the folder is made, for the
// batch too: the one making serves both, and neither is dropped.
TEST_F(Batch, CreateItForGenerateAndForTheBatchAtOnceWritesBoth) {
  const std::string pack = images_ / "Both";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  // A shader name gives the main window's Generate a preset of its own to write.
  set_shader("Main");
  open_batch();
  fs::remove_all(testing::fs_path(home_.output()));
  // Both reach the loop before the folder's making can end.
  w().raise(key_create_output);
  w().raise(key_batch_create_output);
  // Three presets: A and B from the batch, plus the one from the main window's Generate.
  ASSERT_TRUE(pump_until([&] { return whole_presets(home_.output()) == 3; }))
      << home_.presets().size() << " presets";
}

// Thirty folders, closed once by the Close button and once by Escape, each time writing into a
// fresh chosen folder.
TEST_F(Batch, PresetsGoIntoAChosenOutputFolderAndClosingStopsTheWritingAsCancelDoes) {
  const std::string pack = images_ / "Ch";
  for (int i = 0; i < 30; ++i) {
    const std::string m = "M" + std::to_string(i);
    make_files(pack + "/" + m, {m + "_c.jpg"});
  }
  list_folder(pack + "/M0");
  arrange({"M0_c.jpg"});
  const struct {
    const char* way;
    std::function<void()> close;
  } ways[] = {{"Close", [&] { invoke(key_batch_close); }},
              {"Escape", [&] {
                 w().call({"focus", "-force", tree()});
                 press("Escape");
               }}};
  for (const auto& way : ways) {
    // Escape needs real key presses, which not every display allows.
    if (std::string(way.way) == "Escape" && !can_press_keys()) continue;
    testing::TempDir chosen;
    use_output_folder(w(), state_, chosen.path());  // as "Change…" does once a folder is chosen
    open_batch();
    set_sync_fault_for_testing(slow_sync);
    invoke(key_batch_generate);
    // At least two presets are published in the chosen folder before the window is closed.
    ASSERT_TRUE(pump_until([&] { return whole_presets(chosen.path()) >= 2; }));
    way.close();
    // Right after closing, on_batch_close has withdrawn the window while the writer finishes, or
    // it is already destroyed.
    EXPECT_TRUE(w().call({"winfo", "exists", ".batch"}).str() == "0" ||
                w().call({"winfo", "ismapped", ".batch"}).str() == "0")
        << way.way;
    // The preset being written when the window closed is finished whole,
    // and what was written is said in the main window.
    ASSERT_TRUE(pump_until([&] { return state_.batch == nullptr; })) << way.way;
    // Once the state is gone, the toplevel is destroyed and not just hidden.
    EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "0");
    // The hook is reset so the checks and the next round are not slowed.
    set_sync_fault_for_testing(nullptr);
    const Names files = testing::list_dir(chosen.path());
    EXPECT_LT(files.size(), 30u);
    for (const std::string& f : files) {
      ASSERT_EQ(f[0], 'M') << "not a preset: " << f;
      // The file name up to its first '-' is the folder name, since the folders here have no '-'.
      const std::string m = f.substr(0, f.find('-'));
      EXPECT_EQ(read_file(chosen / f), expected_preset(pack + "/" + m, {m + "_c.jpg"}));
    }
    EXPECT_NE(popup_text("Velmora").find("Cancelled: " + std::to_string(files.size()) +
                                         " of 30 presets written to"),
              std::string::npos)
        << way.way << ": " << popup_text("Velmora");
    // Nothing was written to the default output folder.
    EXPECT_TRUE(home_.presets().empty());
    // The popups are destroyed so the next round's popup_text finds only its own.
    for (const auto& [path, title] : toplevels()) w().call({"destroy", path});
    pump();
  }
}

// 5,003 folders are three more than the 5,000 that reading stops after.
TEST_F(Batch, ReadingStopsAfterTheLimitAndClosingStopsIt) {
  // On a tmpfs where there is one: 5,000 folders take long to make on a disk.
  std::string pack = images_ / "Many";
  if (fs::is_directory("/dev/shm")) {
    // mkdtemp replaces the X's with a unique name and creates the folder.
    char tmpl[] = "/dev/shm/velmora-batch-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    pack = tmpl;
  }
  // The destructor removes the folders even when an ASSERT returns early. The error_code keeps
  // removal from throwing.
  struct Remove {
    std::string dir;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(testing::fs_path(dir), ec);
    }
  } remove_after{pack};
  for (int i = 0; i < 5003; ++i) fs::create_directories(testing::fs_path(pack + "/f" + std::to_string(i)));
  // Only f0 holds a map, so the rest are read but give no material.
  write_file(pack + "/f0/f0_c.jpg", "img");
  list_folder(pack + "/f0");
  arrange({"f0_c.jpg"});
  open_batch();
  EXPECT_NE(get(key_batch_caption, "-text").find("stopped after 5,000 folders"), std::string::npos)
      << get(key_batch_caption, "-text");
  EXPECT_NE(get(key_batch_caption, "-text").find("5,000 folders read"), std::string::npos);
  // Read again, and closed while it reads.
  w().call({".batch.scope.here", "invoke"});
  w().call({".batch.scope.beside", "invoke"});
  invoke(key_batch_close);
  EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "0");
  // Events from the cancelled reading run with no window left.
  pump();
}

}  // namespace
}  // namespace velmora::gui

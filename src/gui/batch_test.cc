// The batch window, in the real window under a real (virtual) display, with
// packs the tests build. Every preset written is compared byte for byte
// with one spliced from the hand-written fixtures.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

#include "gui/guiTestFixture.h"
#include "gui/outputFolder.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Fixtures are read from the directory named by VELMORA_SHADER_TESTDATA.
std::string fixture(const std::string& name) {
  return read_file(std::string(VELMORA_SHADER_TESTDATA) + "/" + name);
}

// The preset Generate writes for `files` of `folder`, spliced from the
// no-image and one-image fixtures; only .jpg and .png are used here.
std::string expected_preset(const std::string& folder, const Names& files) {
  const std::string none = fixture("no_images.cbr"), one = fixture("one_image.cbr");
  // header is where the no-image fixture's trailing part begins; the one-image fixture is taken to
  // hold its image block at that same offset.
  const std::size_t header = none.find("ampl 0.1\n");
  // The block's length is the size difference between the two fixtures.
  const std::string block = one.substr(header, one.size() - none.size());
  // One tag per image slot, so at most eleven files can be spliced.
  const char* tags[] = {"Shc0", "Alph", "Shc1", "Shc2", "Shc3", "Shc4",
                        "Shc5", "Shc6", "Shc7", "Shc8", "Shc9"};
  std::string text = none.substr(0, header);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string b = block;
    // The block is taken to start with its four-letter tag, which each copy swaps for its slot's
    // tag, so the first file gets Shc0 and the second Alph.
    b.replace(0, 4, tags[i]);
    // The fixture's image path "/F/a.jpg" is 8 characters and is replaced by the real folder and
    // file.
    b.replace(b.find("/F/a.jpg"), 8, folder + "/" + files[i]);
    // A ".png" suffix picks the PNG format and anything else JPEG; "Ffmt JPEG" is 9 characters.
    const bool png = files[i].size() > 4 && files[i].substr(files[i].size() - 4) == ".png";
    b.replace(b.find("Ffmt JPEG"), 9, png ? "Ffmt PNG" : "Ffmt JPEG");
    text += b;
  }
  // The no-image fixture's tail from header onward closes the preset.
  return text + none.substr(header);
}

class Batch : public Gui {
 protected:
  // Clears the slow-sync hook that some tests install, so the next test writes at full speed.
  void TearDown() override {
    set_sync_fault_for_testing(nullptr);
    Gui::TearDown();
  }
  // Puts the maps in `names` of the listed folder into the selected list,
  // in this order.
  void arrange(const Names& names) {
    // Each name is looked up by its display text in the inbox, selected and moved, so the selected
    // list ends in the given order and a name may be moved more than once.
    for (const std::string& name : names) {
      const Names listed = shown(key_inbox);
      auto at = std::find(listed.begin(), listed.end(), display_text(name));
      ASSERT_NE(at, listed.end()) << name;
      select(key_inbox, {static_cast<int>(at - listed.begin())});
      invoke(key_move);
    }
  }
  void list_folder(const std::string& folder) {
    set_folder(folder);
    // Waits until the listing has ended or the inbox shows files.
    ASSERT_TRUE(pump_until([&] { return state_.listing == nullptr || shown(key_inbox).size() > 0; }));
    pump();
  }
  // Reading counts as done once the window exists and the caption reports folders read and no
  // longer says "Reading".
  bool reading_done() {
    return w().call({"winfo", "exists", ".batch"}).str() == "1" &&
           get(key_batch_caption, "-text").find(" read") != std::string::npos &&
           get(key_batch_caption, "-text").find("Reading") == std::string::npos;
  }
  void open_batch() {
    invoke(key_batch);
    ASSERT_TRUE(pump_until([&] { return reading_done(); })) << get(key_batch_caption, "-text");
  }
  const std::string& tree() { return w().path(key_batch_list); }
  // Chooses where to look, as a click on the radio button does.
  void scope(const std::string& radio) {
    w().call({radio, "invoke"});
    pump();
  }
  struct Row {
    std::string item, mark, name, folder, maps, note, tag;
  };
  // Walks each folder line and then its material items, so rows come back in display order; an
  // item's -text is its mark.
  std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Obj& group : w().call({tree(), "children", ""}).items()) {
      for (const Obj& item : w().call({tree(), "children", group}).items()) {
        std::vector<Obj> values = w().call({tree(), "item", item, "-values"}).items();
        out.push_back({item.str(), w().call({tree(), "item", item, "-text"}).str(),
                       values[0].str(), values[1].str(), values[2].str(), values[3].str(),
                       w().call({tree(), "item", item, "-tags"}).str()});
      }
    }
    return out;
  }
  // Returns the first row with that name; with none, the test is marked failed and an empty Row
  // comes back.
  Row row_named(const std::string& name) {
    for (const Row& r : rows()) {
      if (r.name == name) return r;
    }
    ADD_FAILURE() << "no row " << name;
    return {};
  }
  // The summary text is set whether the batch ends, is cancelled or stops on a failure.
  void generate_batch() {
    invoke(key_batch_go);
    ASSERT_TRUE(pump_until([&] { return !get(key_batch_summary, "-text").empty(); }));
  }
  // The presets written, by the name before their time stamp.
  std::map<std::string, std::string> presets_by_name() {
    std::map<std::string, std::string> found;
    for (const std::string& file : home_.presets()) {
      EXPECT_EQ(file.substr(file.size() - 4), ".cbr") << "not a preset: " << file;
      // name-YYYYMMDD-HHMMSS.cbr, perhaps with -2 before .cbr
      std::string base = file.substr(0, file.size() - 4);
      // The stamp "-YYYYMMDD-HHMMSS" is 16 characters, so "A1" plus a stamp is 18 long and cut
      // back to "A1".
      std::size_t stamp = base.size() - 16;
      // A base longer than 18 characters with '-' second from the end has a "-2"; two more
      // characters are cut, so a 20-character base for "A1" still gives "A1".
      if (base.size() > 18 && base[base.size() - 2] == '-') stamp -= 2;
      found[base.substr(0, stamp)] = read_file(home_.output() + file);
    }
    return found;
  }
  void make_files(const std::string& folder, const Names& names) {
    fs::create_directories(testing::fs_path(folder));
    for (const std::string& name : names) write_file(folder + "/" + name, "img");
  }
  // Four maps per material, such as "Wood9_2K_Color.jpg" for the stem "Wood9_2K_".
  static Names maps_of(const std::string& stem) {
    return {stem + "Color.jpg", stem + "NormalGL.png", stem + "Roughness.jpg", stem + "Opacity.png"};
  }
};

// The Batch button is disabled while the selected list is empty, enabled once a map is moved in,
// and disabled again by Clear.
TEST_F(Batch, TheButtonFollowsTheSelectedList) {
  list_folder(folder_with({"a_Color.jpg"}));
  EXPECT_EQ(get(key_batch, "-text"), "Batch\u2026");
  EXPECT_EQ(get(key_batch, "-state"), "disabled");
  arrange({"a_Color.jpg"});
  EXPECT_EQ(get(key_batch, "-state"), "normal");
  invoke(key_clear);
  EXPECT_EQ(get(key_batch, "-state"), "disabled");
}

// Builds a pack with three complete materials, one missing its opacity map, one with two color
// files, a hidden folder, a loose file beside the folders, an unreadable folder and a symlinked
// folder.
TEST_F(Batch, ANestedPackGivesOnePresetPerMaterial) {
  const std::string pack = images_ / "Pack";
  for (const char* m : {"Wood049", "Wood050", "Wood9"}) {
    make_files(pack + "/" + m, maps_of(std::string(m) + "_2K_"));
  }
  make_files(pack + "/Wood051", {"Wood051_2K_Color.jpg", "Wood051_2K_NormalGL.png",
                                 "Wood051_2K_Roughness.jpg"});
  make_files(pack + "/Wood052", maps_of("Wood052_2K_"));
  // A second color map differing only in case gives Wood052 "two files for" its color role.
  write_file(pack + "/Wood052/Wood052_2K_color.jpg", "img");
  make_files(pack + "/.cache", maps_of("Hidden_2K_"));
  write_file(pack + "/Wood053_2K_Color.jpg", "img");  // a file beside the folders
  make_files(pack + "/Locked", maps_of("Locked_2K_"));
  // Locked is made unreadable and its permissions are restored at the end of the test.
  fs::permissions(testing::fs_path(pack + "/Locked"), fs::perms::none);
  make_files(images_ / "Elsewhere/Metal01", maps_of("Metal01_2K_"));
  fs::create_directory_symlink(testing::fs_path(images_ / "Elsewhere/Metal01"),
                               testing::fs_path(pack + "/Metal01"));

  list_folder(pack + "/Wood049");
  arrange(maps_of("Wood049_2K_"));
  set_shader("Typed");
  open_batch();
  EXPECT_EQ(w().call({"wm", "title", ".batch"}).str(), "Batch");
  EXPECT_EQ(w().get_var(batch_scope_var), "1");

  std::vector<Row> all = rows();
  Names order;
  for (const Row& r : all) order.push_back(r.name);
  // Neither the hidden folder nor the loose file gives a row, and Wood9 comes before Wood049.
  Names want = {"Metal01_2K", "Wood9_2K", "Wood049_2K", "Wood050_2K", "Wood051_2K", "Wood052_2K"};
  if (::geteuid() == 0) want.insert(want.begin(), "Locked_2K");  // root reads it all the same
  EXPECT_EQ(order, want);
  EXPECT_EQ(row_named("Wood049_2K").maps, "4 of 4 maps");
  EXPECT_EQ(row_named("Wood049_2K").mark, "\u2611");
  EXPECT_EQ(row_named("Wood049_2K").folder, "Wood049");
  EXPECT_EQ(row_named("Wood051_2K").maps, "3 of 4 maps");
  EXPECT_EQ(row_named("Wood051_2K").note, "no \u2026_Opacity.png");
  EXPECT_EQ(row_named("Wood051_2K").tag, "greyed");
  EXPECT_EQ(row_named("Wood052_2K").note, "two files for \u2026_Color.jpg");
  EXPECT_EQ(row_named("Wood052_2K").mark, "\u2013");
  // Greyed rows cannot be checked.
  const std::string wood051 = row_named("Wood051_2K").item;
  // Raises the toggle event directly with the row index taken from the item id.
  w().raise(key_batch_toggle, std::stoi(wood051.substr(1)));
  pump();
  EXPECT_EQ(row_named("Wood051_2K").mark, "\u2013");
  // Wood051 and Wood052 are incomplete, so two rows fewer than listed can be written.
  const std::size_t complete = want.size() - 2;
  EXPECT_EQ(get(key_batch_go, "-text"), "Generate " + std::to_string(complete) + " presets");

  generate_batch();
  const auto written = presets_by_name();
  EXPECT_EQ(written.size(), complete);
  for (const char* m : {"Wood049", "Wood050", "Wood9"}) {
    const std::string name = std::string(m) + "_2K";
    ASSERT_TRUE(written.count(name)) << name;
    EXPECT_EQ(written.at(name), expected_preset(pack + "/" + m, maps_of(name + "_")));
  }
  // The symlinked material's preset refers to the path inside the pack, not to the folder it links
  // to.
  EXPECT_EQ(written.at("Metal01_2K"), expected_preset(pack + "/Metal01", maps_of("Metal01_2K_")));
  EXPECT_NE(get(key_batch_summary, "-text").find("Wrote " + std::to_string(complete) + " presets to"),
            std::string::npos);
  EXPECT_EQ(w().call({"winfo", "ismapped", w().path(key_batch_show)}).str(), "1");

  // The main window is as it was.
  EXPECT_EQ(shown(key_outbox).size(), 4u);
  EXPECT_EQ(w().get_var(shader_var), "Typed");
  EXPECT_EQ(get(key_go, "-text"), "Generate");
  EXPECT_EQ(get(key_go, "-state"), "normal");
  // Restores the permissions so the test's folders can be removed.
  fs::permissions(testing::fs_path(pack + "/Locked"), fs::perms::owner_all);
}

// A flat folder, materials told apart by their prefixes, with the color map moved twice so its
// role fills two slots.
TEST_F(Batch, AFlatPackWithARoleInTwoSlots) {
  const std::string flat = images_ / "Flat";
  Names files;
  for (const char* m : {"Bricks01", "Bricks02", "Bricks10"}) {
    for (const char* role : {"_COL.jpg", "_NRM.jpg"}) files.push_back(std::string(m) + role);
  }
  files.push_back("Bricks03_COL.jpg");  // no normal map
  make_files(flat, files);
  make_files(images_ / "Other", {"Other01_COL.jpg", "Other01_NRM.jpg"});
  list_folder(flat);
  arrange({"Bricks02_COL.jpg", "Bricks02_NRM.jpg", "Bricks02_COL.jpg"});
  invoke(key_batch);
  // Only this folder.
  scope(".batch.scope.here");
  // The "Other" folder is left out, since only this folder is read.
  ASSERT_TRUE(pump_until([&] { return reading_done(); }));
  Names order;
  for (const Row& r : rows()) order.push_back(r.name);
  EXPECT_EQ(order, (Names{"Bricks01", "Bricks02", "Bricks03", "Bricks10"}));
  EXPECT_EQ(row_named("Bricks03").note, "no \u2026_NRM.jpg");
  EXPECT_EQ(row_named("Bricks01").maps, "3 of 3 maps");
  generate_batch();
  const auto written = presets_by_name();
  ASSERT_EQ(written.size(), 3u);
  for (const char* m : {"Bricks01", "Bricks02", "Bricks10"}) {
    const std::string s = m;
    // Each preset repeats the color map in the third slot, as in the selected list.
    EXPECT_EQ(written.at(s), expected_preset(flat, {s + "_COL.jpg", s + "_NRM.jpg", s + "_COL.jpg"}));
  }
}

// With generic file names, each preset is named after its folder, including non-ASCII names,
// Tcl-special characters and bytes that are not valid text.
TEST_F(Batch, GenericNamesAreNamedAfterTheirFolders) {
  const std::string pack = images_ / "Generic";
  const Names folders = {"Old Oak", "B\xc3\xbc" "che", "[x] $y {z};", "Raw\xff\xfe"};
  for (const std::string& f : folders) make_files(pack + "/" + f, {"color.jpg", "normal.png"});
  make_files(pack + "/Half", {"Color.jpg"});
  list_folder(pack + "/Old Oak");
  arrange({"color.jpg", "normal.png"});
  open_batch();
  EXPECT_EQ(row_named("Half").note, "no normal.png");
  // The row shows the display form of the raw folder name, while the written preset below is keyed
  // by the folder's own bytes.
  EXPECT_EQ(row_named("Raw\xef\xbf\xbd\xef\xbf\xbd").maps, "2 of 2 maps");
  generate_batch();
  const auto written = presets_by_name();
  ASSERT_EQ(written.size(), folders.size());
  for (const std::string& f : folders) {
    ASSERT_TRUE(written.count(f)) << f;
    EXPECT_EQ(written.at(f), expected_preset(pack + "/" + f, {"color.jpg", "normal.png"}));
  }
}

// Covers name problems, duplicate marks, renaming, and edited names surviving a reread.
TEST_F(Batch, NamesAreCheckedMarkedAndKept) {
  const std::string pack = images_ / "P";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  // Setting the selection fires on_batch_pick, which puts B's name in the field.
  w().call({tree(), "selection", "set", row_named("B").item});
  pump();
  EXPECT_EQ(w().get_var(batch_name_var), "B");
  // Writing the variable behaves as typing, through key_batch_rename.
  w().set_var(batch_name_var, Obj("a/b"));
  pump();
  EXPECT_EQ(get(key_batch_name_problem, "-text"), check_shader_name("a/b"));
  EXPECT_EQ(row_named("a/b").note, check_shader_name("a/b"));
  EXPECT_EQ(row_named("a/b").mark, "\u2013");
  // B's row no longer counts, leaving A as the only checked row.
  EXPECT_EQ(get(key_batch_go, "-text"), "Generate 1 preset");
  // The same name as A: both are marked until one is renamed or unchecked.
  w().set_var(batch_name_var, Obj("A"));
  pump();
  for (const Row& r : rows()) {
    EXPECT_EQ(r.tag, "duplicate") << r.item;
    EXPECT_EQ(r.note, "same name as another checked material");
  }
  // Unchecking the first row leaves one checked "A", so neither row is a duplicate any more.
  w().raise(key_batch_toggle, std::stoi(rows()[0].item.substr(1)));
  pump();
  for (const Row& r : rows()) EXPECT_NE(r.tag, "duplicate");
  // The row is checked again before the rename.
  w().raise(key_batch_toggle, std::stoi(rows()[0].item.substr(1)));
  w().set_var(batch_name_var, Obj("B wood"));
  pump();
  // Read again: the edited name stays.
  scope(".batch.scope.here");
  ASSERT_TRUE(pump_until([&] { return reading_done(); }));
  // "here" reads only A's folder, so one row.
  EXPECT_EQ(rows().size(), 1u);
  scope(".batch.scope.beside");
  ASSERT_TRUE(pump_until([&] { return reading_done(); }));
  // Back to "beside", B's folder is read again and its row keeps the typed name.
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[1].name, "B wood");
  // Check none leaves zero and disables Generate; Check all brings both back.
  invoke(key_batch_none);
  EXPECT_EQ(get(key_batch_go, "-text"), "Generate 0 presets");
  EXPECT_EQ(get(key_batch_go, "-state"), "disabled");
  invoke(key_batch_all);
  EXPECT_EQ(get(key_batch_go, "-text"), "Generate 2 presets");
  generate_batch();
  const auto written = presets_by_name();
  EXPECT_EQ(written.count("B wood"), 1u);
  EXPECT_EQ(written.count("A"), 1u);
}

TEST_F(Batch, TheKeyboardDrivesTheWindow) {
  const std::string pack = images_ / "K";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  w().call({"focus", "-force", tree()});
  // show_batch_rows put the focus on the first material, so Space toggles it off and then on.
  press("space");  // the first material
  EXPECT_EQ(rows()[0].mark, "\u2610");
  press("space");
  EXPECT_EQ(rows()[0].mark, "\u2611");
  // In the name field Space types and Return only ends the edit.
  w().call({"focus", "-force", w().path(key_batch_name)});
  press("End space x Return");
  EXPECT_EQ(w().get_var(batch_name_var), "A x");
  EXPECT_EQ(rows()[0].name, "A x");
  EXPECT_TRUE(home_.presets().empty());
  // Return in the field ends the edit, writes nothing and gives the list the focus back.
  EXPECT_EQ(w().call({"focus"}).str(), tree());
  // Tab goes on from the list to the name field.
  press("Tab");
  EXPECT_EQ(w().call({"focus"}).str(), w().path(key_batch_name));
  w().call({"focus", "-force", tree()});
  // Return on the list reaches the toplevel binding and starts Generate for both materials.
  press("Return");
  ASSERT_TRUE(pump_until([&] { return home_.presets().size() == 2; }));
  pump_until([&] { return !get(key_batch_summary, "-text").empty(); });
  // Escape closes the window and clears state_.batch.
  press("Escape");
  EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "0");
  EXPECT_EQ(state_.batch, nullptr);
}

// Counts syncs; slow_sync waits 40 ms each, so writes are slow enough to interrupt.
std::atomic<int> slow_syncs{0};
int slow_sync(const std::string&) {
  ++slow_syncs;
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  return 0;
}

// Cancels a 40-material batch after at least three presets and checks that only whole presets
// remain.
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
  invoke(key_batch_go);
  ASSERT_TRUE(pump_until([&] { return home_.presets().size() >= 3; }));
  EXPECT_NE(get(key_batch_progress_text, "-text").find(" of 40"), std::string::npos);
  invoke(key_batch_cancel);
  ASSERT_TRUE(pump_until([&] { return !get(key_batch_summary, "-text").empty(); }));
  const auto written = presets_by_name();
  // Fewer than all 40 are written, and the summary gives that exact count.
  EXPECT_LT(written.size(), 40u);
  EXPECT_NE(get(key_batch_summary, "-text").find("Cancelled: " + std::to_string(written.size()) + " of 40"),
            std::string::npos);
  for (const auto& [name, text] : written) {
    EXPECT_EQ(text, expected_preset(pack + "/" + name, {name + "_c.jpg", name + "_n.png"}));
  }
  // Every file left in the output folder starts with 'M', as the material names do.
  for (const std::string& f : testing::list_dir(home_.output())) EXPECT_EQ(f[0], 'M') << f;
}

// Presets are written A1, A2, the long name, C1; the limit lets A1 and A2 through and stops at the
// third, so C1 is never written.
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
  // small is A1's preset size; the long name's preset is larger than small plus 40 bytes.
  const std::size_t small = expected_preset(pack + "/A1", {"A1_c.jpg"}).size();
  platform::prepare_process();  // a limit fails the write instead of killing
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered and the hard limit kept, so the old limits can be set back.
  rlimit limit{small + 40, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  invoke(key_batch_go);
  const bool ended = pump_until([&] { return !get(key_batch_summary, "-text").empty(); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(ended);
  const std::string summary = get(key_batch_summary, "-text");
  EXPECT_NE(summary.find("The batch stopped at \"" + long_name + "\": The shader file would be larger"),
            std::string::npos) << summary;
  EXPECT_NE(summary.find("Written before it (2): A1-"), std::string::npos) << summary;
  EXPECT_NE(popup_text("Velmora").find("The batch stopped at"), std::string::npos);
  const auto written = presets_by_name();
  // Exactly two files: nothing from the failing preset and nothing after it.
  ASSERT_EQ(written.size(), 2u);  // no partial file, nothing after it
  for (const char* m : {"A1", "A2"}) {
    EXPECT_EQ(written.at(m), expected_preset(pack + "/" + m, {std::string(m) + "_c.jpg"}));
  }
}

// The output folder is removed after the window opens; Generate asks first and writes nothing
// until "Create it" is pressed.
TEST_F(Batch, AMissingOutputFolderIsSaidBeforeAnythingIsWritten) {
  const std::string pack = images_ / "O";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  fs::remove_all(testing::fs_path(home_.output()));
  generate_batch();
  EXPECT_NE(popup_text("Velmora").find("does not exist. Create it"), std::string::npos);
  std::string popup;
  // The popup is found by its title among the toplevels.
  for (const auto& [path, title] : toplevels()) {
    if (title == "Velmora") popup = path;
  }
  ASSERT_FALSE(popup.empty());
  EXPECT_EQ(w().call({popup + ".actions.b0", "cget", "-text"}).str(), "Create it");
  EXPECT_EQ(w().call({popup + ".actions.b1", "cget", "-text"}).str(), "Choose\u2026");
  EXPECT_FALSE(fs::exists(testing::fs_path(home_.output())));
  // "Create it" creates the folder and the batch goes on to write both presets.
  w().call({popup + ".actions.b0", "invoke"});
  pump();
  ASSERT_TRUE(pump_until([&] { return home_.presets().size() == 2; }));
  pump_until([&] { return get(key_batch_summary, "-text").find("Wrote") != std::string::npos; });
  EXPECT_NE(get(key_batch_summary, "-text").find("Wrote 2 presets"), std::string::npos);
}

TEST_F(Batch, PresetsGoIntoAChosenOutputFolderAndClosingStopsTheWriting) {
  const std::string pack = images_ / "Ch";
  for (int i = 0; i < 30; ++i) {
    const std::string m = "M" + std::to_string(i);
    make_files(pack + "/" + m, {m + "_c.jpg"});
  }
  testing::TempDir chosen;
  // Presets go to the chosen folder and none to the home output folder.
  use_output_folder(w(), state_, chosen.path());  // as "Change…" does once a folder is chosen
  list_folder(pack + "/M0");
  arrange({"M0_c.jpg"});
  open_batch();
  set_sync_fault_for_testing(slow_sync);
  invoke(key_batch_go);
  // Close is pressed once at least two presets are in the chosen folder.
  ASSERT_TRUE(pump_until([&] { return testing::list_dir(chosen.path()).size() >= 2; }));
  invoke(key_batch_close);
  EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "0");
  // The preset being written when the window closed is finished whole.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Names files = testing::list_dir(chosen.path());
  // Closing stops the batch before all 30 are written, and each file left is a whole preset.
  EXPECT_LT(files.size(), 30u);
  for (const std::string& f : files) {
    ASSERT_EQ(f[0], 'M') << "not a preset: " << f;
    // Material names have no '-', so the name is the text before the stamp's first '-'.
    const std::string m = f.substr(0, f.find('-'));
    EXPECT_EQ(read_file(chosen / f), expected_preset(pack + "/" + m, {m + "_c.jpg"}));
  }
  EXPECT_TRUE(home_.presets().empty());
}

TEST_F(Batch, ReadingStopsAfterTheLimitAndClosingStopsIt) {
  // On a tmpfs where there is one: 5,000 folders take long to make on a disk.
  std::string pack = images_ / "Many";
  if (fs::is_directory("/dev/shm")) {
    // mkdtemp makes a fresh folder under /dev/shm; otherwise the pack stays under images_.
    char tmpl[] = "/dev/shm/velmora-batch-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    pack = tmpl;
  }
  // Removes the pack when the test ends, including on a failed assert, as it may lie outside
  // images_.
  struct Remove {
    std::string dir;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(testing::fs_path(dir), ec);
    }
  } remove_after{pack};
  // 5,003 empty folders, three more than the 5,000 read before reading stops.
  for (int i = 0; i < 5003; ++i) fs::create_directories(testing::fs_path(pack + "/f" + std::to_string(i)));
  // Only f0 has a map, the one moved into the selected list.
  write_file(pack + "/f0/f0_c.jpg", "img");
  list_folder(pack + "/f0");
  arrange({"f0_c.jpg"});
  open_batch();
  EXPECT_NE(get(key_batch_caption, "-text").find("stopped after 5,000 folders"), std::string::npos)
      << get(key_batch_caption, "-text");
  EXPECT_NE(get(key_batch_caption, "-text").find("5,000 folders read"), std::string::npos);
  // Read again, and closed while it reads.
  w().call({".batch.scope.here", "invoke"});
  // The two invokes start a new read, and Close then cancels it while it runs.
  w().call({".batch.scope.beside", "invoke"});
  invoke(key_batch_close);
  EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "0");
  // Runs pending events after the close.
  pump();
}

}  // namespace
}  // namespace velmora::gui

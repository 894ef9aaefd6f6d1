// The batch window, in the real window under a real (virtual) display, with
// packs the tests build: what it finds, and the presets it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gui/batch/batchTestFixture.h"
#include "gui/common/popups.h"
#include "gui/common/widgets.h"

namespace velmora::gui {
namespace {

// Batch… depends only on the selected list: listing a folder leaves it disabled, arranging one
// image enables it, and Remove all disables it again.
TEST_F(Batch, TheButtonFollowsTheSelectedList) {
  list_folder(folder_with({"a_Color.jpg"}));
  EXPECT_EQ(get(key_batch, "-text"), "Batch\u2026");
  EXPECT_EQ(get(key_batch, "-state"), "disabled");
  arrange({"a_Color.jpg"});
  EXPECT_EQ(get(key_batch, "-state"), "normal");
  invoke(key_remove_all);
  EXPECT_EQ(get(key_batch, "-state"), "disabled");
}

// The pack mixes four complete materials with one that lacks a map and one that has two files for
// a role. It also holds a hidden folder, a loose file beside the folders, an unreadable folder and
// a symlinked folder. Only folders that can be read and are not hidden become rows, so neither
// .cache nor Wood053 appears.
TEST_F(Batch, ANestedPackGivesOnePresetPerMaterial) {
  const std::string pack = images_ / "Pack";
  for (const char* m : {"Wood049", "Wood050", "Wood9"}) {
    make_files(pack + "/" + m, maps_of(std::string(m) + "_2K_"));
  }
  make_files(pack + "/Wood051", {"Wood051_2K_Color.jpg", "Wood051_2K_NormalGL.png",
                                 "Wood051_2K_Roughness.jpg"});
  make_files(pack + "/Wood052", maps_of("Wood052_2K_"));
  write_file(pack + "/Wood052/Wood052_2K_color.jpg", "img");
  make_files(pack + "/.cache", maps_of("Hidden_2K_"));
  write_file(pack + "/Wood053_2K_Color.jpg", "img");  // a file beside the folders
  make_files(pack + "/Locked", maps_of("Locked_2K_"));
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
  // The count is 2 (Wood051 and Wood052) whether or not Locked is read, because Locked is complete
  // when root reads it.
  EXPECT_EQ(w().call({".batch.scope.incomplete", "cget", "-text"}).str(), "Show 2 incomplete");
  Names complete_ones;
  // The names are collected before Show incomplete, so this list holds only the rows shown at
  // first.
  for (const Row& r : rows()) complete_ones.push_back(r.name);
  show_incomplete();

  std::vector<Row> all = rows();
  Names order;
  for (const Row& r : all) order.push_back(r.name);
  // Wood9 comes before Wood049, which puts digit runs in order of their value rather than
  // character by character.
  Names want = {"Metal01_2K", "Wood9_2K", "Wood049_2K", "Wood050_2K", "Wood051_2K", "Wood052_2K"};
  // Root is not stopped by permissions, so Locked_2K reads as complete and sorts first.
  if (::geteuid() == 0) want.insert(want.begin(), "Locked_2K");  // root reads it all the same
  EXPECT_EQ(order, want);
  // The first rows shown were all of `want` except the last two. The incomplete materials were
  // hidden until Show incomplete and then follow the complete ones.
  EXPECT_EQ(complete_ones, Names(want.begin(), want.end() - 2));
  EXPECT_EQ(row_named("Wood049_2K").maps, "4 of 4 maps");
  EXPECT_EQ(row_named("Wood049_2K").mark, "\u2611");
  EXPECT_EQ(row_named("Wood049_2K").folder, "Wood049");
  EXPECT_EQ(row_named("Wood051_2K").maps, "3 of 4 maps");
  EXPECT_EQ(row_named("Wood051_2K").note, "no \u2026_Opacity.png");
  EXPECT_EQ(row_named("Wood051_2K").tag, "greyed");
  // Wood052 has both Color.jpg and color.jpg, and the note reports this as two files for one role.
  EXPECT_EQ(row_named("Wood052_2K").note, "two files for \u2026_Color.jpg");
  // The reason is readable whole.
  EXPECT_GE(number({tree(), "column", "note", "-width"}),
            number({"font", "measure", default_font, row_named("Wood052_2K").note}));
  EXPECT_EQ(row_named("Wood052_2K").mark, "\u2013");
  // Greyed rows cannot be checked.
  const std::string wood051 = row_named("Wood051_2K").item;
  // Dropping the first character of the item id leaves the row number that key_batch_toggle takes.
  w().raise(key_batch_toggle, std::stoi(wood051.substr(1)));
  pump();
  EXPECT_EQ(row_named("Wood051_2K").mark, "\u2013");
  // `complete` is 4 normally and 5 as root, since Locked_2K then joins the complete ones.
  const std::size_t complete = want.size() - 2;
  EXPECT_EQ(get(key_batch_generate, "-text"), "Generate " + std::to_string(complete) + " presets");

  generate_batch();
  const auto written = presets_by_name();
  EXPECT_EQ(written.size(), complete);
  for (const char* m : {"Wood049", "Wood050", "Wood9"}) {
    const std::string name = std::string(m) + "_2K";
    ASSERT_TRUE(written.count(name)) << name;
    EXPECT_EQ(written.at(name), expected_preset(pack + "/" + m, maps_of(name + "_")));
  }
  // The expected preset points at the symlink's path inside the pack, not at its target under
  // Elsewhere.
  EXPECT_EQ(written.at("Metal01_2K"), expected_preset(pack + "/Metal01", maps_of("Metal01_2K_")));
  EXPECT_NE(get(key_batch_summary, "-text").find("Wrote " + std::to_string(complete) + " presets to"),
            std::string::npos);
  // Show becomes visible once a batch has been written.
  EXPECT_EQ(w().call({"winfo", "ismapped", w().path(key_batch_show)}).str(), "1");

  // The main window is as it was.
  EXPECT_EQ(shown(key_selected).size(), 4u);
  EXPECT_EQ(w().get_var(shader_var), "Typed");
  EXPECT_EQ(get(key_generate, "-text"), "Generate");
  EXPECT_EQ(get(key_generate, "-state"), "normal");
  fs::permissions(testing::fs_path(pack + "/Locked"), fs::perms::owner_all);
}

// The arrangement uses _COL in two slots, so each material needs two files but shows three maps,
// with its own _COL image in the first and third slots.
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
  ASSERT_TRUE(pump_until([&] { return reading_done(); }));
  show_incomplete();
  Names order;
  for (const Row& r : rows()) order.push_back(r.name);
  // The complete ones first.
  EXPECT_EQ(order, (Names{"Bricks01", "Bricks02", "Bricks10", "Bricks03"}));
  // Bricks03 has no _NRM file, so it is incomplete and sorts after the complete ones.
  EXPECT_EQ(row_named("Bricks03").note, "no \u2026_NRM.jpg");
  EXPECT_EQ(row_named("Bricks01").maps, "3 of 3 maps");
  generate_batch();
  const auto written = presets_by_name();
  ASSERT_EQ(written.size(), 3u);
  for (const char* m : {"Bricks01", "Bricks02", "Bricks10"}) {
    const std::string s = m;
    EXPECT_EQ(written.at(s), expected_preset(flat, {s + "_COL.jpg", s + "_NRM.jpg", s + "_COL.jpg"}));
  }
}

// The file names carry no material prefix, so each row is named after its folder. The folder names
// include spaces, non-ASCII text, characters that are special to Tcl, and bytes that are not valid
// UTF-8.
TEST_F(Batch, GenericNamesAreNamedAfterTheirFolders) {
  const std::string pack = images_ / "Generic";
  const Names folders = {"Old Oak", "B\xc3\xbc" "che", "[x] $y {z};", "Raw\xff\xfe"};
  for (const std::string& f : folders) make_files(pack + "/" + f, {"color.jpg", "normal.png"});
  // Half's Color.jpg fills the color.jpg role, so only normal.png is reported missing.
  make_files(pack + "/Half", {"Color.jpg"});
  list_folder(pack + "/Old Oak");
  arrange({"color.jpg", "normal.png"});
  open_batch();
  show_incomplete();
  EXPECT_EQ(row_named("Half").note, "no normal.png");
  EXPECT_EQ(row_named("Raw\xef\xbf\xbd\xef\xbf\xbd").maps, "2 of 2 maps");
  generate_batch();
  const auto written = presets_by_name();
  // Half is incomplete and is not written, which leaves four presets.
  ASSERT_EQ(written.size(), folders.size());
  for (const std::string& f : folders) {
    ASSERT_TRUE(written.count(f)) << f;
    EXPECT_EQ(written.at(f), expected_preset(pack + "/" + f, {"color.jpg", "normal.png"}));
  }
}

TEST_F(Batch, NamesAreCheckedMarkedAndKept) {
  const std::string pack = images_ / "P";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  // Selecting a row puts its name into the name field, and editing the field renames that row.
  w().call({tree(), "selection", "set", row_named("B").item});
  pump();
  EXPECT_EQ(w().get_var(batch_name_var), "B");
  w().set_var(batch_name_var, Obj("a/b"));
  pump();
  // The invalid name shows the message of check_shader_name in the problem label and in the row's
  // note. It also unchecks the row, which leaves one preset to generate.
  EXPECT_EQ(get(key_batch_name_problem, "-text"), check_shader_name("a/b"));
  EXPECT_EQ(row_named("a/b").note, check_shader_name("a/b"));
  EXPECT_EQ(row_named("a/b").mark, "\u2013");
  EXPECT_EQ(get(key_batch_generate, "-text"), "Generate 1 preset");
  // The same name as A: both are marked until one is renamed or unchecked.
  w().set_var(batch_name_var, Obj("A"));
  pump();
  for (const Row& r : rows()) {
    EXPECT_EQ(r.tag, "duplicate") << r.item;
    EXPECT_EQ(r.note, "same name as another checked material");
  }
  w().raise(key_batch_toggle, std::stoi(rows()[0].item.substr(1)));
  pump();
  for (const Row& r : rows()) EXPECT_NE(r.tag, "duplicate");
  w().raise(key_batch_toggle, std::stoi(rows()[0].item.substr(1)));
  w().set_var(batch_name_var, Obj("B wood"));
  pump();
  // Read again: the edited name stays.
  scope(".batch.scope.here");
  ASSERT_TRUE(pump_until([&] { return reading_done(); }));
  EXPECT_EQ(rows().size(), 1u);
  scope(".batch.scope.beside");
  ASSERT_TRUE(pump_until([&] { return reading_done(); }));
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[1].name, "B wood");
  invoke(key_batch_check_none);
  // With nothing checked, Generate reads 0 and is disabled.
  EXPECT_EQ(get(key_batch_generate, "-text"), "Generate 0 presets");
  EXPECT_EQ(get(key_batch_generate, "-state"), "disabled");
  invoke(key_batch_check_all);
  EXPECT_EQ(get(key_batch_generate, "-text"), "Generate 2 presets");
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
  // Space toggles the first row, which starts checked, so it becomes unchecked here and checked
  // again on the next press.
  press("space");  // the first material
  EXPECT_EQ(rows()[0].mark, "\u2610");
  press("space");
  EXPECT_EQ(rows()[0].mark, "\u2611");
  // In the name field Space types and Return only ends the edit.
  w().call({"focus", "-force", w().path(key_batch_name)});
  // In the name field Space is typed as text, and Return ends the edit without generating. Focus
  // then goes back to the list.
  press("End space x Return");
  EXPECT_EQ(w().get_var(batch_name_var), "A x");
  EXPECT_EQ(rows()[0].name, "A x");
  EXPECT_TRUE(home_.presets().empty());
  EXPECT_EQ(w().call({"focus"}).str(), tree());
  // Tab goes on from the list to the name field.
  press("Tab");
  EXPECT_EQ(w().call({"focus"}).str(), w().path(key_batch_name));
  // Enter on a button presses that button, and nothing else.
  for (const auto& [button, mark] :
       {std::pair{key_batch_check_none, "\u2610"}, std::pair{key_batch_check_all, "\u2611"}}) {
    w().call({"focus", "-force", w().path(button)});
    press("Return");
    for (const Row& r : rows()) EXPECT_EQ(r.mark, mark) << button;
    EXPECT_TRUE(home_.presets().empty()) << "Enter on " << button << " generated";
  }
  w().call({"focus", "-force", tree()});
  // Return in the list generates the checked presets.
  press("Return");
  ASSERT_TRUE(pump_until([&] { return whole_presets(home_.output()) == 2; }));
  pump_until([&] { return !get(key_batch_summary, "-text").empty(); });
  // Escape closes the batch window and clears state_.batch.
  press("Escape");
  EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "0");
  EXPECT_EQ(state_.batch, nullptr);
}

TEST_F(Batch, UndoKeysInTheBatchWindowLeaveTheMainWindowAlone) {
  // The test needs real key events from xdotool.
  if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
  const std::string pack = images_ / "U";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  w().call({"focus", "-force", w().path(key_batch_name)});
  // Undo and Redo keys pressed in the name field or the list never reach the main window's
  // arrangement.
  press("x ctrl+z ctrl+shift+z ctrl+y");
  EXPECT_EQ(shown(key_selected), Names{"A_c.jpg"});
  w().call({"focus", "-force", tree()});
  press("ctrl+z");
  EXPECT_EQ(shown(key_selected), Names{"A_c.jpg"});
  // In the main window they are Undo and Redo as before.
  invoke(key_batch_close);
  w().call({"focus", "-force", w().path(key_available)});
  // Back in the main window, ctrl+z undoes the arrangement and empties the selected list.
  press("ctrl+z");
  EXPECT_TRUE(shown(key_selected).empty());
}

TEST_F(Batch, BatchAgainReadsWhatIsArrangedNow) {
  const std::string pack = images_ / "R";
  for (const char* m : {"A", "B"}) {
    make_files(pack + "/" + m, {std::string(m) + "_c.jpg", std::string(m) + "_n.png"});
  }
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  EXPECT_EQ(row_named("B").maps, "1 of 1 map");
  // Arranging adds A_n.png beside A_c.jpg. Opening Batch again rereads every folder with the new
  // two-map arrangement.
  arrange({"A_n.png"});
  open_batch();
  EXPECT_EQ(row_named("B").maps, "2 of 2 maps");
  generate_batch();
  const auto written = presets_by_name();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written.at("B"), expected_preset(pack + "/B", {"B_c.jpg", "B_n.png"}));
}

TEST_F(Batch, KeysStayInTheBatchWindowAfterAMessage) {
  if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
  const std::string pack = images_ / "M";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  // The main window had the keys last, in its list of available images.
  w().call({"focus", "-force", w().path(key_available)});
  w().call({"update"});
  open_batch();
  // Removing the output folder makes the next Generate raise the missing-folder message.
  fs::remove_all(testing::fs_path(home_.output()));
  w().call({"focus", "-force", tree()});
  press("Return");
  ASSERT_NE(popup_text("Velmora").find("does not exist"), std::string::npos);
  // From the message's Close to its "Create it", and pressed.
  press("Tab space");
  ASSERT_TRUE(pump_until([&] { return whole_presets(home_.output()) == 2; }));
  pump_until([&] { return get(key_batch_summary, "-text").find("Wrote") != std::string::npos; });
  // After the message the keys are back in the batch window.
  EXPECT_EQ(w().call({"winfo", "toplevel", w().call({"focus"})}).str(), ".batch");
  w().call({"focus", "-force", tree()});
  const std::string before = rows()[0].mark;
  // A message while the batch window has the keys gives them back to it.
  show_error(w(), "a message");
  pump();
  // Escape closes only the message, and the following Space toggles a batch row.
  press("Escape");
  EXPECT_EQ(w().call({"winfo", "exists", ".batch"}).str(), "1");
  press("space");
  EXPECT_NE(rows()[0].mark, before);
  // The main window's selected list is unchanged.
  EXPECT_EQ(shown(key_selected), Names{"A_c.jpg"});
}

TEST_F(Batch, OpensCentredOverTheMainWindowAndKeepsItsWidth) {
  const std::string pack = images_ / "W";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  w().call({"update"});
  open_batch();
  w().call({"update"});
  auto centre = [&](const std::string& top, const char* pos, const char* size) {
    return number({"winfo", pos, top}) + number({"winfo", size, top}) / 2;
  };
  const long screen_w = number({"winfo", "screenwidth", "."});
  const long width = number({"winfo", "width", ".batch"});
  // Centring is checked only when the batch window is narrower than the screen, within 30 pixels
  // of the main window's centre.
  if (width < screen_w) {
    EXPECT_NEAR(centre(".batch", "rootx", "width"), centre(".", "rootx", "width"), 30);
  }
  // A long summary wraps inside the window instead of widening it.
  set_text(w(), w().path(key_batch_summary), std::string(400, 'x') + " " + std::string(400, 'y'));
  w().call({"update"});
  EXPECT_EQ(number({"winfo", "width", ".batch"}), width);
  generate_batch();
  w().call({"update"});
  EXPECT_EQ(number({"winfo", "width", ".batch"}), width);
}

}  // namespace
}  // namespace velmora::gui

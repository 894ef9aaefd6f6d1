// The real window under a real (virtual) display: listing a folder, Browse,
// and adding to and removing from the selected list with clicks.
#include "gui/app/guiTestFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system.h"
#include "testsupport/testSupport.h"

namespace velmora::gui {
namespace {

// Only image files are listed: notes.txt is left out, and so is a directory even when its name
// ends in .png.
TEST_F(Gui, AFolderListsItsImagesAndEmptiesTheSelection) {
  std::string folder = folder_with({"a.jpg", "b.png", "notes.txt", "c.tif"});
  std::filesystem::create_directory(images_ / "sub.png");
  set_folder(folder);
  auto listed = shown(key_available);
  // Sorted only for this check; the next line ties the shown order to inboxFiles, which keeps the
  // directory's own order.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.jpg", "b.png", "c.tif"}));
  EXPECT_EQ(shown(key_available), state_.inboxFiles);  // in the directory's order

  select(key_available, {0, 1});
  invoke(key_add);
  EXPECT_EQ(shown(key_selected).size(), 2u);
  EXPECT_EQ(selection(key_available), "");
  // Re-listing an unchanged path is not skipped: it must still clear both the available selection
  // and the selected list.
  set_folder(folder);  // the same folder again still empties the selection
  EXPECT_TRUE(shown(key_selected).empty());

  select(key_available, {0});
  invoke(key_add);
  set_folder("");  // emptying the field changes nothing
  EXPECT_EQ(shown(key_selected).size(), 1u);
  EXPECT_EQ(shown(key_available).size(), 3u);
  // A path that does not exist, unlike the empty field above, empties both lists.
  set_folder(folder + "/nothing-here");
  EXPECT_TRUE(shown(key_available).empty());
  EXPECT_TRUE(shown(key_selected).empty());
}

TEST_F(Gui, BrowseFillsTheFolderFieldFromTheRealChooser) {
  if (w().call({"tk", "windowingsystem"}).str() == "win32") {
    GTEST_SKIP() << "Windows' folder chooser is the system's own dialog, not Tk widgets";
  }
  const std::string start = folder_with({"a.png"});
  // The name holds Tcl brackets and a dollar sign; the final check that no PWNED file appears
  // shows the path reached Tcl as plain data and was never run as a command.
  const std::string chosen = images_ / "Chosen [exec touch PWNED] $y";
  std::filesystem::create_directory(chosen);
  write_file(chosen + "/b.jpg", "img");
  set_folder(start);  // the chooser opens here
  // While the chooser waits for the user, type the other folder into its
  // entry and press OK: once to go there, once to choose it.
  const std::string dialog = ".__tk_choosedir";
  // Tk's own directory dialog is driven through its widget paths: the entry and the OK and Cancel
  // buttons sit under .contents.f2.
  w().define_command("::test::choose", [&](const std::vector<Obj>&) {
    w().call({dialog + ".contents.f2.ent", "delete", "0", "end"});
    w().call({dialog + ".contents.f2.ent", "insert", "0", chosen});
    w().call({dialog + ".contents.f2.ok", "invoke"});
    w().call({dialog + ".contents.f2.ok", "invoke"});
    return Obj();
  });
  w().define_command("::test::give_up", [&](const std::vector<Obj>&) {
    if (w().call({"winfo", "exists", dialog}).str() == "1") {
      w().call({dialog + ".contents.f2.cancel", "invoke"});
    }
    return Obj();
  });
  // Both timers are set before invoke, because the chooser waits inside invoke and that wait is
  // what runs them: 300 ms to choose, 10 s to cancel if the choice never lands.
  w().call({"after", "300", "::test::choose"});
  w().call({"after", "10000", "::test::give_up"});  // never hang the suite
  invoke(key_browse);
  EXPECT_EQ(w().get_var(folder_var), chosen);
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(state_.listedFolder, chosen);
  EXPECT_FALSE(std::filesystem::exists(images_ / "PWNED"));
}

TEST_F(Gui, TypingAPathListsEveryPrefix) {
  std::string folder = folder_with({"a.png"});
  std::filesystem::create_directory(images_ / "x");
  write_file(images_ / "x/b.png", "img");
  type_folder(folder + "/x");
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"b.png"});
  // The entry's end index is its length, so end - 1 is the last character: a path of 12 characters
  // loses the one at index 11.
  auto backspace = [&] {
    long end = std::stol(w().call({w().path(key_folder), "index", "end"}).str());
    w().call({w().path(key_folder), "delete", Obj::integer(end - 1)});
    pump();
  };
  backspace();  // ".../"
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"a.png"});
  // With the slash gone the path is the folder itself, which still lists a.png.
  backspace();
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"a.png"});
}

// Tk keeps picks by position when a list box gets a new list: the new
// folder's first names would show as picked, and >> would add them.
TEST_F(Gui, ANewFolderShowsNothingPicked) {
  // A second folder with just as many entries, so positions 0 and 1 exist in both listings and a
  // pick kept by position would show.
  TempDir other;
  write_file(other / "x.png", "img");
  write_file(other / "y.png", "img");
  set_folder(folder_with({"a.png", "b.png"}));
  select(key_available, {0, 1});
  set_folder(other.path());
  EXPECT_EQ(selection(key_available), "");
  invoke(key_add);
  EXPECT_TRUE(shown(key_selected).empty()) << "added what was never picked";
}

// Typing a path passes through folders that do not exist; the longer
// caption they give must not push the lists about on every key.
TEST_F(Gui, AProblemInTheCaptionLeavesTheListsWhereTheyAre) {
  std::string folder = folder_with({"a.png"});
  write_file(images_ / "plain.txt", "text");
  set_folder(folder);
  // Six numbers: the x and width of the available list, >> and the selected list, taken after a
  // full update so the layout has settled.
  auto places = [&] {
    w().call({"update"});
    std::vector<long> out;
    for (std::string_view key : {key_available, key_add, key_selected}) {
      for (const char* what : {"x", "width"}) out.push_back(number({"winfo", what, w().path(key)}));
    }
    return out;
  };
  const std::vector<long> listed = places();
  const struct {
    std::string text;
    const char* caption;
  } cases[] = {
      {folder + "/miss", "Available Images (no such folder)"},
      {images_ / "plain.txt", "Available Images (not a folder)"},
      {folder, "Available Images"},
  };
  // A missing path, a plain file and the folder again each set their own caption, and every time
  // the lists must sit exactly where the plain caption left them.
  for (const auto& c : cases) {
    set_folder(c.text);
    EXPECT_EQ(get(key_available_caption, "-text"), c.caption);
    EXPECT_EQ(places(), listed) << c.text;
  }
}

// The selected list holds eleven: eight are taken first, then of five more only three fit.
TEST_F(Gui, AddIsCappedAtElevenAndTakesTheTopEntriesFirst) {
  std::vector<std::string> names;
  for (int i = 0; i < 14; ++i) names.push_back("i" + std::to_string(i) + ".png");
  set_folder(folder_with(names));
  // A copy, so later checks can compare against the listing as it was before any add.
  const std::vector<std::string> listing = state_.inboxFiles;

  invoke(key_add);  // nothing selected: nothing added
  EXPECT_TRUE(shown(key_selected).empty());

  select(key_available, {0, 1, 2, 3, 4, 5, 6, 7});
  invoke(key_add);
  // Given out of order; the expected list takes them from the top, 9, 10 and 11, to fill slots
  // nine to eleven, so 12 and 13 are dropped.
  select(key_available, {13, 9, 12, 10, 11});
  invoke(key_add);
  std::vector<std::string> expected(listing.begin(), listing.begin() + 8);
  expected.insert(expected.end(), {listing[9], listing[10], listing[11]});
  EXPECT_EQ(shown(key_selected), expected);
  EXPECT_EQ(selection(key_available), "");
  // Adding leaves the available list as it was: entries are copied to the selected list, not
  // moved.
  EXPECT_EQ(shown(key_available), listing);

  // With all eleven slots full, one more add changes nothing.
  select(key_available, {13});
  invoke(key_add);
  EXPECT_EQ(shown(key_selected), expected);
}

TEST_F(Gui, TheSelectedListStatesItsCapAndHasARowPerSlot) {
  EXPECT_EQ(w().call({".lists.outlabel", "cget", "-text"}).str(), "Selected Images (max 11)");
  EXPECT_EQ(get(key_selected, "-height"), "11");
}

TEST_F(Gui, AddBeforeAnyFolderAddsNothing) {
  invoke(key_add);
  EXPECT_TRUE(shown(key_available).empty());
  EXPECT_TRUE(shown(key_selected).empty());
}

TEST_F(Gui, DoubleClicksAddAndRemoveOneEntry) {
  set_folder(folder_with({"a.png", "b.png"}));
  w().call({"update"});
  // bbox gives x, y, width and height of the entry; the first two numbers are its top-left corner,
  // where the clicks land.
  auto double_click = [&](std::string_view key, int index) {
    Obj box = w().call({w().path(key), "bbox", Obj::integer(index)});
    std::string bbox = box.str();
    std::string x = bbox.substr(0, bbox.find(' '));
    std::string y = bbox.substr(bbox.find(' ') + 1);
    y = y.substr(0, y.find(' '));
    // Two press and release pairs in quick succession are what Tk reads as a double click.
    for (int i = 0; i < 2; ++i) {
      w().call({"event", "generate", w().path(key), "<ButtonPress-1>", "-x", x, "-y", y});
      w().call({"event", "generate", w().path(key), "<ButtonRelease-1>", "-x", x, "-y", y});
    }
    pump();
  };
  double_click(key_available, 1);
  EXPECT_EQ(shown(key_selected), std::vector<std::string>{state_.inboxFiles[1]});
  EXPECT_EQ(selection(key_available), "");
  // The selected list needs laying out before bbox can give a box for its new entry.
  w().call({"update"});
  double_click(key_selected, 0);
  EXPECT_TRUE(shown(key_selected).empty());
}

TEST_F(Gui, ADoubleClickBelowTheLastEntryAddsNothing) {
  set_folder(folder_with({"a.png", "b.png"}));
  w().call({"update"});
  std::vector<Obj> last = w().call({w().path(key_available), "bbox", "1"}).items();
  ASSERT_EQ(last.size(), 4u);
  // The first pixel row under the last entry: its top plus its height, so a top of 20 and a height
  // of 15 give 35.
  const long bottom = *last[1].as_integer() + *last[3].as_integer();
  // Tk's listbox maps a y below its last entry to that entry, so these cases tell a double click
  // on the entry from one in the empty space beneath it.
  const struct {
    long y;
    std::size_t added;
  } cases[] = {
      {*last[1].as_integer() + 1, 1},  // on the last entry
      {bottom + 30, 0},                // in the empty space under it
      {bottom + 120, 0},
  };
  for (const auto& c : cases) {
    // Remove all empties the selected list first, so each case counts its adds from zero.
    w().call({w().path(key_remove_all), "invoke"});
    pump();
    for (int i = 0; i < 2; ++i) {
      for (const char* e : {"<ButtonPress-1>", "<ButtonRelease-1>"}) {
        // x 10 lies inside every entry's width, so only y decides what is hit.
        w().call(
            {"event", "generate", w().path(key_available), e, "-x", "10", "-y", Obj::integer(c.y)});
      }
    }
    pump();
    EXPECT_EQ(shown(key_selected).size(), c.added) << "y " << c.y;
  }
}

}  // namespace
}  // namespace velmora::gui

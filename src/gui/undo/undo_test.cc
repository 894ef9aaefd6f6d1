// Undo and Redo in the real window, from real key presses through the X
// server: a stray key in the folder field, every action undone and redone,
// the cleared note's Undo button and the Done state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/folder/folderChooser.h"
#include "gui/app/guiTestFixture.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// What the user sees of what Undo brings back.
struct View {
  // The whole view is compared at once, so an action that changes any one field counts as a
  // change.
  std::string folder;
  Names available_list, selected_list;
  std::string shader, sort, go, go_state;
  bool operator==(const View&) const = default;
};

// Lets gtest print a View when a comparison fails.
std::ostream& operator<<(std::ostream& out, const View& v) {
  out << "folder \"" << v.folder << "\" available_list [";
  for (const auto& n : v.available_list) out << n << " ";
  out << "] selected_list [";
  for (const auto& n : v.selected_list) out << n << " ";
  return out << "] shader \"" << v.shader << "\" sort " << v.sort << " " << v.go << " "
             << v.go_state;
}

class Undo : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    // The keys are real X presses, so the test is skipped without xdotool.
    if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
    w().call({"focus", "-force", "."});
  }
  void focus(std::string_view key) {
    w().call({"focus", "-force", w().path(key)});
    // update and pump let FocusOut bindings of the field being left run before the next key is
    // pressed.
    w().call({"update"});
    pump();
  }
  // Into the folder field, with the cursor at the end of its text.
  void focus_folder_end() {
    focus(key_folder);
    // Typed keys are appended to the folder text, not inserted at the click position.
    w().call({w().path(key_folder), "icursor", "end"});
  }
  View view() {
    // Values are in the order of View's fields; the Generate button gives both its label and its
    // state.
    return {w().get_var(folder_var),    shown(key_available),  shown(key_selected),
            w().get_var(shader_var),    w().get_var(sort_var), get(key_generate, "-text"),
            get(key_generate, "-state")};
  }
  // `names` listed in name order.
  std::string list_sorted(const Names& names) {
    const std::string folder = folder_with(names);
    set_folder(folder);
    // key_sort toggles, so it is invoked only while sorting is off.
    if (w().get_var(sort_var) != "1") invoke(key_sort);
    return folder;
  }
  bool note_shown() {
    // Lets the pending place of the note's frame take effect before asking whether it is mapped.
    w().call({"update", "idletasks"});
    return w().call({"winfo", "ismapped", ".lists.cleared"}).str() == "1";
  }
  std::string only_preset() {
    auto files = home_.presets();
    // A wrong count comes back as text, so a failed comparison says what was found.
    if (files.size() != 1) return "expected one preset, found " + std::to_string(files.size());
    return read_file(home_.output() + files[0]);
  }
  // A hand-written preset of testdata, its images in `folder`.
  static std::string reference(const std::string& name, const std::string& folder) {
    std::string text = read_file(std::string(VELMORA_SHADER_TESTDATA) + "/" + name);
    const std::string placeholder = "Apth \"/F/";
    // Every occurrence of the placeholder prefix is swapped for the test's folder. The search
    // resumes one past the match.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + 1)) {
      text.replace(at, placeholder.size(), "Apth \"" + folder + "/");
    }
    return text;
  }
  void double_click(std::string_view key, int index) {
    w().call({"update"});
    // The row's bbox gives x, y, width and height; both clicks go to its top-left corner.
    std::vector<Obj> box = w().call({w().path(key), "bbox", Obj::integer(index)}).items();
    for (int i = 0; i < 2; ++i) {
      w().call({"event", "generate", w().path(key), "<ButtonPress-1>", "-x", box[0], "-y", box[1]});
      w().call(
          {"event", "generate", w().path(key), "<ButtonRelease-1>", "-x", box[0], "-y", box[1]});
    }
    pump();
  }
  void drag(int from, int to) {
    w().call({"update"});
    const std::string& list = w().path(key_selected);
    auto middle = [&](int index) {
      std::vector<Obj> box = w().call({list, "bbox", Obj::integer(index)}).items();
      // The middle of a row is its top plus half its height. For example, y 30 and height 15 gives
      // 37.
      return *box[1].as_integer() + *box[3].as_integer() / 2;
    };
    const long y0 = middle(from), y1 = middle(to);
    w().call({"event", "generate", list, "<ButtonPress-1>", "-x", "20", "-y", Obj::integer(y0)});
    for (int step = 1; step <= 4; ++step) {
      // 0x100 is X's Button1 mask, so the motions read as a drag with the button held. From 7 to
      // 37 they go through 14, 22, 29 and 37.
      w().call({"event", "generate", list, "<Motion>", "-x", "20", "-y",
                Obj::integer(y0 + (y1 - y0) * step / 4), "-state", "0x100"});
    }
    w().call({"event", "generate", list, "<ButtonRelease-1>", "-x", "20", "-y", Obj::integer(y1),
              "-state", "0x100"});
    pump();
  }
};

TEST_F(Undo, AStrayKeyInTheFolderFieldIsUndoneAndGenerateWritesWhatItWouldHave) {
  // The folder is listed in name order, so the available list matches the expected names.
  const std::string folder = list_sorted({"a.png", "b.jpg", "c.tga", "d.png"});
  ASSERT_EQ(shown(key_available), (Names{"a.png", "b.jpg", "c.tga", "d.png"}));
  select(key_available, {0, 1, 2, 3});
  invoke(key_add);
  select(key_selected, {3});
  invoke(key_move_up);
  invoke(key_move_up);
  const Names arranged = {"a.png", "d.png", "b.jpg", "c.tga"};
  ASSERT_EQ(shown(key_selected), arranged);
  set_shader("Oak");

  focus_folder_end();
  // One stray key names a folder that is not there, and the selected list empties. BackSpace
  // brings back the text but not the list.
  press("x");
  EXPECT_EQ(get(key_available_caption, "-text"), "Available Images (no such folder)");
  EXPECT_TRUE(shown(key_selected).empty());
  press("BackSpace");
  ASSERT_EQ(w().get_var(folder_var), folder);
  EXPECT_TRUE(shown(key_selected).empty());

  // One Ctrl+Z takes back both keys, and with them the arranged list and the name. The preset then
  // matches the hand-written one.
  press("ctrl+z");
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_available), (Names{"a.png", "b.jpg", "c.tga", "d.png"}));
  EXPECT_EQ(shown(key_selected), arranged);
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  invoke(key_generate);
  EXPECT_EQ(only_preset(), reference("four_arranged.cbr", folder));
}

TEST_F(Undo, UndoingAnotherFolderListsTheEarlierOneAgainAndLeavesOutWhatIsGone) {
  const std::string folder = list_sorted({"a.png", "b.png", "c.png"});
  select(key_available, {0, 1, 2});
  invoke(key_add);
  TempDir other;
  write_file(other / "z.png", "img");
  set_folder(other.path());
  ASSERT_EQ(shown(key_available), (Names{"z.png"}));
  // b.png goes while the other folder is shown, so the undone folder's new listing lacks it, and
  // put_back leaves it out with a note counting 1.
  std::filesystem::remove(testing::fs_path(images_ / "b.png"));

  focus(key_selected);
  press("ctrl+z");
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_available), (Names{"a.png", "c.png"}));
  EXPECT_EQ(shown(key_selected), (Names{"a.png", "c.png"}));
  EXPECT_EQ(get(key_cap_note, "-text"),
            "1 selected image is no longer in the folder and was left out");
  // Redo brings back the other folder with the selected list it had there, which is empty.
  press("ctrl+shift+z");
  EXPECT_EQ(w().get_var(folder_var), other.path());
  EXPECT_EQ(shown(key_available), (Names{"z.png"}));
  EXPECT_TRUE(shown(key_selected).empty());
}

TEST_F(Undo, EveryActionIsUndoneAndRedone) {
  const Names four = {"a.png", "b.png", "c.png", "d.png"};
  TempDir other;
  write_file(other / "z.png", "img");
  // prepare runs before the view is taken, so only action's change is undone and redone.
  const struct {
    const char* name;
    std::function<void()> prepare, action;
  } cases[] = {
      {"Add",
       {},
       [&] {
         select(key_available, {3});
         invoke(key_add);
       }},
      {"double-click in the available list", {}, [&] { double_click(key_available, 3); }},
      {"Remove",
       {},
       [&] {
         select(key_selected, {1});
         invoke(key_remove);
       }},
      {"Delete in the selected list",
       {},
       [&] {
         select(key_selected, {0});
         focus(key_selected);
         press("Delete");
       }},
      {"double-click in the selected list", {}, [&] { double_click(key_selected, 0); }},
      {"Remove All", {}, [&] { invoke(key_remove_all); }},
      {"Move Up",
       {},
       [&] {
         select(key_selected, {2});
         invoke(key_move_up);
       }},
      {"Move Down",
       {},
       [&] {
         select(key_selected, {0});
         invoke(key_move_down);
       }},
      {"Alt+Down",
       {},
       [&] {
         select(key_selected, {1});
         focus(key_selected);
         press("alt+Down");
       }},
      {"a drag", {}, [&] { drag(0, 2); }},
      {"Sort by name", {}, [&] { invoke(key_sort); }},
      {"typing in the folder field",
       {},
       [&] {
         focus_folder_end();
         press("slash z");
       }},
      {"typing a name",
       {},
       [&] {
         focus(key_shader);
         w().call({w().path(key_shader), "icursor", "end"});
         press("E l m");
       }},
      {"a Recent folder",
       [&] {
         state_.remembered.recent_folders = {other.path()};
         show_recent_folders(w(), state_, state_.remembered.recent_folders);
       },
       [&] {
         w().call({w().path(key_recent) + ".menu", "invoke", "0"});
         pump();
       }},
      {"Generate", {}, [&] { invoke(key_generate); }},
      // Another name: two presets of one name in one second would clash.
      {"Reset",
       [&] {
         set_shader("Ash");
         invoke(key_generate);
       },
       [&] { invoke(key_reset); }},
  };
  for (const auto& c : cases) {
    // Three of the four taken, and a name.
    if (get(key_generate, "-text") == label_done) invoke(key_reset);
    list_sorted(four);
    select(key_available, {0, 1, 2});
    invoke(key_add);
    set_shader("Oak");
    focus(key_selected);
    if (c.prepare) c.prepare();
    const View before = view();
    c.action();
    const View after = view();
    // An action that changed nothing would make the Undo checks pass trivially.
    ASSERT_NE(before, after) << c.name;
    // Moving the focus ends a field's visit, closing the typing run before the undo.
    focus(key_available);  // a field's visit ends
    press("ctrl+z");
    EXPECT_EQ(view(), before) << c.name << ": Ctrl+Z";
    press("ctrl+shift+z");
    EXPECT_EQ(view(), after) << c.name << ": Ctrl+Shift+Z";
    press("ctrl+z");
    EXPECT_EQ(view(), before) << c.name << ": Ctrl+Z again";
    // Both Redo keys are tried, each against the same expected view.
    press("ctrl+y");
    EXPECT_EQ(view(), after) << c.name << ": Ctrl+Y";
  }
}

TEST_F(Undo, TypingIsOneStepPerVisitOfAField) {
  list_sorted({"a.png"});
  focus(key_shader);
  press("O a k");
  // Moving to the folder field ends the first visit, so the two stretches of typing are two steps
  // and Undo goes back one at a time.
  focus(key_folder);
  focus(key_shader);
  w().call({w().path(key_shader), "icursor", "end"});
  press("space E l m");
  ASSERT_EQ(w().get_var(shader_var), "Oak Elm");
  press("ctrl+z");
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  press("ctrl+z");
  EXPECT_EQ(w().get_var(shader_var), "");
  press("ctrl+y");
  EXPECT_EQ(w().get_var(shader_var), "Oak");
}

TEST_F(Undo, TheClearedNoteStaysWhileTypingAndItsButtonUndoes) {
  const std::string folder = list_sorted({"a.png", "b.png", "c.png", "d.png"});
  select(key_available, {0, 1, 2, 3});
  invoke(key_add);
  EXPECT_FALSE(note_shown());

  focus_folder_end();
  // "x" names a missing folder, which empties four selected images. Further typing in the same
  // field keeps the note.
  press("x");
  EXPECT_TRUE(note_shown());
  EXPECT_EQ(get(key_cleared_note, "-text"), "4 selected images cleared");
  press("y BackSpace");
  EXPECT_TRUE(note_shown()) << "typing on keeps it";
  // The note's own Undo button brings back the folder and the list, and the note goes.
  invoke(key_undo);
  EXPECT_EQ(w().get_var(folder_var), folder);
  EXPECT_EQ(shown(key_selected), (Names{"a.png", "b.png", "c.png", "d.png"}));
  EXPECT_FALSE(note_shown());

  // It goes when the field loses the focus, or with the next action.
  for (const std::function<void()>& ends :
       std::vector<std::function<void()>>{[&] { focus(key_shader); }, [&] { invoke(key_sort); }}) {
    focus_folder_end();
    press("x");
    ASSERT_TRUE(note_shown());
    // Each way of ending it is tried after a fresh stray key, and the Ctrl+Z after it restores the
    // list for the next round.
    ends();
    EXPECT_FALSE(note_shown());
    focus(key_selected);
    press("ctrl+z");
  }
  // A folder event that empties nothing says nothing.
  invoke(key_remove_all);
  focus_folder_end();
  press("x");
  EXPECT_FALSE(note_shown());
}

TEST_F(Undo, InDoneUndoGoesBackToReadyAndRedoWritesNothing) {
  list_sorted({"a.png", "b.png"});
  select(key_available, {0, 1});
  invoke(key_add);
  set_shader("Oak");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  const std::string written = home_.presets()[0];
  const Names both = {"a.png", "b.png"};

  focus(key_selected);
  // Undo in Done returns to Ready with the list and name kept. The written preset stays on disk.
  press("ctrl+z");
  EXPECT_EQ(get(key_generate, "-text"), label_generate);
  EXPECT_EQ(get(key_generate, "-state"), "normal");
  EXPECT_EQ(shown(key_selected), both);
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  EXPECT_EQ(get(key_saved_note, "-text"), "");
  EXPECT_EQ(home_.presets(), std::vector<std::string>{written}) << "the preset stays";

  // Redo shows Done and its saved note again without writing a second file.
  press("ctrl+shift+z");
  EXPECT_EQ(get(key_generate, "-text"), label_done);
  EXPECT_EQ(get(key_generate, "-state"), "disabled");
  EXPECT_EQ(get(key_saved_note, "-text"), "Saved as " + written);
  EXPECT_EQ(home_.presets(), std::vector<std::string>{written}) << "Redo writes nothing";

  invoke(key_reset);
  EXPECT_TRUE(shown(key_selected).empty());
  // The first Ctrl+Z brings back what Reset emptied, still in Done, and the second goes back to
  // Ready.
  press("ctrl+z");  // what Reset emptied
  EXPECT_EQ(shown(key_selected), both);
  EXPECT_EQ(w().get_var(shader_var), "Oak");
  EXPECT_EQ(get(key_generate, "-text"), label_done);
  press("ctrl+z");
  EXPECT_EQ(get(key_generate, "-text"), label_generate);
  EXPECT_EQ(shown(key_selected), both);

  // A variant at once.
  set_shader("Oak 2");
  // Generating a new name from Ready writes a second preset.
  invoke(key_generate);
  EXPECT_EQ(home_.presets().size(), 2u);
}

TEST_F(Undo, RemembersAnyCase) {
  // Listed in name order, so that the lists read the same on every disk.
  list_sorted({"A.JPG", "b.jpg", "c.jpg"});
  // With Any case off, A.JPG is left out of the listing.
  EXPECT_EQ(shown(key_available), (Names{"b.jpg", "c.jpg"}));
  const std::string& box = w().path(key_any_case);
  auto switch_any_case = [&] {
    focus(key_any_case);
    press("space");
    // Switching Any case relists, so the test waits until no listing is running.
    pump_until([&] { return state_.listing == nullptr; });
    pump();
  };
  switch_any_case();
  ASSERT_EQ(w().get_var(any_case_var), "1") << box;
  ASSERT_EQ(shown(key_available), (Names{"A.JPG", "b.jpg", "c.jpg"}));
  select(key_available, {0, 1});
  invoke(key_add);
  ASSERT_EQ(shown(key_selected), (Names{"A.JPG", "b.jpg"}));
  invoke(key_remove_all);
  switch_any_case();
  ASSERT_EQ(w().get_var(any_case_var), "0");
  ASSERT_EQ(shown(key_available), (Names{"b.jpg", "c.jpg"}));
  focus(key_available);
  // The Any case switch made no step of its own, so Undo takes back Remove All with Any case on.
  // It waits for the relisting and for put_back to finish.
  press("ctrl+z");
  pump_until([&] { return state_.listing == nullptr && !state_.restoring; });
  pump();
  EXPECT_EQ(w().get_var(any_case_var), "1");
  EXPECT_EQ(shown(key_available), (Names{"A.JPG", "b.jpg", "c.jpg"}));
  EXPECT_EQ(shown(key_selected), (Names{"A.JPG", "b.jpg"}));
  // Redo goes back to what was undone, "Any case" with it.
  press("ctrl+y");
  pump_until([&] { return state_.listing == nullptr && !state_.restoring; });
  pump();
  EXPECT_EQ(w().get_var(any_case_var), "0");
  EXPECT_TRUE(shown(key_selected).empty());
  EXPECT_EQ(shown(key_available), (Names{"b.jpg", "c.jpg"}));
}

}  // namespace
}  // namespace velmora::gui

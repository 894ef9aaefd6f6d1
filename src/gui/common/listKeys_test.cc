// The keys of the two lists, pressed for real through the X server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/app/guiTestFixture.h"
#include "gui/arrange/previewPane.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// Tests the keys of the available and selected lists, and of the two text fields, by pressing them
// for real, so each test skips when keys cannot be pressed. The helpers fill the available list
// from a folder and then sort it, force the focus onto one element, and read back the list's
// cursor and the preview caption. Each test then reads three things from the Tk widgets: the
// cursor ("index active"), the selection, and the shown order. It compares them after each key
// against a table of expected values.
class ListKeys : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    // Skipped here, once for every test, rather than inside each test body.
    if (!can_press_keys()) GTEST_SKIP() << "needs xdotool";
  }
  // Lists `names` in natural order (so the test knows it) and gives the
  // keyboard focus to list `key`.
  void list_sorted(const Names& names) {
    // Listing a folder made from `names`, then invoking Sort, leaves the entries in an order the
    // expected indices below can rely on.
    set_folder(folder_with(names));
    invoke(key_sort);
  }
  void focus(std::string_view key) {
    // "-force" takes the focus even when the window is not the active one, so the pressed keys
    // reach this widget.
    w().call({"focus", "-force", w().path(key)});
    // Lets the focus change take effect before the next key is pressed.
    w().call({"update"});
  }
  std::string cursor(std::string_view key) {
    // "active" is the list's keyboard cursor, which can differ from the selection; Tk returns it
    // as a decimal index, such as "2".
    return w().call({w().path(key), "index", "active"}).str();
  }
  // As read: the caption's no-break spaces (unbreakable_numbers) as spaces.
  std::string caption() {
    std::string text = get(key_preview_caption, "-text");
    for (std::size_t at; (at = text.find("\u00a0")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
  }
};

TEST_F(ListKeys, HomeAndEndGoToTheEndsAndThePreviewFollows) {
  // The three images are made with ImageMagick so that each has its own size, which the caption
  // then shows.
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
  set_folder(folder_with({}));
  const struct {
    const char* name;
    const char* size;
  } images[] = {{"a.png", "3x2"}, {"b.png", "5x4"}, {"c.png", "7x6"}};
  for (const auto& image : images) {
    const std::string command = std::string("convert -size ") + image.size + " xc:red '" +
                                (images_ / image.name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Lists the folder again so that the three files written after the first listing show up,
  // sorted.
  list_sorted({});
  ASSERT_EQ(shown(key_available), (Names{"a.png", "b.png", "c.png"}));
  // All three go into the selected list, so both lists hold the same three images and the same
  // table serves both.
  select(key_available, {0, 1, 2});
  invoke(key_add);

  for (std::string_view list : {key_available, key_selected}) {
    focus(list);
    // Starting in the middle means End and Home each have to move the cursor.
    w().call({w().path(list), "activate", "1"});
    const struct {
      const char* key;
      const char* cursor;
      const char* caption;
    } presses[] = {{"End", "2", "7 \u00d7 6"}, {"Home", "0", "3 \u00d7 2"}};
    for (const auto& p : presses) {
      press(p.key);
      EXPECT_EQ(cursor(list), p.cursor) << list << " " << p.key;
      // The preview is decoded asynchronously, so the caption is polled until it starts with the
      // expected size. rfind at position 0 is a prefix test, since the caption may go on past the
      // size.
      EXPECT_TRUE(pump_until([&] { return caption().rfind(p.caption, 0) == 0; }))
          << list << " " << p.key << ": " << caption();
    }
  }
  EXPECT_EQ(selection(key_available), "");  // moving the cursor selects nothing
}

TEST_F(ListKeys, SpaceTogglesAndIsNeverPartOfTheTypedText) {
  list_sorted({"bark.png", "bolt.png", "moss.png"});
  focus(key_available);
  // Type-ahead: "b" goes to the first name starting with b, bark.png at index 0.
  press("b");
  EXPECT_EQ(cursor(key_available), "0");
  press("space");
  // Space toggles the entry under the cursor into the selection.
  EXPECT_EQ(selection(key_available), "0");
  press("o");  // "bo", not "b o"
  // Had the space joined the typed text, "b o" would match nothing, and the cursor would stay at 0
  // instead of going to bolt.png.
  EXPECT_EQ(cursor(key_available), "1");
  press("space");
  EXPECT_EQ(selection(key_available), "0 1");
}

TEST_F(ListKeys, AfterAltUpOrDownTheCursorIsOnTheMovedEntry) {
  list_sorted({"a.png", "b.png", "c.png", "d.png"});
  select(key_available, {0, 1, 2, 3});
  invoke(key_add);
  focus(key_selected);
  const std::string& selected_list = w().path(key_selected);
  // Cursor and selection both on index 2, c.png, so each move below carries that entry.
  w().call({selected_list, "activate", "2"});
  select(key_selected, {2});
  const struct {
    const char* keys;
    Names order;
    const char* cursor;
  } moves[] = {
      {"alt+Up", {"a.png", "c.png", "b.png", "d.png"}, "1"},
      {"alt+Up", {"c.png", "a.png", "b.png", "d.png"}, "0"},
      {"alt+Up", {"c.png", "a.png", "b.png", "d.png"}, "0"},  // at the top already
      {"alt+Down", {"a.png", "c.png", "b.png", "d.png"}, "1"},
  };
  // Each row gives the order, cursor and selection expected after its key. The third Alt+Up, at
  // the top already, must leave everything as it was.
  for (const auto& m : moves) {
    press(m.keys);
    EXPECT_EQ(shown(key_selected), m.order) << m.keys;
    EXPECT_EQ(cursor(key_selected), m.cursor) << m.keys;
    EXPECT_EQ(selection(key_selected), m.cursor) << m.keys;
  }
  // With the cursor elsewhere, it goes to the entry that moved.
  select(key_selected, {3});
  // c.png at index 1 stays selected from the moves, so clearing it leaves d.png as the only
  // selected entry, while the cursor goes to the top.
  w().call({selected_list, "selection", "clear", "1"});
  w().call({selected_list, "activate", "0"});
  press("alt+Up");
  EXPECT_EQ(shown(key_selected), (Names{"a.png", "c.png", "d.png", "b.png"}));
  // d.png moved from 3 to 2, and the cursor followed it there rather than staying at 0.
  EXPECT_EQ(cursor(key_selected), "2");
}

TEST_F(ListKeys, CtrlASelectsAllTheTextOfEitherField) {
  // The "/sub" suffix and the shader name make both texts longer than three characters, so a
  // cursor at 3 sits in the middle of each.
  set_folder(folder_with({}) + "/sub");
  set_shader("Oak Bark");
  for (std::string_view field : {key_folder, key_shader}) {
    const std::string& path = w().path(field);
    focus(field);
    // Ctrl+A has to select from 0 even though the insert cursor is elsewhere.
    w().call({path, "icursor", "3"});
    press("ctrl+a");
    SCOPED_TRACE(path);
    ASSERT_EQ(w().call({path, "selection", "present"}).str(), "1");
    EXPECT_EQ(w().call({path, "index", "sel.first"}).str(), "0");
    // sel.last equal to end means the selection runs to the last character.
    EXPECT_EQ(w().call({path, "index", "sel.last"}).str(), w().call({path, "index", "end"}).str());
    // What is typed then takes the place of all of it.
    press("z");
    EXPECT_EQ(w().call({path, "get"}).str(), "z");
  }
}

}  // namespace
}  // namespace velmora::gui

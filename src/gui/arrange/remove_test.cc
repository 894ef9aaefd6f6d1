// Remove takes the rows the user pointed at, by position, whether by the
// button or by a double-click: with a name listed twice, the other row and
// the channel order of the rest stay.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/app/guiTestFixture.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// Each test starts from a folder of a.png, b.png and c.png, so names can be listed twice in the
// selected list while the available list stays the same.
class Remove : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    set_folder(folder_with({"a.png", "b.png", "c.png"}));
  }
  // Empties the selected list, then adds each name on its own. The row given to select is the
  // name's position in state_.inboxFiles, so a name given twice is added twice, in the order
  // given.
  void choose(const Names& names) {
    invoke(key_remove_all);
    for (const std::string& n : names) {
      auto at = std::find(state_.inboxFiles.begin(), state_.inboxFiles.end(), n);
      select(key_available, {static_cast<int>(at - state_.inboxFiles.begin())});
      invoke(key_add);
    }
    ASSERT_EQ(shown(key_selected), names);
  }
  // Two press and release pairs at one point, 2 pixels below the top of the row's bounding box, so
  // that Tk sees a Double-Button-1 on that row rather than between rows.
  void double_click(int index) {
    w().call({"update"});
    std::vector<Obj> box = w().call({w().path(key_selected), "bbox", Obj::integer(index)}).items();
    ASSERT_EQ(box.size(), 4u);
    Obj y = Obj::integer(*box[1].as_integer() + 2);
    for (int i = 0; i < 2; ++i) {
      w().call(
          {"event", "generate", w().path(key_selected), "<ButtonPress-1>", "-x", "10", "-y", y});
      w().call(
          {"event", "generate", w().path(key_selected), "<ButtonRelease-1>", "-x", "10", "-y", y});
    }
    pump();
  }
};

TEST_F(Remove, TheButtonTakesTheSelectedRows) {
  // Rows are removed by position. Removing row 2 of a, b, a keeps the a at row 0, while removing
  // row 0 keeps the later one, so the same names can give different results.
  const struct {
    Names before;
    std::initializer_list<int> rows;
    Names after;
  } cases[] = {
      {{"a.png", "b.png", "a.png"}, {2}, {"a.png", "b.png"}},
      {{"a.png", "b.png", "a.png"}, {0}, {"b.png", "a.png"}},
      {{"a.png", "b.png", "a.png", "b.png"}, {1, 2}, {"a.png", "b.png"}},
      {{"a.png", "b.png", "a.png", "b.png"}, {3}, {"a.png", "b.png", "a.png"}},
      {{"a.png", "a.png", "a.png"}, {1, 2}, {"a.png"}},
      {{"c.png", "b.png", "a.png"}, {0, 2}, {"b.png"}},
      {{"a.png", "b.png", "a.png"}, {0, 1, 2}, {}},
      {{"a.png", "b.png"}, {}, {"a.png", "b.png"}},
  };
  for (const auto& c : cases) {
    choose(c.before);
    select(key_selected, c.rows);
    invoke(key_remove);
    EXPECT_EQ(shown(key_selected), c.after) << "rows removed: " << c.rows.size();
    EXPECT_EQ(state_.selected, c.after);  // what Generate writes
    // The removed rows leave no selection on the rows that moved up into their places.
    EXPECT_EQ(selection(key_selected), "");
  }
}

TEST_F(Remove, ADoubleClickTakesTheRowUnderThePointer) {
  const struct {
    Names before;
    int row;
    Names after;
  } cases[] = {
      {{"a.png", "b.png", "a.png"}, 2, {"a.png", "b.png"}},
      {{"a.png", "b.png", "a.png", "b.png"}, 3, {"a.png", "b.png", "a.png"}},
      {{"b.png", "a.png", "b.png"}, 0, {"a.png", "b.png"}},
  };
  for (const auto& c : cases) {
    choose(c.before);
    double_click(c.row);
    EXPECT_EQ(shown(key_selected), c.after) << "row " << c.row;
    EXPECT_EQ(state_.selected, c.after);
  }
}

}  // namespace
}  // namespace velmora::gui

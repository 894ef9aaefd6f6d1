// Arranging and picking on the real window: Move Up and Down, a pointer
// drag, Sort by name, the keyboard, and a window that keeps its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "gui/app/guiTestFixture.h"
#include "gui/arrange/selectedList.h"
#include "gui/common/windowLook.h"
#include "platform/folderReader.h"

namespace velmora::gui {
namespace {

using Names = std::vector<std::string>;

// X11's modifier bits, as "event generate -state" takes them.
constexpr const char* control = "4";
// Alt is Mod1 under X11 and Mod2 under Windows, where Mod1 is Num Lock.

class Arrange : public Gui {
 protected:
  // Lists a folder holding `names`, then adds `picked` in that order, each
  // by a double-click's event on its shown entry.
  void pick(const Names& names, const Names& picked) {
    set_folder(folder_with(names));
    for (const std::string& name : picked) {
      Names now = shown(key_available);
      auto it = std::find(now.begin(), now.end(), name);
      ASSERT_NE(it, now.end()) << name;
      w().raise(key_available_double, static_cast<int>(it - now.begin()));
      pump();
    }
    ASSERT_EQ(shown(key_selected), picked);
  }
  // The y of list entry `index`'s middle.
  long middle_of(std::string_view key, int index) {
    w().call({"update"});
    std::vector<Obj> box = w().call({w().path(key), "bbox", Obj::integer(index)}).items();
    return *box[1].as_integer() + *box[3].as_integer() / 2;
  }
  void key(std::string_view element, const std::string& keysym, const char* state = nullptr) {
    const std::string& path = w().path(element);
    w().call({"focus", "-force", path});
    std::vector<Obj> words = {"event", "generate", path, "<KeyPress>", "-keysym", keysym};
    if (state != nullptr) words.insert(words.end(), {"-state", state});
    w().call(words);
    pump();
  }
  // The names readdir gives, here the folder's own order.
  Names folder_order() {
    Names names;
    platform::FolderReader reader(images_.path());
    std::string_view n;
    bool regular = false;
    while (reader.next(n, regular)) {
      if (n != "." && n != "..") names.emplace_back(n);
    }
    return names;
  }
};

TEST_F(Arrange, MoveUpAndDownMoveTheSelectedEntries) {
  const struct {
    Names before;
    std::initializer_list<int> chosen;
    std::string_view button;
    int presses;
    Names after;
    const char* selection;
  } cases[] = {
      {{"a.png", "b.png", "c.png", "d.png"}, {2}, key_move_up, 1,
       {"a.png", "c.png", "b.png", "d.png"}, "1"},
      {{"a.png", "b.png", "c.png", "d.png"}, {1, 2}, key_move_down, 1,
       {"a.png", "d.png", "b.png", "c.png"}, "2 3"},
      {{"a.png", "b.png", "c.png", "d.png"}, {0, 2}, key_move_up, 1,
       {"a.png", "c.png", "b.png", "d.png"}, "0 1"},
      {{"a.png", "b.png", "c.png", "d.png"}, {3}, key_move_down, 1,
       {"a.png", "b.png", "c.png", "d.png"}, "3"},
      {{"a.png", "b.png", "c.png", "d.png"}, {3}, key_move_up, 2,
       {"a.png", "d.png", "b.png", "c.png"}, "1"},
      {{"a.png", "b.png", "a.png"}, {2}, key_move_up, 1, {"a.png", "a.png", "b.png"}, "1"},
  };
  for (const auto& c : cases) {
    Names distinct = c.before;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    pick(distinct, c.before);
    select(key_selected, c.chosen);
    for (int i = 0; i < c.presses; ++i) invoke(c.button);
    EXPECT_EQ(shown(key_selected), c.after) << c.button;
    EXPECT_EQ(selection(key_selected), c.selection) << c.button;
    EXPECT_EQ(state_.selected, c.after);
  }
}

TEST_F(Arrange, AltUpAndAltDownMoveToo) {
  pick({"a.png", "b.png", "c.png"}, {"a.png", "b.png", "c.png"});
  select(key_selected, {1});
  const char* alt = w().call({"tk", "windowingsystem"}).str() == "win32" ? "16" : "8";
  key(key_selected, "Up", alt);
  EXPECT_EQ(shown(key_selected), (Names{"b.png", "a.png", "c.png"}));
  key(key_selected, "Down", alt);
  key(key_selected, "Down", alt);
  EXPECT_EQ(shown(key_selected), (Names{"a.png", "c.png", "b.png"}));
  EXPECT_EQ(selection(key_selected), "2");
}

TEST_F(Arrange, GenerateWritesTheOrderShown) {
  pick({"a.png", "b.png", "c.png"}, {"a.png", "b.png", "c.png"});
  select(key_selected, {2});
  invoke(key_move_up);
  invoke(key_move_up);
  set_shader("Order");
  invoke(key_generate);
  ASSERT_EQ(home_.presets().size(), 1u);
  std::string text = read_file(home_.output() + home_.presets()[0]);
  std::size_t c = text.find("/c.png\""), a = text.find("/a.png\""), b = text.find("/b.png\"");
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(c, a);
  EXPECT_LT(a, b);
}

TEST_F(Arrange, DraggingAnEntryPutsItInAnothersPlace) {
  const Names four = {"a.png", "b.png", "c.png", "d.png"};
  const struct {
    int from, to;
    Names after;
  } cases[] = {
      {0, 2, {"b.png", "c.png", "a.png", "d.png"}},
      {3, 0, {"d.png", "a.png", "b.png", "c.png"}},
      {1, 1, {"a.png", "b.png", "c.png", "d.png"}},  // back where it was
  };
  const std::string& list = w().path(key_selected);
  for (const auto& c : cases) {
    pick(four, four);
    select(key_selected, {3});  // another entry's selection rides along
    const long from = middle_of(key_selected, c.from), to = middle_of(key_selected, c.to);
    w().call({"event", "generate", list, "<ButtonPress-1>", "-x", "20", "-y", Obj::integer(from)});
    for (int step = 1; step <= 4; ++step) {
      long y = from + (to - from) * step / 4 + (c.from == c.to ? 8 * (step % 2) : 0);
      w().call({"event", "generate", list, "<Motion>", "-x", "20", "-y", Obj::integer(y),
                "-state", "0x100"});
    }
    w().call({"event", "generate", list, "<ButtonRelease-1>", "-x", "20", "-y", Obj::integer(to),
              "-state", "0x100"});
    pump();
    EXPECT_EQ(shown(key_selected), c.after) << c.from << " to " << c.to;
    // The dragged entry was not selected and is not now; "d" still is.
    auto d = std::find(c.after.begin(), c.after.end(), "d.png") - c.after.begin();
    EXPECT_EQ(selection(key_selected), std::to_string(d)) << c.from << " to " << c.to;
  }

  // A click without movement still toggles (and is no double-click with the
  // last release, for Tk tells those apart by time).
  pick(four, four);
  const long y = middle_of(key_selected, 1);
  const long later = *w().call({"clock", "milliseconds"}).as_integer() % 0x40000000 + 5000;
  w().call({"event", "generate", list, "<ButtonPress-1>", "-x", "20", "-y", Obj::integer(y),
            "-time", Obj::integer(later)});
  w().call({"event", "generate", list, "<ButtonRelease-1>", "-x", "20", "-y", Obj::integer(y),
            "-state", "0x100", "-time", Obj::integer(later + 50)});
  pump();
  EXPECT_EQ(shown(key_selected), four);
  EXPECT_EQ(selection(key_selected), "1");
}

TEST_F(Arrange, SortByNameIsAViewInNaturalOrder) {
  const Names names = {"b10.png", "a10.png", "B2.png", "a2.png", "A2.png", "x.txt"};
  set_folder(folder_with(names));
  if (folder_order().size() < names.size()) {
    GTEST_SKIP() << "this file system folds case (Windows): a2.png and A2.png are one file";
  }
  EXPECT_EQ(get(key_sort, "-text"), "Sort by name");
  EXPECT_EQ(w().get_var("::velmora::sort_by_name"), "0");
  Names unsorted;
  for (const std::string& n : folder_order()) {
    if (n != "x.txt") unsorted.push_back(n);
  }
  EXPECT_EQ(shown(key_available), unsorted);
  select(key_available, {0});
  invoke(key_add);  // the selected list is kept through the switch

  invoke(key_sort);
  // "a2" and "A2" are equal and keep the folder's order between them.
  Names twos;
  for (const std::string& n : unsorted) {
    if (n == "a2.png" || n == "A2.png") twos.push_back(n);
  }
  const Names sorted = {twos[0], twos[1], "a10.png", "B2.png", "b10.png"};
  EXPECT_EQ(shown(key_available), sorted);
  EXPECT_EQ(state_.inboxFiles, unsorted);  // the listing itself is unchanged
  EXPECT_EQ(shown(key_selected), Names{unsorted[0]});

  // Add, double-click and Return pick what is shown.
  select(key_available, {2, 3});
  invoke(key_add);
  w().raise(key_available_double, 4);
  pump();
  select(key_available, {0});
  key(key_available, "Return");
  const Names picked = {unsorted[0], "a10.png", "B2.png", "b10.png", twos[0]};
  EXPECT_EQ(shown(key_selected), picked);
  set_shader("Sorted");
  invoke(key_generate);
  std::string text = read_file(home_.output() + home_.presets()[0]);
  std::size_t at = 0;
  for (const std::string& name : picked) {
    at = text.find("Apth \"" + images_.path() + "/" + name + "\"\n", at);
    EXPECT_NE(at, std::string::npos) << name;
  }

  invoke(key_sort);
  EXPECT_EQ(shown(key_available), unsorted);
  EXPECT_EQ(shown(key_selected), picked);

  // A new folder keeps the check box's state.
  invoke(key_sort);
  testing::TempDir other;
  for (const char* n : {"t10.png", "t9.png", "T1.png"}) write_file(other / n, "img");
  set_folder(other.path());
  EXPECT_EQ(shown(key_available), (Names{"T1.png", "t9.png", "t10.png"}));
}

// Sorting puts other names where the picks were; >> must not add those.
TEST_F(Arrange, SortByNameLeavesNoPickOnAnotherName) {
  // Listed by name as some file systems list them, a10 comes before a2.
  set_folder(folder_with({"b.png", "a10.png", "c.png", "a2.png", "a3.png"}));
  const Names unsorted = shown(key_available);
  const Names sorted = {"a2.png", "a3.png", "a10.png", "b.png", "c.png"};
  int moved = 0;
  while (moved < 5 && unsorted[moved] == sorted[moved]) ++moved;
  if (moved == 5) GTEST_SKIP() << "the folder came in natural order: no name moves";
  select(key_available, {moved});
  invoke(key_sort);
  invoke(key_add);
  const Names added = shown(key_selected);
  EXPECT_TRUE(added.empty() || added == Names{unsorted[moved]})
      << "picked " << unsorted[moved] << ", added " << added[0];
}

TEST_F(Arrange, EveryKeyDoesItsJob) {
  set_folder(folder_with({"bark.png", "moss.png", "bolt.png", "ash.png"}));
  invoke(key_sort);  // ash, bark, bolt, moss
  const std::string& available_list = w().path(key_available);

  // Space toggles the entry under the keyboard cursor.
  w().call({available_list, "activate", "1"});
  key(key_available, "space");
  EXPECT_EQ(selection(key_available), "1");
  // Ctrl+A selects all, Return adds.
  key(key_available, "a", control);
  EXPECT_EQ(selection(key_available), "0 1 2 3");
  key(key_available, "Return");
  EXPECT_EQ(shown(key_selected), (Names{"ash.png", "bark.png", "bolt.png", "moss.png"}));
  // Delete and BackSpace remove the selected entries.
  select(key_selected, {0});
  key(key_selected, "Delete");
  select(key_selected, {2});
  key(key_selected, "BackSpace");
  EXPECT_EQ(shown(key_selected), (Names{"bark.png", "bolt.png"}));

  // Typing jumps to the first shown name that starts with it.
  const struct {
    const char* keys;
    bool pause_first;
    const char* active;
  } typed[] = {
      {"b", false, "1"}, {"o", false, "2"}, {"m", true, "3"}, {"A", true, "0"}, {"z", true, "0"},
  };
  for (const auto& t : typed) {
    if (t.pause_first) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    for (const char* k = t.keys; *k != '\0'; ++k) key(key_available, std::string(1, *k));
    EXPECT_EQ(w().call({available_list, "index", "active"}).str(), t.active) << t.keys;
  }
  EXPECT_EQ(selection(key_available), "");  // jumping selects nothing
}

TEST_F(Arrange, TabFollowsTheReadingOrder) {
  const std::vector<std::string_view> order = {
      key_folder,    key_browse,    key_recent,   key_any_case,      key_sort,
      key_available, key_add,       key_selected, key_remove,        key_remove_all,
      key_move_up,   key_move_down, key_shader,   key_output_change, key_generate,
      key_open,      key_reset,     key_help,     key_about,         key_quit};
  w().call({"focus", "-force", w().path(order[0])});
  for (std::size_t i = 1; i < order.size(); ++i) {
    w().call({"event", "generate", w().call({"focus"}), "<KeyPress>", "-keysym", "Tab"});
    pump();
    EXPECT_EQ(w().call({"focus"}).str(), w().path(order[i])) << "after " << order[i - 1];
  }
}

TEST_F(Arrange, FocusComesBackWhenAPopupCloses) {
  for (std::string_view field : {key_shader, key_selected, key_folder}) {
    w().call({"focus", "-force", w().path(field)});
    pump();
    invoke(key_help);
    std::string top = toplevels().back().first;
    EXPECT_EQ(w().call({"focus"}).str(), top + ".close");
    w().call({"event", "generate", top + ".close", "<KeyPress>", "-keysym", "Escape"});
    pump();
    EXPECT_TRUE(toplevels().empty());
    EXPECT_EQ(w().call({"focus"}).str(), w().path(field));
  }
}

TEST_F(Arrange, TheWindowKeepsItsSizeThroughDoneAndReset) {
  auto size = [&] {
    w().call({"update"});
    return w().call({"winfo", "width", "."}).str() + "x" +
           w().call({"winfo", "height", "."}).str();
  };
  const std::string before = size();
  set_shader("A name for a shader");
  invoke(key_generate);
  ASSERT_EQ(get(key_generate, "-text"), "Done");
  EXPECT_EQ(size(), before);
  // The larger line wraps inside the window instead.
  EXPECT_LE(std::stol(w().call({"winfo", "reqwidth", w().path(key_output)}).str()),
            std::stol(w().call({"winfo", "width", "."}).str()));
  invoke(key_reset);
  EXPECT_EQ(size(), before);
}

TEST(FitToScreen, StartsWithinNinetyPercentOfTheScreen) {
  const struct {
    long w, h, sw, sh, fit_w, fit_h;
  } cases[] = {
      {1600, 800, 1920, 1080, 1600, 800},
      {1600, 1000, 1920, 1080, 1600, 972},
      {1600, 800, 1366, 768, 1229, 691},
      {1728, 972, 1920, 1080, 1728, 972},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_to_screen(c.w, c.h, c.sw, c.sh), std::make_pair(c.fit_w, c.fit_h))
        << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh;
  }
}

}  // namespace
}  // namespace velmora::gui

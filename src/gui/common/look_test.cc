// What the user sees of the keyboard focus and of Tk's folder chooser, read
// from the real widgets.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/app/guiTestFixture.h"
#include "gui/arrange/selectedList.h"

namespace velmora::gui {
namespace {

// Tests what the user sees of the keyboard focus and of Tk's own folder chooser, reading colours
// from the live widgets. with_chooser defines a Tcl command, schedules it 500 ms ahead and then
// opens Browse. The command therefore runs while the chooser is up: it checks the chooser, then
// cancels it unless the check has closed it itself. folder_items reads the folder names from the
// canvas that holds the chooser's icons. Ring contrast is held to 3:1 and text contrast to 4.5:1.
class Look : public Gui {
 protected:
  // Opens Browse and runs `inside` once the chooser shows its folders; the
  // chooser is cancelled afterwards unless `inside` returns true for having
  // ended it.
  void with_chooser(const std::function<bool()>& inside) {
    // The lambda captures `inside` by reference, so it is only valid while with_chooser is still
    // running, that is, while the chooser is open.
    w().define_command("::test::inside", [&](const std::vector<Obj>&) {
      // If the icon canvas does not exist yet, `inside` is never called and the chooser is just
      // cancelled. A caller that needs its check to have run must record that itself, as `seen`
      // does below.
      const bool ended = w().call({"winfo", "exists", icons}).str() == "1" && inside();
      if (!ended) w().call({dialog + ".contents.f2.cancel", "invoke"});
      return Obj();
    });
    // Scheduled before Browse is invoked, because the chooser holds the event loop until it is
    // answered; the timer fires inside that loop.
    w().call({"after", "500", "::test::inside"});
    invoke(key_browse);
  }
  std::vector<std::string> folder_items() {
    std::vector<std::string> items;
    // Each folder name is a canvas item tagged "text"; the ids come back as strings, for itemcget
    // and bbox.
    for (const Obj& item : w().call({icons, "find", "withtag", "text"}).items()) {
      items.push_back(item.str());
    }
    return items;
  }

  // The fixed widget path of Tk's own folder chooser dialog.
  const std::string dialog = ".__tk_choosedir";
  const std::string icons = dialog + ".contents.icons.cHull.canvas";
};

TEST_F(Look, EveryFocusableElementShowsARingThatStandsOut) {
  for (std::string_view key :
       {key_folder, key_browse, key_sort, key_any_case, key_available, key_add, key_selected,
        key_remove, key_remove_all, key_move_up, key_move_down, key_shader, key_generate, key_reset,
        key_help, key_about, key_quit}) {
    const std::string& path = w().path(key);
    w().call({"focus", "-force", path});
    w().call({"update"});
    // Checks that the focus really landed on the element before its ring is measured.
    ASSERT_EQ(w().call({"focus"}).str(), path);
    EXPECT_GE(number({path, "cget", "-highlightthickness"}), 1) << key;
    const std::string ring = get(key, "-highlightcolor");
    // The ring is drawn on the parent's background, so that is the colour it must stand out from.
    const std::string around =
        w().call({w().call({"winfo", "parent", path}), "cget", "-background"}).str();
    EXPECT_GE(contrast(ring, around), 3.0) << key << ": " << ring << " on " << around;
    // and from the element it runs around, and from what it replaces
    EXPECT_GE(contrast(ring, get(key, "-background")), 3.0) << key;
    // highlightbackground is what the ring area shows without the focus, so the ring must differ
    // from it to show the change.
    EXPECT_GE(contrast(ring, get(key, "-highlightbackground")), 3.0) << key;
  }
}

TEST_F(Look, TheChoosersFolderNamesAreReadable) {
  if (w().call({"tk", "windowingsystem"}).str() == "win32") {
    GTEST_SKIP() << "Windows' folder chooser is the system's own dialog, not Tk widgets";
  }
  // Three subfolders, so the chooser has exactly three names to show.
  for (const char* name : {"bark", "moss", "stone"}) {
    std::filesystem::create_directory(images_ / name);
  }
  set_folder(images_.path());
  bool seen = false;
  with_chooser([&] {
    const std::string field = w().call({icons, "cget", "-background"}).str();
    EXPECT_EQ(folder_items().size(), 3u);
    for (const std::string& item : folder_items()) {
      const std::string text = w().call({icons, "itemcget", item, "-fill"}).str();
      EXPECT_GE(contrast(text, field), 4.5) << text << " on " << field;
    }
    // The rest of it: every widget of its own with a text colour.
    std::vector<std::string> todo = {dialog};
    while (!todo.empty()) {
      std::string path = todo.back();
      todo.pop_back();
      for (const Obj& child : w().call({"winfo", "children", path}).items()) {
        todo.push_back(child.str());
      }
      try {
        // cget -foreground throws TclError for a widget that has no such option, which the catch
        // below takes.
        const std::string fg = w().call({path, "cget", "-foreground"}).str();
        const std::string bg = w().call({path, "cget", "-background"}).str();
        if (!fg.empty() && !bg.empty()) {
          EXPECT_GE(contrast(fg, bg), 4.5) << path;
        }
      } catch (const TclError&) {
        // a themed widget: its colours are the theme's, dark on light
      }
    }
    seen = true;
    // false lets with_chooser cancel the chooser; `seen` then proves that the check ran at all.
    return false;
  });
  EXPECT_TRUE(seen);
}

TEST_F(Look, AFolderSelectedInTheChoosersListAndOkIsChosen) {
  if (w().call({"tk", "windowingsystem"}).str() == "win32") {
    GTEST_SKIP() << "Windows' folder chooser is the system's own dialog, not Tk widgets";
  }
  for (const char* name : {"bark", "moss"}) {
    std::filesystem::create_directory(images_ / name);
  }
  // A file inside moss, so that the listing of the chosen folder has something to show.
  write_file(images_ / "moss/m.png", "img");
  set_folder(images_.path());
  with_chooser([&] {
    for (const std::string& item : folder_items()) {
      if (w().call({icons, "itemcget", item, "-text"}).str() != "moss") continue;
      std::vector<Obj> box = w().call({icons, "bbox", item}).items();
      // bbox gives x1 y1 x2 y2, and the click goes to the middle: a box of 10 20 50 34 gives x 30,
      // y 27.
      const long x = (*box[0].as_integer() + *box[2].as_integer()) / 2;
      const long y = (*box[1].as_integer() + *box[3].as_integer()) / 2;
      for (const char* event : {"<ButtonPress-1>", "<ButtonRelease-1>"}) {
        w().call({"event", "generate", icons, event, "-x", Obj::integer(x), "-y",
                  Obj::integer(y)});
      }
    }
    // The press and release above selected moss; OK then chooses it, and returning true tells
    // with_chooser not to cancel.
    w().call({dialog + ".contents.f2.ok", "invoke"});
    return true;
  });
  EXPECT_EQ(w().get_var(folder_var), images_ / "moss");
  EXPECT_EQ(shown(key_available), std::vector<std::string>{"m.png"});
}

}  // namespace
}  // namespace velmora::gui

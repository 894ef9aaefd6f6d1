// The real window on whatever screen the test runs on: CTest runs these on
// screens of 1920 x 1200, 1366 x 768 and 1280 x 720 besides the usual one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gui/guiTestFixture.h"
#include "gui/previewPane.h"
#include "gui/slotColumn.h"

namespace velmora::gui {
namespace {

// Measures the real window on the current screen. Every mapped widget must get at least its
// requested size and lie inside the window, and the window inside the screen. The scaling must be
// 2 on large screens and otherwise just small enough to fit. Pop-ups must be centred over the
// window unless an edge pushed them. The preview must fit its area with the image's shape kept,
// and each slot label must sit level with its row of the list. Box holds root-relative coordinates
// and sizes in pixels, as winfo reports them.
struct Box {
  long x, y, width, height;
};

class Screen : public Gui {
 protected:
  Box box_of(const std::string& path) {
    return {number({"winfo", "rootx", path}), number({"winfo", "rooty", path}),
            number({"winfo", "width", path}), number({"winfo", "height", path})};
  }
  // `what` is a winfo option such as screenwidth, asked of the main window.
  long screen(const char* what) { return number({"winfo", what, "."}); }
  void expect_on_screen(const std::string& path) {
    const Box b = box_of(path);
    EXPECT_GE(b.x, 0) << path;
    EXPECT_GE(b.y, 0) << path;
    EXPECT_LE(b.x + b.width, screen("screenwidth")) << path;
    EXPECT_LE(b.y + b.height, screen("screenheight")) << path;
  }
  // Every mapped widget below `path`, and `path` itself.
  void collect(const std::string& path, std::vector<std::string>& out) {
    // An unmapped widget is left out along with everything under it, since its children are not
    // visited.
    if (w().call({"winfo", "ismapped", path}).str() != "1") return;
    out.push_back(path);
    for (const Obj& child : w().call({"winfo", "children", path}).items()) {
      // Pop-ups are children of "." in the path tree but are toplevels of their own, so they are
      // skipped here.
      if (w().call({"winfo", "toplevel", child}).str() == ".") collect(child.str(), out);
    }
  }
};

TEST_F(Screen, EveryElementIsWholeInsideTheWindowAndTheScreen) {
  set_folder(folder_with({"a.png", "b.png"}));
  // Lets Tk finish its geometry pass so the sizes and positions read below are the final ones.
  w().call({"update"});
  const Box window = box_of(".");
  expect_on_screen(".");
  std::vector<std::string> widgets;
  collect(".", widgets);
  ASSERT_GT(widgets.size(), 30u);
  for (const std::string& path : widgets) {
    const Box b = box_of(path);
    // A widget given less than it asks for is drawn cut off.
    EXPECT_GE(b.width, number({"winfo", "reqwidth", path})) << path << " is cut";
    EXPECT_GE(b.height, number({"winfo", "reqheight", path})) << path << " is cut";
    EXPECT_GE(b.x, window.x) << path;
    EXPECT_GE(b.y, window.y) << path;
    EXPECT_LE(b.x + b.width, window.x + window.width) << path;
    EXPECT_LE(b.y + b.height, window.y + window.height) << path;
  }
  // The window is never made smaller than that.
  EXPECT_EQ(w().call({"wm", "minsize", "."}).str(),
            std::to_string(number({"winfo", "reqwidth", "."})) + " " +
                std::to_string(number({"winfo", "reqheight", "."})));
}

TEST_F(Screen, TheScalingIsTwoWhereTheWindowFitsAndJustSmallEnoughElsewhere) {
  const double scaling = *w().call({"tk", "scaling"}).as_double();
  const long width = number({"winfo", "reqwidth", "."});
  const long height = number({"winfo", "reqheight", "."});
  const long screen_width = screen("screenwidth"), screen_height = screen("screenheight");
  // Integer form of width ≤ 90% of the screen: on 1366 pixels this allows at most 1229.
  EXPECT_LE(width * 10, screen_width * 9);
  EXPECT_LE(height * 10, screen_height * 9);
  if (screen_width >= 1920 && screen_height >= 1080) {
    EXPECT_NEAR(scaling, 2.0, 0.01);
  } else {
    EXPECT_LT(scaling, 1.99);
    // Just enough: one side takes nearly all of its 90%.
    EXPECT_TRUE(width * 100 >= screen_width * 87 || height * 100 >= screen_height * 87)
        << width << "x" << height << " on " << screen_width << "x" << screen_height;
    EXPECT_GT(scaling, 1.0);  // still readable on 1280 x 720
  }
}

TEST_F(Screen, PopupsOpenCentredOverTheWindowAndOnTheScreen) {
  if (w().call({"tk", "windowingsystem"}).str() == "win32") {
    // There "wm geometry" places the frame, whose border and title lie
    // outside what winfo measures; the placement does not allow for it yet.
    GTEST_SKIP() << "pop-ups are placed by their client area, not their Windows frame";
  }
  // The window's left edge goes to the middle of the screen at the top, so pop-ups centred over it
  // may run into the screen's right edge.
  w().call({"wm", "geometry", ".", "+" + std::to_string(screen("screenwidth") / 2) + "+0"});
  w().call({"update"});
  for (std::string_view key : {key_help, key_about}) invoke(key);
  // A message wider than any screen, so the error pop-up must be kept on screen and still not be
  // cut.
  show_error(w(), std::string(300, 'x') + " a message longer than any screen is wide");
  pump();
  w().call({"update"});
  const Box window = box_of(".");
  const auto tops = toplevels();
  // Help, About and the error pop-up.
  ASSERT_EQ(tops.size(), 3u);
  for (const auto& [path, title] : tops) {
    expect_on_screen(path);
    const Box b = box_of(path);
    // Centred, unless the screen's edge moved it.
    const long dx = (b.x + b.width / 2) - (window.x + window.width / 2);
    // A pop-up flush with either screen edge counts as placed by the edge, and its centring is not
    // checked.
    const bool moved = b.x == 0 || b.x + b.width == screen("screenwidth");
    if (!moved) {
      EXPECT_LE(std::labs(dx), 1) << title;
    }
    EXPECT_GE(b.width, number({"winfo", "reqwidth", path})) << title << " is cut";
  }
}

TEST_F(Screen, ThePreviewFitsItsAreaWhateverTheScaling) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
  set_folder(folder_with({}));
  // The path is in single quotes because the shell parses the command.
  const std::string make = "convert -size 600x400 xc:green '" + (images_ / "wide.png") + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  set_folder(images_.path());
  w().raise(key_preview, 0, 0);
  // The caption names the format only once the preview image is loaded, so measuring waits for it.
  ASSERT_TRUE(pump_until(
      [&] { return get(key_preview_caption, "-text").find("PNG") != std::string::npos; }));
  const long side = number({"winfo", "reqwidth", w().path(key_preview_area)});
  EXPECT_EQ(side, number({"winfo", "pixels", ".", "128p"}));  // 256 at scaling 2
  const long width = number({"image", "width", "::velmora::preview"});
  const long height = number({"image", "height", "::velmora::preview"});
  EXPECT_EQ(width, side);
  // 600 x 400 scaled to the area's width keeps two thirds of it as height: 256 gives 170.67, so
  // 170 or 171.
  EXPECT_NEAR(height, side * 400 / 600, 1);  // the shape kept
}

TEST_F(Screen, TheSlotColumnNamesEachRowOfTheSelectedList) {
  const char* const labels[] = {"1\nShc0", "2\nAlph", "3\nShc1", "4\nShc2",
                                "5\nShc3", "6\nShc4", "7\nShc5", "8\nShc6",
                                "9\nShc7", "10\nShc8", "11\nShc9"};
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) names.push_back("image " + std::to_string(i) + ".png");
  set_folder(folder_with(names));
  // Selecting all 11 and moving them fills the outbox, one slot label per entry.
  w().call({w().path(key_inbox), "selection", "set", "0", "end"});
  invoke(key_move);
  w().call({"update"});
  const std::string& slots = w().path(key_slots);
  const std::string& outbox = w().path(key_outbox);
  std::vector<Obj> items = w().call({slots, "find", "withtag", "slot"}).items();
  ASSERT_EQ(items.size(), 11u);
  const Box column = box_of(slots), list = box_of(outbox);
  EXPECT_GE(column.x, list.x + list.width);  // beside the list, not over it
  EXPECT_LE(column.x + column.width, box_of(".lists.edit").x);
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(w().call({slots, "itemcget", items[i], "-text"}).str(), labels[i]);
    EXPECT_EQ(w().call({slots, "itemcget", items[i], "-font"}).str(), "Verdana 7");
    std::vector<Obj> text = w().call({slots, "bbox", items[i]}).items();
    std::vector<Obj> row = w().call({outbox, "bbox", Obj::integer(long(i))}).items();
    // A canvas bbox is x1 y1 x2 y2, so the text's middle is the mean of items 1 and 3, offset by
    // the column's root y.
    const long text_middle = column.y + (*text[1].as_integer() + *text[3].as_integer()) / 2;
    // A listbox bbox is x y width height, so a row's middle is y plus half its height, e.g. y 40
    // and height 20 give 50, plus the list's root y.
    const long row_middle = list.y + *row[1].as_integer() + *row[3].as_integer() / 2;
    EXPECT_LE(std::labs(text_middle - row_middle), 3) << labels[i];
    // and within the column
    EXPECT_GE(*text[0].as_integer(), 0);
    EXPECT_LE(*text[2].as_integer(), column.width);
  }
  EXPECT_EQ(shown(key_outbox), state_.inboxFiles);  // the entries stay the names
}

}  // namespace
}  // namespace velmora::gui

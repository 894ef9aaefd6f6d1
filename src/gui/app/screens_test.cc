// The real window on whatever screen the test runs on: CTest runs these on
// screens of 1920 x 1200, 1366 x 768 and 1280 x 720 besides the usual one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "gui/folder/folderListing.h"
#include "gui/app/guiTestFixture.h"
#include "gui/arrange/previewPane.h"
#include "gui/common/screenFit.h"
#include "gui/arrange/slotColumn.h"

namespace velmora::gui {
namespace {

struct Box {
  long x, y, width, height;
};

class Screen : public Gui {
 protected:
  Box box_of(const std::string& path) {
    return {number({"winfo", "rootx", path}), number({"winfo", "rooty", path}),
            number({"winfo", "width", path}), number({"winfo", "height", path})};
  }
  long screen(const char* what) { return number({"winfo", what, "."}); }
  void expect_on_screen(const std::string& path) {
    const Box b = box_of(path);
    EXPECT_GE(b.x, 0) << path;
    EXPECT_GE(b.y, 0) << path;
    EXPECT_LE(b.x + b.width, screen("screenwidth")) << path;
    EXPECT_LE(b.y + b.height, screen("screenheight")) << path;
  }
  // Where every mapped widget of the main window is, by path.
  std::map<std::string, Box> places() {
    w().call({"update"});
    std::vector<std::string> widgets;
    collect(".", widgets);
    std::map<std::string, Box> out;
    for (const std::string& path : widgets) out[path] = box_of(path);
    return out;
  }
  // Each widget of `before` is where it was, but for `changing` ones.
  void expect_unmoved(const std::map<std::string, Box>& before,
                      const std::vector<std::string>& changing, const std::string& when) {
    const std::map<std::string, Box> now = places();
    for (const auto& [path, b] : before) {
      if (std::find(changing.begin(), changing.end(), path) != changing.end()) continue;
      auto it = now.find(path);
      ASSERT_NE(it, now.end()) << path << " is gone " << when;
      const Box& a = it->second;
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
          << path << " " << when << ": " << b.width << "x" << b.height << "+" << b.x << "+" << b.y
          << " became " << a.width << "x" << a.height << "+" << a.x << "+" << a.y;
    }
  }
  // Every mapped widget below `path`, and `path` itself.
  void collect(const std::string& path, std::vector<std::string>& out) {
    if (w().call({"winfo", "ismapped", path}).str() != "1") return;
    out.push_back(path);
    for (const Obj& child : w().call({"winfo", "children", path}).items()) {
      if (w().call({"winfo", "toplevel", child}).str() == ".") collect(child.str(), out);
    }
  }
};

TEST_F(Screen, EveryElementIsWholeInsideTheWindowAndTheScreen) {
  set_folder(folder_with({"a.png", "b.png"}));
  w().call({"update"});
  const Box window = box_of(".");
  expect_on_screen(".");
  std::vector<std::string> widgets;
  collect(".", widgets);
  ASSERT_GT(widgets.size(), 30u);
  for (const std::string& path : widgets) {
    const Box b = box_of(path);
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
  w().call({"wm", "geometry", ".", "+" + std::to_string(screen("screenwidth") / 2) + "+0"});
  w().call({"update"});
  for (std::string_view key : {key_help, key_about}) invoke(key);
  show_error(w(), std::string(300, 'x') + " a message longer than any screen is wide");
  pump();
  w().call({"update"});
  const Box window = box_of(".");
  const auto tops = toplevels();
  ASSERT_EQ(tops.size(), 3u);
  for (const auto& [path, title] : tops) {
    expect_on_screen(path);
    const Box b = box_of(path);
    // Centred, unless the screen's edge moved it.
    const long dx = (b.x + b.width / 2) - (window.x + window.width / 2);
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
  const std::string make = "convert -size 600x400 xc:green '" + (images_ / "wide.png") + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  set_folder(images_.path());
  w().raise(key_preview, 0, 0);
  ASSERT_TRUE(pump_until(
      [&] { return get(key_preview_caption, "-text").find("PNG") != std::string::npos; }));
  const long side = number({"winfo", "reqwidth", w().path(key_preview_area)});
  EXPECT_EQ(side, number({"winfo", "pixels", ".", std::to_string(preview_points) + "p"}));
  const long width = number({"image", "width", "::velmora::preview"});
  const long height = number({"image", "height", "::velmora::preview"});
  EXPECT_EQ(width, side);
  EXPECT_NEAR(height, side * 400 / 600, 1);  // the shape kept
}

TEST_F(Screen, TheSlotColumnNamesEachRowOfTheSelectedListAtEveryScaling) {
  const char* const labels[] = {"1 \u00b7 Shc0", "2 \u00b7 Alph",  "3 \u00b7 Shc1", "4 \u00b7 Shc2",
                                "5 \u00b7 Shc3", "6 \u00b7 Shc4",  "7 \u00b7 Shc5", "8 \u00b7 Shc6",
                                "9 \u00b7 Shc7", "10 \u00b7 Shc8", "11 \u00b7 Shc9"};
  std::vector<std::string> names;
  for (int i = 0; i < 11; ++i) names.push_back("image " + std::to_string(i) + ".png");
  set_folder(folder_with(names));
  w().call({w().path(key_available), "selection", "set", "0", "end"});
  invoke(key_add);
  const std::string& slots = w().path(key_slots);
  const std::string& selected_list = w().path(key_selected);
  // The screen's own, and the two that the smaller screens choose.
  for (double scaling : {0.0, 2.0, 1.25, 1.15}) {
    if (scaling > 0) {
      set_scaling(w(), scaling);
      // Its natural size, with every row of the list shown, whatever the screen.
      w().call({"wm", "minsize", ".", "1", "1"});
      w().call({"wm", "geometry", ".", ""});
    }
    w().call({"update"});
    SCOPED_TRACE("scaling " + w().call({"tk", "scaling"}).str());
    std::vector<Obj> items = w().call({slots, "find", "withtag", "slot"}).items();
    ASSERT_EQ(items.size(), 11u);
    const Box column = box_of(slots), list = box_of(selected_list);
    EXPECT_GE(column.x, list.x + list.width);  // beside the list, not over it
    EXPECT_LE(column.x + column.width, box_of(".lists.edit").x);
    const Obj list_font = w().call({selected_list, "cget", "-font"});
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(w().call({slots, "itemcget", items[i], "-text"}).str(), labels[i]);
      const Obj font = w().call({slots, "itemcget", items[i], "-font"});
      EXPECT_LE(number({"font", "actual", list_font, "-size"}) -
                    number({"font", "actual", font, "-size"}),
                2);
      EXPECT_GE(contrast(w().call({slots, "itemcget", items[i], "-fill"}).str(),
                         w().call({slots, "cget", "-background"}).str()),
                4.5);
      std::vector<Obj> text = w().call({slots, "bbox", items[i]}).items();
      std::vector<Obj> row = w().call({selected_list, "bbox", Obj::integer(long(i))}).items();
      ASSERT_EQ(text.size(), 4u);
      ASSERT_EQ(row.size(), 4u);
      // One line, in its list row.
      EXPECT_LE(*text[3].as_integer() - *text[1].as_integer(),
                number({"font", "metrics", font, "-linespace"}) + 2)
          << labels[i];
      const long text_middle = column.y + (*text[1].as_integer() + *text[3].as_integer()) / 2;
      const long row_middle = list.y + *row[1].as_integer() + *row[3].as_integer() / 2;
      EXPECT_LE(std::labs(text_middle - row_middle), 2) << labels[i];
      // and within the column
      EXPECT_GE(*text[0].as_integer(), 0);
      EXPECT_LE(*text[2].as_integer(), column.width);
    }
  }
  EXPECT_EQ(shown(key_selected), state_.inboxFiles);  // the entries stay the names
}

TEST_F(Screen, GenerateAndResetMoveNothing) {
  set_folder(folder_with({"a.png", "b.png"}));
  select(key_available, {0, 1});
  invoke(key_add);
  set_shader("Oak");
  const auto before = places();
  // The output line takes its Done look, the note its text and the spacer
  // gives Show its room; all else stays.
  const std::vector<std::string> changing = {w().path(key_output), ".buttons.spacer",
                                             w().path(key_saved_note)};
  invoke(key_generate);
  ASSERT_EQ(get(key_generate, "-text"), "Done");
  expect_unmoved(before, changing, "after Generate");
  // The Done look takes no more than the room kept for it.
  EXPECT_LE(number({"winfo", "reqheight", w().path(key_output)}),
            number({"winfo", "height", ".outputrow"}));
  EXPECT_GE(box_of(w().path(key_show)).width, number({"winfo", "reqwidth", w().path(key_show)}));
  invoke(key_reset);
  ASSERT_EQ(get(key_generate, "-text"), "Generate");
  expect_unmoved(before, changing, "after Reset");
  EXPECT_EQ(places().size(), before.size());
}

TEST_F(Screen, ACaptionOfAnyLengthMovesNothing) {
  if (std::system("convert -version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs convert";
  set_folder(folder_with({}));
  ASSERT_EQ(
      std::system(("convert -size 600x400 xc:green '" + (images_ / "wide.png") + "'").c_str()), 0);
  // No frame header: libjpeg's longest kind of message.
  write_file(images_ / "broken.jpg",
             std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + std::string(64, '\0'));
  write_file(images_ / "plain.tga", "not a picture at all");
  set_folder(images_.path());
  const auto before = places();
  const std::string& caption = w().path(key_preview_caption);
  for (int entry = 0; entry < 3; ++entry) {
    w().raise(key_preview, 0, entry);
    ASSERT_TRUE(pump_until([&] {
      return get(key_preview_caption, "-text") != preview_loading &&
             get(key_preview_caption, "-text") != preview_hint;
    }));
    const std::string text = get(key_preview_caption, "-text");
    SCOPED_TRACE(text);
    // The caption and the image change; nothing else does.
    expect_unmoved(before, {caption, w().path(key_preview_image)}, "with a caption");
    // The caption shows whole, in its box.
    const Box shown = box_of(caption), box = box_of(".lists.edit.captionbox");
    EXPECT_GE(shown.height, number({"winfo", "reqheight", caption}));
    EXPECT_LE(shown.y + shown.height, box.y + box.height);
    EXPECT_EQ(box.width, number({"winfo", "pixels", ".", std::to_string(preview_points) + "p"}));
    // No number is parted from its unit or its "×".
    EXPECT_EQ(text.find(" MB"), std::string::npos);
    EXPECT_EQ(text.find(" KB"), std::string::npos);
    EXPECT_EQ(text.find(" \u00d7"), std::string::npos);
  }
}

// The available list's caption says why files are missing; however long that
// is, beside "Sort by name", the lists stay where they were.
TEST_F(Screen, TheAvailableCaptionMovesNothing) {
  const std::string folder = folder_with({"a.png", "B.PNG", "C.JPG", "d.Tga"});
  write_file(images_ / "plain", "a file");
  set_folder(folder);
  ASSERT_EQ(get(key_available_caption, "-text"),
            "Available Images (3 more with upper-case extensions)");
  set_folder(folder + "/..");  // a folder without images: the plain caption
  ASSERT_EQ(get(key_available_caption, "-text"), "Available Images");
  const auto before = places();
  const std::string& caption = w().path(key_available_caption);
  struct Case {
    std::string folder, caption;
  } cases[] = {
      {folder, "Available Images (3 more with upper-case extensions)"},
      {folder + "/missing", "Available Images (no such folder)"},
      {folder + "/plain", "Available Images (not a folder)"},
  };
  for (const Case& c : cases) {
    set_folder(c.folder);
    ASSERT_EQ(get(key_available_caption, "-text"), c.caption);
    expect_unmoved(before, {caption}, "with " + c.caption);
    // Shown whole, over the list.
    const Box shown = box_of(caption), list = box_of(w().path(key_available));
    EXPECT_GE(shown.height, number({"winfo", "reqheight", caption})) << c.caption;
    EXPECT_GE(shown.width, number({"winfo", "reqwidth", caption})) << c.caption;
    EXPECT_LE(shown.y + shown.height, list.y) << c.caption;
  }
  // The longest captions there are take no more than the two lines kept.
  const std::vector<Obj> font = {"-font", w().call({caption, "cget", "-font"}), "-wraplength",
                                 w().call({caption, "cget", "-wraplength"})};
  for (const std::string& text :
       {available_caption_for("", 1000000), available_caption_for("", 1), listing_caption(12345678),
        available_caption_for("too many entries to list")}) {
    std::vector<Obj> measure = {"label", ".measure", "-text", text};
    measure.insert(measure.end(), font.begin(), font.end());
    w().call(measure);
    EXPECT_LE(number({"winfo", "reqheight", ".measure"}), number({"winfo", "reqheight", caption}))
        << text;
    w().call({"destroy", ".measure"});
  }
}

// The notes above "Selected Images" hide nothing: not the captions, the lists
// or the buttons.
TEST_F(Screen, TheNotesOverTheListsCoverNothing) {
  std::vector<std::string> names;
  for (int i = 0; i < 13; ++i) names.push_back("img" + std::to_string(i) + ".png");
  set_folder(folder_with(names));
  ASSERT_TRUE(pump_until([&] {
    return w().call({w().path(key_available), "size"}).str() == "13";
  }));
  w().call({w().path(key_available), "selection", "set", "0", "end"});
  invoke(key_add);  // 11 of 11 slots used: 2 not added
  const std::vector<std::string> others = {".lists.inhead",         ".lists.outlabel",
                                           w().path(key_available), w().path(key_selected),
                                           ".lists.slots",          ".lists.edit"};
  auto expect_clear = [&](const std::string& note) {
    w().call({"update"});
    ASSERT_EQ(w().call({"winfo", "ismapped", note}).str(), "1") << note;
    const Box n = box_of(note), pane = box_of(".lists");
    EXPECT_TRUE(n.x >= pane.x && n.y >= pane.y && n.x + n.width <= pane.x + pane.width &&
                n.y + n.height <= pane.y + pane.height)
        << note << " lies outside the pane";
    for (const std::string& other : others) {
      const Box o = box_of(other);
      const bool apart = n.x + n.width <= o.x || o.x + o.width <= n.x || n.y + n.height <= o.y ||
                         o.y + o.height <= n.y;
      EXPECT_TRUE(apart) << note << " covers " << other << ": " << n.width << "x" << n.height << "+" << n.x << "+" << n.y << " " << o.width << "x" << o.height << "+" << o.x << "+" << o.y;
    }
  };
  expect_clear(w().path(key_cap_note));
  set_folder(images_ / "elsewhere");  // empties the selected list: its note and Undo
  ASSERT_EQ(get(key_cleared_note, "-text"), "11 selected images cleared");
  expect_clear(".lists.cleared");
}

}  // namespace
}  // namespace velmora::gui

// How the batch window's and the main window's check boxes, radio buttons
// and long names look in the real window.
#include <string>
#include <vector>

#include "gui/batch/batchTestFixture.h"
#include "gui/common/screenFit.h"

namespace velmora::gui {
namespace {

// Adds drawn_extent to the batch fixture, for measuring what an indicator image actually paints.
class BatchLook : public Batch {
 protected:
  // The pixels the indicator of `widget` covers across its middle row, and
  // down its middle column: what the eye sees, not the image's own size.
  std::pair<long, long> drawn_extent(const std::string& widget) {
    const Obj image = w().call({widget, "cget", "-image"});
    const long width = number({"image", "width", image}),
               height = number({"image", "height", image});
    auto drawn = [&](long x, long y) {
      // Tk's transparency get returns 0 for an opaque pixel, so "0" marks a painted one.
      return w().call({image, "transparency", "get", Obj::integer(x), Obj::integer(y)}).str() ==
             "0";
    };
    // The drawn part is square and starts at the image's left edge.
    long across = 0, down = 0;
    // The painted width along the middle row, then the painted height along the column halfway
    // across that width. This relies on the painted square starting at the left edge.
    for (long x = 0; x < width; ++x) across += drawn(x, height / 2) ? 1 : 0;
    for (long y = 0; y < height; ++y) down += drawn(across / 2, y) ? 1 : 0;
    return {across, down};
  }
};

// At scalings 1 and 2, each check box and radio button must paint an indicator at least 60% of its
// font's linespace across and down, but no taller than that line. Each widget must also ask for at
// least one line of height.
TEST_F(BatchLook, IndicatorsAreAsLargeAsTheirTextAtEveryScaling) {
  const std::string pack = images_ / "P";
  for (const char* m : {"A", "B"}) make_files(pack + "/" + m, {std::string(m) + "_c.jpg"});
  make_files(pack + "/C", {"C_c.png", "C_n.png"});
  list_folder(pack + "/A");
  arrange({"A_c.jpg"});
  open_batch();
  const std::vector<std::string> widgets = {w().path(key_any_case), w().path(key_sort),
                                            ".batch.scope.here", ".batch.scope.beside",
                                            ".batch.scope.incomplete"};
  for (double scaling : {1.0, 2.0}) {
    set_scaling(w(), scaling);
    w().call({"update"});
    SCOPED_TRACE("scaling " + w().call({"tk", "scaling"}).str());
    for (const std::string& widget : widgets) {
      const long line =
          number({"font", "metrics", w().call({widget, "cget", "-font"}), "-linespace"});
      const auto [across, down] = drawn_extent(widget);
      // Integer form of 60 percent: with a 20 px line, across must be at least 12.
      EXPECT_GE(across * 10, line * 6) << widget << ": " << across << " px beside " << line;
      EXPECT_GE(down * 10, line * 6) << widget << ": " << down << " px beside " << line;
      EXPECT_LE(down, line) << widget;
      EXPECT_GE(number({"winfo", "reqheight", widget}), line) << widget;
    }
  }
  // Still check boxes and radio buttons: their variables and commands.
  EXPECT_EQ(w().get_var(batch_scope_var), "1");
  // Invoking "here" sets the scope variable to "0", and the test waits until the reading that
  // follows is done.
  w().call({".batch.scope.here", "invoke"});
  pump_until([&] { return reading_done(); });
  EXPECT_EQ(w().get_var(batch_scope_var), "0");
  // Both radio buttons report the same -image.
  EXPECT_EQ(w().call({".batch.scope.here", "cget", "-image"}).str(),
            w().call({".batch.scope.beside", "cget", "-image"}).str());
  const std::string sort_before = w().get_var(sort_var);
  // The key press is checked only where keys can be sent; focus is forced onto the sort check box
  // first.
  if (can_press_keys()) {
    w().call({"focus", "-force", w().path(key_sort)});
    press("space");
    EXPECT_NE(w().get_var(sort_var), sort_before);
  }
}

// A name and a folder too long for their columns are shown with an ellipsis in the middle that
// keeps both ends. Picking the row shows the whole name in the entry and the whole folder on the
// folder line, which is mapped.
TEST_F(BatchLook, ALongNameIsShortenedInItsMiddleAndShownWholeWhenPicked) {
  const std::string folder = "eX_a_folder_of_trims_made_for_the_station_level_01";
  const std::string name = "eX_trim_simple_panel_with_bolts_and_a_long_name_01";
  const std::string pack = images_ / "L";
  make_files(pack + "/" + folder, {name + ".tga", name + "_norm.tga"});
  make_files(pack + "/short", {"b01.tga", "b01_norm.tga"});
  list_folder(pack + "/" + folder);
  arrange({name + ".tga", name + "_norm.tga"});
  open_batch();
  Row row;
  for (const Row& r : rows()) {
    // The last row whose shown name starts with this prefix is the one checked.
    if (r.name.starts_with("eX_tri")) row = r;
  }
  const std::string ellipsis = "\u2026";
  for (const auto& [shown, whole] : {std::pair{row.name, name}, std::pair{row.folder, folder}}) {
    ASSERT_NE(shown.find(ellipsis), std::string::npos) << shown;
    const std::string head = shown.substr(0, shown.find(ellipsis));
    const std::string tail = shown.substr(shown.find(ellipsis) + ellipsis.size());
    EXPECT_EQ(whole.substr(0, head.size()), head);
    EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail) << "its end is kept";
    // The kept tail may be at most two characters shorter than the kept head, so the cut sits near
    // the middle.
    EXPECT_GE(tail.size() + 1, head.size() - 1);
  }
  EXPECT_EQ(row_named("b01").folder, "short");
  // The folder's line too.
  bool folder_line_shortened = false;
  for (const Obj& group : w().call({tree(), "children", ""}).items()) {
    const std::string text = w().call({tree(), "item", group, "-text"}).str();
    const std::size_t at = text.find(ellipsis);
    // Texts with no ellipsis, or that start with one, are skipped.
    if (at == std::string::npos || at == 0) continue;
    folder_line_shortened = folder.starts_with(text.substr(0, at)) &&
                            folder.ends_with(text.substr(at + ellipsis.size()));
  }
  EXPECT_TRUE(folder_line_shortened);
  // Each shortened cell fits its column.
  const long width = number({tree(), "column", "name", "-width"});
  EXPECT_LE(number({"font", "measure", default_font, row.name}), width);
  // Picked, its name and folder show whole.
  w().call({tree(), "selection", "set", row.item});
  pump();
  EXPECT_EQ(w().get_var(batch_name_var), name);
  const std::string line = w().call({".batch.edit.folder", "cget", "-text"}).str();
  EXPECT_NE(line.find(folder), std::string::npos) << line;
  EXPECT_EQ(w().call({"winfo", "ismapped", ".batch.edit.folder"}).str(), "1");
}

}  // namespace
}  // namespace velmora::gui

// The preview on the real window: real clicks on real image files.
#include "gui/arrange/previewPane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "gui/app/guiTestFixture.h"
#include "preview/thumbnail.h"

namespace velmora::gui {
namespace {

using namespace std::chrono_literals;

std::atomic<int> rows_decoded{0};
std::atomic<int> sleep_per_row_us{0};
// Decoders inside the row hook at once, and the most ever seen.
std::atomic<int> in_hook{0};
std::atomic<int> most_in_hook{0};

class PreviewPane : public Gui {
 protected:
  void SetUp() override {
    Gui::SetUp();
    if (std::system("convert -version >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "needs ImageMagick's convert for the images";
    }
    rows_decoded = 0;
    most_in_hook = 0;
    preview::set_row_hook_for_testing([] {
      ++rows_decoded;
      const int now = ++in_hook;
      for (int most = most_in_hook; now > most && !most_in_hook.compare_exchange_weak(most, now);) {
      }
      if (int us = sleep_per_row_us.load()) std::this_thread::sleep_for(std::chrono::microseconds(us));
      --in_hook;
    });
  }
  void TearDown() override {
    preview::set_row_hook_for_testing(nullptr);
    sleep_per_row_us = 0;
    Gui::TearDown();
  }
  // An image of `size` in one colour (top half) over another (bottom half).
  void image(const std::string& name, const std::string& size, const char* top,
             const char* bottom) {
    std::string command = "convert -size " + size + " gradient:" + std::string(top) + "-" +
                          bottom + " '" + (images_ / name) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // As read: the caption's no-break spaces (unbreakable_numbers) as spaces.
  std::string caption() {
    std::string text = get(key_preview_caption, "-text");
    for (std::size_t at; (at = text.find("\u00a0")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
  }
  std::string photo_size() {
    return w().call({"image", "width", "::velmora::preview"}).str() + "x" +
           w().call({"image", "height", "::velmora::preview"}).str();
  }
  // A real click on entry `index` of list `key`.
  void click(std::string_view key, int index) {
    w().call({"update"});
    std::vector<Obj> box = w().call({w().path(key), "bbox", Obj::integer(index)}).items();
    ASSERT_EQ(box.size(), 4u);
    Obj y = Obj::integer(*box[1].as_integer() + 2);
    w().call({"event", "generate", w().path(key), "<ButtonPress-1>", "-x", "10", "-y", y});
    w().call({"event", "generate", w().path(key), "<ButtonRelease-1>", "-x", "10", "-y", y});
    pump();
  }
  int shown_index(const std::string& name) {
    std::vector<std::string> names = shown(key_available);
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
  bool settled() { return caption() != std::string(preview_loading); }
};

TEST_F(PreviewPane, AClickShowsThePictureAndItsCaption) {
  EXPECT_EQ(caption(), preview_hint);
  image("wide.png", "100x50", "red", "blue");
  write_file(images_ / "notes.png", "not really a picture");
  set_folder(images_.path());
  click(key_available, shown_index("wide.png"));
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(caption().rfind("100 \u00d7 50 \u00b7 PNG \u00b7 ", 0), 0u) << caption();
  EXPECT_EQ(photo_size(), "100x50");  // never enlarged
  // The right way up: red on top, blue below.
  auto red_at = [&](int y) {
    return *w().call({"::velmora::preview", "get", "50", Obj::integer(y)}).items()[0].as_integer();
  };
  EXPECT_GT(red_at(1), 200);
  EXPECT_LT(red_at(48), 60);

  // A click that deselects previews too; a file that is no picture clears it.
  click(key_available, shown_index("notes.png"));
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(caption(), "Not an image file");
  EXPECT_EQ(photo_size(), "0x0");
}

TEST_F(PreviewPane, TheSelectedListPreviewsTooAndTheCursorFollows) {
  image("a.png", "40x40", "red", "red");
  image("b.png", "30x20", "lime", "lime");
  set_folder(images_.path());
  select(key_available, {0, 1});
  invoke(key_add);
  click(key_selected, 1);
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  const std::string second = state_.selected[1];
  EXPECT_EQ(photo_size(), second == "a.png" ? "40x40" : "30x20");
  // The keyboard cursor moving up previews the entry it lands on.
  w().call({"focus", "-force", w().path(key_selected)});
  w().call({"event", "generate", w().path(key_selected), "<KeyPress>", "-keysym", "Up"});
  w().call({"event", "generate", w().path(key_selected), "<KeyRelease>", "-keysym", "Up"});
  pump();
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(photo_size(), second == "a.png" ? "30x20" : "40x40");
}

TEST_F(PreviewPane, ANewerClickWinsOverASlowerOlderOne) {
  image("slow.png", "600x600", "red", "red");
  image("quick.png", "20x10", "blue", "blue");
  set_folder(images_.path());
  sleep_per_row_us = 2000;  // the big one takes over a second
  click(key_available, shown_index("slow.png"));
  EXPECT_EQ(caption(), preview_loading);  // at once, not after the decode
  sleep_per_row_us = 0;
  click(key_available, shown_index("quick.png"));
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(photo_size(), "20x10");
  pump_until([] { return false; }, 600ms);
  EXPECT_EQ(photo_size(), "20x10");
  EXPECT_EQ(caption().rfind("20 \u00d7 10 \u00b7 PNG", 0), 0u) << caption();
}

TEST_F(PreviewPane, ABurstOfRequestsRunsOneDecodeAtATimeAndShowsTheLast) {
  // Twenty slow images, each of its own width, so the photo tells which;
  // lower than the area, so that none is shrunk.
  // Each call of convert makes one file; a sequence of them is quicker.
  std::string command = "cd '" + images_.path() + "'";
  for (int i = 0; i < 20; ++i) {
    command += " && convert -size " + std::to_string(20 + i) + "x150 xc:red s" +
               (i < 10 ? "0" : "") + std::to_string(i) + ".png";
  }
  ASSERT_EQ(std::system(command.c_str()), 0);
  w().call({w().path(key_sort), "invoke"});  // s00 ... s19 from the top
  set_folder(images_.path());
  pump();
  sleep_per_row_us = 1000;  // each decode would take 0.15 s
  for (int i = 0; i < 20; ++i) {
    w().raise(key_preview, 0, i);
    pump();
    std::this_thread::sleep_for(std::chrono::microseconds(10'000));
  }
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(photo_size(), "39x150");
  EXPECT_EQ(most_in_hook, 1);
  // The first decode, stopped at a row, and the last: not twenty.
  EXPECT_LT(rows_decoded, 3 * 150);
  pump_until([] { return false; }, 300ms);
  EXPECT_EQ(photo_size(), "39x150");
}

TEST_F(PreviewPane, TheCursorPreviewsWhenAnotherFileComesUnderTheSameIndex) {
  // Two folders, each with one file of the same name at index 0.
  image("x.png", "40x40", "red", "red");
  testing::TempDir other;
  std::string command = "convert -size 30x20 xc:lime '" + (other / "x.png") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto key_over_first_entry = [&] {
    w().call({"focus", "-force", w().path(key_available)});
    w().call({w().path(key_available), "activate", "0"});
    w().call({"event", "generate", w().path(key_available), "<KeyPress>", "-keysym", "Shift_L"});
    w().call({"event", "generate", w().path(key_available), "<KeyRelease>", "-keysym", "Shift_L"});
    pump();
  };
  set_folder(images_.path());
  key_over_first_entry();
  ASSERT_TRUE(pump_until([&] { return settled() && caption() != preview_hint; }));
  EXPECT_EQ(photo_size(), "40x40");
  set_folder(other.path());
  key_over_first_entry();
  ASSERT_TRUE(pump_until([&] { return settled() && caption() != preview_hint; }));
  EXPECT_EQ(photo_size(), "30x20");
  // A key that moves nothing decodes nothing again.
  const int decoded = rows_decoded;
  key_over_first_entry();
  EXPECT_EQ(rows_decoded, decoded);
}

TEST_F(PreviewPane, AnEntrySeenBeforeShowsAtOnceFromTheCache) {
  image("a.png", "300x200", "red", "blue");
  image("b.png", "64x64", "lime", "lime");
  set_folder(images_.path());
  click(key_available, shown_index("a.png"));
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  const std::string first = caption();
  click(key_available, shown_index("b.png"));
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  const int decoded = rows_decoded;
  // Back to the first: shown by the click's own handler, nothing decoded.
  w().raise(key_preview, 0, shown_index("a.png"));
  pump();
  EXPECT_EQ(caption(), first);
  // 300 x 200 in the square area of preview_points: 192 x 128 at scaling 2
  // under Tk 8.6; Tk 9.0 makes 191 pixels of the same points.
  const long side = number({"winfo", "pixels", ".", std::to_string(preview_points) + "p"});
  EXPECT_EQ(photo_size(), std::to_string(side) + "x" + std::to_string(side * 2 / 3));
  EXPECT_EQ(rows_decoded, decoded);
  // A file changed since is decoded again.
  image("a.png", "90x30", "red", "blue");
  click(key_available, shown_index("a.png"));
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  EXPECT_EQ(photo_size(), "90x30");
}

TEST_F(PreviewPane, QuitDuringADecodeEndsAtOnce) {
  image("slow.png", "600x600", "red", "red");
  set_folder(images_.path());
  sleep_per_row_us = 5000;  // three seconds
  click(key_available, 0);
  ASSERT_EQ(caption(), preview_loading);
  w().call({w().path(key_quit), "invoke"});
  EXPECT_FALSE(pump());
  auto start = std::chrono::steady_clock::now();
  window_.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(PreviewPane, AFolderEventClearsIt) {
  image("a.png", "40x40", "red", "red");
  set_folder(images_.path());
  click(key_available, 0);
  ASSERT_TRUE(pump_until([&] { return settled(); }));
  ASSERT_EQ(photo_size(), "40x40");
  testing::TempDir other;
  set_folder(other.path());
  EXPECT_EQ(caption(), preview_hint);
  EXPECT_EQ(photo_size(), "0x0");
}

}  // namespace
}  // namespace velmora::gui

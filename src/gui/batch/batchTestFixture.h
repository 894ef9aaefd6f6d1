// The batch window's test fixture: the real window with packs the tests
// build, and the preset Generate writes spliced from the hand-written
// fixtures, to compare every preset written byte for byte.
#ifndef VELMORA_GUI_BATCHTESTFIXTURE_H_
#define VELMORA_GUI_BATCHTESTFIXTURE_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gui/app/guiTestFixture.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

inline std::string fixture(const std::string& name) {
  return read_file(std::string(VELMORA_SHADER_TESTDATA) + "/" + name);
}

// The preset Generate writes for `files` of `folder`, spliced from the
// no-image and one-image fixtures; only .jpg and .png are used here.
inline std::string expected_preset(const std::string& folder, const Names& files) {
  const std::string none = fixture("no_images.cbr"), one = fixture("one_image.cbr");
  const std::size_t header = none.find("ampl 0.1\n");
  const std::string block = one.substr(header, one.size() - none.size());
  const char* tags[] = {"Shc0", "Alph", "Shc1", "Shc2", "Shc3", "Shc4",
                        "Shc5", "Shc6", "Shc7", "Shc8", "Shc9"};
  std::string text = none.substr(0, header);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string b = block;
    b.replace(0, 4, tags[i]);
    b.replace(b.find("/F/a.jpg"), 8, folder + "/" + files[i]);
    const bool png = files[i].size() > 4 && files[i].substr(files[i].size() - 4) == ".png";
    b.replace(b.find("Ffmt JPEG"), 9, png ? "Ffmt PNG" : "Ffmt JPEG");
    text += b;
  }
  return text + none.substr(header);
}

class Batch : public Gui {
 protected:
  void TearDown() override {
    set_sync_fault_for_testing(nullptr);
    Gui::TearDown();
  }
  // Puts the maps in `names` of the listed folder into the selected list,
  // in this order.
  void arrange(const Names& names) {
    for (const std::string& name : names) {
      const Names listed = shown(key_available);
      auto at = std::find(listed.begin(), listed.end(), display_text(name));
      ASSERT_NE(at, listed.end()) << name;
      select(key_available, {static_cast<int>(at - listed.begin())});
      invoke(key_add);
    }
  }
  void list_folder(const std::string& folder) {
    set_folder(folder);
    ASSERT_TRUE(
        pump_until([&] { return state_.listing == nullptr || shown(key_available).size() > 0; }));
    pump();
  }
  bool reading_done() {
    return w().call({"winfo", "exists", ".batch"}).str() == "1" &&
           get(key_batch_caption, "-text").find(" read") != std::string::npos &&
           get(key_batch_caption, "-text").find("Reading") == std::string::npos;
  }
  void open_batch() {
    invoke(key_batch);
    ASSERT_TRUE(pump_until([&] { return reading_done(); })) << get(key_batch_caption, "-text");
  }
  const std::string& tree() { return w().path(key_batch_list); }
  // "Show N incomplete", as a click on it does.
  void show_incomplete() {
    if (w().get_var(batch_incomplete_var) != "1") w().call({".batch.scope.incomplete", "invoke"});
    pump();
  }
  // Chooses where to look, as a click on the radio button does.
  void scope(const std::string& radio) {
    w().call({radio, "invoke"});
    pump();
  }
  struct Row {
    std::string item, mark, name, folder, maps, note, tag;
  };
  std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Obj& group : w().call({tree(), "children", ""}).items()) {
      for (const Obj& item : w().call({tree(), "children", group}).items()) {
        std::vector<Obj> values = w().call({tree(), "item", item, "-values"}).items();
        out.push_back({item.str(), w().call({tree(), "item", item, "-text"}).str(),
                       values[0].str(), values[1].str(), values[2].str(), values[3].str(),
                       w().call({tree(), "item", item, "-tags"}).str()});
      }
    }
    return out;
  }
  Row row_named(const std::string& name) {
    for (const Row& r : rows()) {
      if (r.name == name) return r;
    }
    ADD_FAILURE() << "no row " << name;
    return {};
  }
  void generate_batch() {
    invoke(key_batch_generate);
    ASSERT_TRUE(pump_until([&] { return !get(key_batch_summary, "-text").empty(); }));
  }
  // The presets written, by the name before their time stamp.
  std::map<std::string, std::string> presets_by_name() {
    std::map<std::string, std::string> found;
    for (const std::string& file : home_.presets()) {
      EXPECT_EQ(file.substr(file.size() - 4), ".cbr") << "not a preset: " << file;
      // name-YYYYMMDD-HHMMSS.cbr, perhaps with -2 before .cbr
      std::string base = file.substr(0, file.size() - 4);
      std::size_t stamp = base.size() - 16;
      if (base.size() > 18 && base[base.size() - 2] == '-') stamp -= 2;
      found[base.substr(0, stamp)] = read_file(home_.output() + file);
    }
    return found;
  }
  // The presets published in `folder`, for waiting while a batch writes.
  // Not every name: a preset being published is there twice for a moment,
  // as its hidden temporary file and under its name.
  static std::size_t whole_presets(const std::string& folder) {
    std::size_t n = 0;
    for (const std::string& f : testing::list_dir(folder)) {
      n += f[0] != '.' && f.size() > 4 && f.substr(f.size() - 4) == ".cbr" ? 1 : 0;
    }
    return n;
  }
  void make_files(const std::string& folder, const Names& names) {
    fs::create_directories(testing::fs_path(folder));
    for (const std::string& name : names) write_file(folder + "/" + name, "img");
  }
  static Names maps_of(const std::string& stem) {
    return {stem + "Color.jpg", stem + "NormalGL.png", stem + "Roughness.jpg", stem + "Opacity.png"};
  }
};

}  // namespace velmora::gui

#endif  // VELMORA_GUI_BATCHTESTFIXTURE_H_

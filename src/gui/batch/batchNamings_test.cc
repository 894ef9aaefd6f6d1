// The batch window on a pack of each naming people use, nested (a folder per
// material group) and flat: what it finds, and every preset it writes
// compared byte for byte with one spliced from the hand-written fixtures.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gui/batch/batchTestFixture.h"

namespace velmora::gui {
namespace {

// The preset Generate writes for `files` of `folder`, any of .jpg, .png and
// .tga, spliced from the no-image and one-image fixtures.
std::string spliced_preset(const std::string& folder, const Names& files) {
  const std::string none = fixture("no_images.cbr"), one = fixture("one_image.cbr");
  const std::size_t header = none.find("ampl 0.1\n");
  const std::string block = one.substr(header, one.size() - none.size());
  const char* tags[] = {"Shc0", "Alph", "Shc1", "Shc2", "Shc3", "Shc4"};
  const std::map<std::string, std::string> formats = {
      {"jpg", "Ffmt JPEG"}, {"png", "Ffmt PNG"}, {"tga", "Ffmt TGA"}};
  std::string text = none.substr(0, header);
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string b = block;
    b.replace(0, 4, tags[i]);
    b.replace(b.find("/F/a.jpg"), 8, folder + "/" + files[i]);
    b.replace(b.find("Ffmt JPEG"), 9, formats.at(files[i].substr(files[i].rfind('.') + 1)));
    text += b;
  }
  return text + none.substr(header);
}

struct Written {
  std::string name, folder;  // the folder under the pack
  Names files;
};

class BatchNamings : public Batch {
 protected:
  // Builds `folders` under a pack, lists `listed`, arranges `arranged`,
  // reads with the given scope and checks the rows and the presets written.
  void run_case(const std::map<std::string, Names>& folders, const std::string& listed,
                const Names& arranged, bool beside, const Names& rows_want,
                const std::map<std::string, std::string>& greyed,
                const std::vector<Written>& want) {
    const std::string pack = images_ / "Pack";
    for (const auto& [folder, files] : folders) make_files(pack + "/" + folder, files);
    list_folder(pack + "/" + listed);
    arrange(arranged);
    invoke(key_batch);
    ASSERT_TRUE(pump_until([&] { return reading_done(); }));
    if (!beside) {
      scope(".batch.scope.here");
      ASSERT_TRUE(pump_until([&] { return reading_done(); }));
    }
    show_incomplete();
    Names order;
    for (const Row& r : rows()) order.push_back(r.name);
    EXPECT_EQ(order, rows_want);
    for (const auto& [name, note] : greyed) {
      EXPECT_EQ(row_named(name).note, note) << name;
      EXPECT_EQ(row_named(name).tag, "greyed") << name;
    }
    generate_batch();
    const auto written = presets_by_name();
    EXPECT_EQ(written.size(), want.size());
    for (const Written& p : want) {
      ASSERT_TRUE(written.count(p.name)) << p.name;
      const std::string folder = p.folder.empty() ? pack : pack + "/" + p.folder;
      EXPECT_EQ(written.at(p.name), spliced_preset(folder, p.files)) << p.name;
    }
  }
};

// NAME.tga, NAME_norm.tga, NAME_gloss.tga: the colour map has no role word.
const std::map<std::string, Names> game_pack = {
    {"trak5",
     {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga", "base1b.tga", "base1b_norm.tga",
      "base1b_gloss.tga", "sign.tga", "pipe.tga", "pipe_gloss.tga"}},
    {"eX",
     {"eX_trim_simple_01.tga", "eX_trim_simple_01_norm.tga", "eX_trim_simple_01_gloss.tga",
      "eX_wall_b01.jpg", "eX_wall_b01_norm.tga", "eX_wall_b01_gloss.png"}},
};

TEST_F(BatchNamings, GameStyleNested) {
  run_case(game_pack, "trak5", {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga"}, true,
           {"eX_trim_simple_01", "eX_wall_b01", "base1b", "comp1a", "pipe"},
           {{"pipe", "no \u2026_norm.tga"}},
           {{"comp1a", "trak5", {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga"}},
            {"base1b", "trak5", {"base1b.tga", "base1b_norm.tga", "base1b_gloss.tga"}},
            {"eX_trim_simple_01", "eX",
             {"eX_trim_simple_01.tga", "eX_trim_simple_01_norm.tga", "eX_trim_simple_01_gloss.tga"}},
            {"eX_wall_b01", "eX", {"eX_wall_b01.jpg", "eX_wall_b01_norm.tga", "eX_wall_b01_gloss.png"}}});
}

TEST_F(BatchNamings, GameStyleFlat) {
  run_case(game_pack, "eX", {"eX_trim_simple_01.tga", "eX_trim_simple_01_norm.tga"}, false,
           {"eX_trim_simple_01", "eX_wall_b01"}, {},
           {{"eX_trim_simple_01", "eX", {"eX_trim_simple_01.tga", "eX_trim_simple_01_norm.tga"}},
            {"eX_wall_b01", "eX", {"eX_wall_b01.jpg", "eX_wall_b01_norm.tga"}}});
}

// Wood049_2K_Color.jpg: a role word after the last separator.
const std::map<std::string, Names> modern_pack = {
    {"Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png", "Wood049_2K_Color.tga"}},
    {"Leather011_2K", {"Leather011_2K_Color.png", "Leather011_2K_NormalGL.png"}},
    {"Bricks", {"Bricks01_COL.jpg", "Bricks01_NRM.png", "Watercolor.jpg", "Waternormalgl.png"}},
};

TEST_F(BatchNamings, ModernNestedWithALinkToTheListedFolder) {
  // A link beside it leads to the listed folder: it is read once.
  fs::create_directories(testing::fs_path(images_ / "Pack"));
  ASSERT_EQ(::symlink("Wood049_2K", (images_ / "Pack/Alias").c_str()), 0);
  run_case(modern_pack, "Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}, true,
           {"Leather011_2K", "Wood049_2K"}, {},
           {{"Wood049_2K", "Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}},
            {"Leather011_2K", "Leather011_2K",
             {"Leather011_2K_Color.png", "Leather011_2K_NormalGL.png"}}});
}

TEST_F(BatchNamings, ModernFlat) {
  run_case(modern_pack, "Bricks", {"Bricks01_COL.jpg", "Bricks01_NRM.png"}, false, {"Bricks01"},
           {}, {{"Bricks01", "Bricks", {"Bricks01_COL.jpg", "Bricks01_NRM.png"}}});
}

// SkinFace.jpg, SkinFaceB.jpg, SkinFaceS.jpg: no separator at all.
const std::map<std::string, Names> figure_pack = {
    {"Body", {"SkinFace.jpg", "SkinFaceB.jpg", "SkinFaceS.jpg", "Arms.jpg", "ArmsB.jpg", "ArmsS.jpg"}},
    {"Legs", {"Legs.png", "LegsB.jpg", "LegsS.jpg", "Legs\tOld.jpg", "Legs\tOldB.jpg", "Legs\tOldS.jpg"}},
};

TEST_F(BatchNamings, NoSeparatorNestedWithAMapTheWriterRefuses) {
  // The tab is refused when the folders are read, not halfway through.
  const std::string legs = images_ / "Pack/Legs";
  run_case(figure_pack, "Body", {"SkinFace.jpg", "SkinFaceB.jpg", "SkinFaceS.jpg"}, true,
           {"Arms", "SkinFace", "Legs", "Legs\u2409Old"},
           {{"Legs\u2409Old", "The image \"" + legs + "/Legs\u2409Old.jpg\" holds a control "
                              "character (tab) that a shader file cannot hold. Rename it."}},
           {{"SkinFace", "Body", {"SkinFace.jpg", "SkinFaceB.jpg", "SkinFaceS.jpg"}},
            {"Arms", "Body", {"Arms.jpg", "ArmsB.jpg", "ArmsS.jpg"}},
            {"Legs", "Legs", {"Legs.png", "LegsB.jpg", "LegsS.jpg"}}});
}

TEST_F(BatchNamings, NoSeparatorFlat) {
  run_case(figure_pack, "Body", {"Arms.jpg", "ArmsB.jpg", "ArmsS.jpg"}, false, {"Arms", "SkinFace"},
           {},
           {{"SkinFace", "Body", {"SkinFace.jpg", "SkinFaceB.jpg", "SkinFaceS.jpg"}},
            {"Arms", "Body", {"Arms.jpg", "ArmsB.jpg", "ArmsS.jpg"}}});
}

}  // namespace
}  // namespace velmora::gui

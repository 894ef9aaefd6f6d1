/*
 * Table-driven checks of pattern_of, materials_in and the helpers beside them: preset names,
 * duplicate marking and map counts. Each case carries a label that is streamed into every failing
 * check, so one failing case does not hide the others.
 */
#include "pack/pattern.h"

#include <gtest/gtest.h>

namespace velmora::batch {
namespace {

using Names = std::vector<std::string>;

// With one name, the stem is cut back to its last separator. In "a.b_c" the last dot is at index
// 1, so the stem cannot pass "a" and no separator precedes it, giving "". For "tile_a.png" and
// "tile_a.png.jpg" the common part stops at the first name's extension start, 6; the second goes
// on with ".", so it is cut back to "tile_".
TEST(Pattern, StemAndRolesOfTheArrangedNames) {
  const struct {
    const char* what;
    Names names;
    std::string stem;
    Names roles;
  } cases[] = {
      {"nothing arranged", {}, "", {}},
      {"one image", {"Wood049_2K_Color.jpg"}, "Wood049_2K_", {"Color.jpg"}},
      {"one image in every slot",
       {"Bricks01_COL.jpg", "Bricks01_COL.jpg"},
       "Bricks01_",
       {"COL.jpg", "COL.jpg"}},
      {"one image without a separator", {"color.jpg"}, "", {"color.jpg"}},
      {"a dot before the separator", {"a.b_c.png"}, "a.b_", {"c.png"}},
      {"a separator only after the last dot", {"a.b_c"}, "", {"a.b_c"}},
      {"underscores",
       {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png", "Wood049_2K_Roughness.jpg"},
       "Wood049_2K_",
       {"Color.jpg", "NormalGL.png", "Roughness.jpg"}},
      {"dashes", {"rock-01-albedo.png", "rock-01-ao.png"}, "rock-01-", {"albedo.png", "ao.png"}},
      {"spaces", {"Old Oak diffuse.tga", "Old Oak bump.tga"}, "Old Oak ", {"diffuse.tga", "bump.tga"}},
      {"mixed separators", {"a b-c_d.jpg", "a b-c_e.jpg"}, "a b-c_", {"d.jpg", "e.jpg"}},
      {"a dot is no separator", {"v1.2.color.jpg", "v1.2.normal.jpg"}, "", {"v1.2.color.jpg", "v1.2.normal.jpg"}},
      {"a stem that ends inside a word",
       {"Wood049_2K_Color.jpg", "Wood049_2K_Cavity.jpg"},
       "Wood049_2K_",
       {"Color.jpg", "Cavity.jpg"}},
      {"no common stem (generic names)",
       {"color.jpg", "normal.png"},
       "",
       {"color.jpg", "normal.png"}},
      {"a common start that is no stem", {"color.jpg", "cavity.jpg"}, "", {"color.jpg", "cavity.jpg"}},
      {"never into the extension",
       {"tile_a.png", "tile_a.png.jpg"},
       "tile_",
       {"a.png", "a.png.jpg"}},
      {"a role repeated in two slots",
       {"Mat_Color.jpg", "Mat_Normal.png", "Mat_Color.jpg"},
       "Mat_",
       {"Color.jpg", "Normal.png", "Color.jpg"}},
      {"separators in a row", {"Stone__base.png", "Stone__nrm.png"}, "Stone__", {"base.png", "nrm.png"}},
      {"bytes that are not UTF-8",
       {"W\xff\xfe_c.png", "W\xff\xfe_n.png"},
       "W\xff\xfe_",
       {"c.png", "n.png"}},
  };
  for (const auto& c : cases) {
    const Pattern p = pattern_of(c.names);
    EXPECT_EQ(p.stem, c.stem) << c.what;
    EXPECT_EQ(p.roles, c.roles) << c.what;
  }
}

// The parts of a Material the cases compare, so a case can list its expectation as one brace
// group.
struct Found {
  std::string stem, name, problem;
  Names files;
  std::size_t maps_found;
};

// Runs materials_in on a folder "/pack/Wood" named "Wood". It checks on every material what holds
// in any case: the folder path passes through, maps equals the slot count, and complete() agrees
// with an empty problem.
std::vector<Found> found(const Pattern& pattern, const Names& files) {
  std::vector<Found> out;
  for (const Material& m : materials_in(pattern, {"/pack/Wood", "Wood", files})) {
    EXPECT_EQ(m.folder, "/pack/Wood");
    EXPECT_EQ(m.maps, pattern.roles.size());
    EXPECT_EQ(m.complete(), m.problem.empty());
    out.push_back({m.stem, m.name, m.problem, m.files, m.maps_found});
  }
  return out;
}

void expect_found(const char* what, const std::vector<Found>& got, const std::vector<Found>& want) {
  // Asserting the sizes first ends the check before the loop could index past either list.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].stem, want[i].stem) << what << " #" << i;
    EXPECT_EQ(got[i].name, want[i].name) << what << " #" << i;
    EXPECT_EQ(got[i].problem, want[i].problem) << what << " #" << i;
    EXPECT_EQ(got[i].files, want[i].files) << what << " #" << i;
    EXPECT_EQ(got[i].maps_found, want[i].maps_found) << what << " #" << i;
  }
}

TEST(Pattern, MaterialsOfAFolder) {
  // Because two's stem ends in "_", every stem found must end in a separator. Generic's empty stem
  // admits the empty stem, which takes the folder's name. Repeated puts Color in slots 0 and 2.
  const Pattern two{"Wood049_2K_", {"Color.jpg", "Opacity.png"}};
  const Pattern generic{"", {"color.jpg", "normal.png"}};
  const Pattern repeated{"A_", {"Color.jpg", "Normal.png", "Color.jpg"}};
  const struct {
    const char* what;
    Pattern pattern;
    Names files;
    std::vector<Found> want;
  } cases[] = {
      {"a flat folder in natural order",
       two,
       {"Bricks10_Color.jpg", "Bricks10_Opacity.png", "Bricks9_Color.jpg", "Bricks9_Opacity.png",
        "readme.png"},
       {{"Bricks9_", "Bricks9", "", {"Bricks9_Color.jpg", "Bricks9_Opacity.png"}, 2},
        {"Bricks10_", "Bricks10", "", {"Bricks10_Color.jpg", "Bricks10_Opacity.png"}, 2}}},
      {"a missing map",
       two,
       {"Wood050_2K_Color.jpg"},
       {{"Wood050_2K_", "Wood050_2K", "no \u2026_Opacity.png", {}, 1}}},
      {"roles match without regard to case",
       two,
       {"W_color.JPG", "W_OPACITY.png"},
       {{"W_", "W", "", {"W_color.JPG", "W_OPACITY.png"}, 2}}},
      {"two files for one slot",
       two,
       {"W_color.jpg", "W_Color.jpg", "W_Opacity.png"},
       {{"W_", "W", "two files for \u2026_Color.jpg", {}, 2}}},
      {"a word is no stem",
       two,
       {"Watercolor.jpg", "Water_Opacity.png"},
       {{"Water_", "Water", "no \u2026_Color.jpg", {}, 1}}},
      {"generic names: the folder names the preset",
       generic,
       {"color.jpg", "normal.png", "notes.png"},
       {{"", "Wood", "", {"color.jpg", "normal.png"}, 2}}},
      {"generic names, one missing",
       generic,
       {"Color.jpg"},
       {{"", "Wood", "no normal.png", {}, 1}}},
      {"a role repeated in two slots takes one file twice",
       repeated,
       {"B_Color.jpg", "B_Normal.png"},
       {{"B_", "B", "", {"B_Color.jpg", "B_Normal.png", "B_Color.jpg"}, 3}}},
      {"a repeated role missing is said once",
       repeated,
       {"B_Normal.png"},
       {{"B_", "B", "no \u2026_Color.jpg", {}, 1}}},
      {"a stem with separators in a row keeps them", two,
       {"Stone - _Color.jpg", "Stone - _Opacity.png"},
       {{"Stone - _", "Stone", "", {"Stone - _Color.jpg", "Stone - _Opacity.png"}, 2}}},
      {"an empty stem beside others",
       two,
       {"Color.jpg", "Opacity.png", "X_Color.jpg"},
       {{"", "Wood", "", {"Color.jpg", "Opacity.png"}, 2},
        {"X_", "X", "no \u2026_Opacity.png", {}, 1}}},
      {"nothing of the pattern", two, {"a.jpg", "b.png"}, {}},
  };
  // readme.png ends in no role word and makes no material. Since W_color.jpg and W_Color.jpg both
  // fill one slot without regard to case, neither is chosen. Watercolor would leave "Water", which
  // has no separator, so only Water_Opacity.png counts. With an empty stem, the problem shows the
  // whole map name without "…".
  for (const auto& c : cases) expect_found(c.what, found(c.pattern, c.files), c.want);
}

TEST(Pattern, TheArrangedMaterialIsFound) {
  const Names arranged = {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png",
                          "Wood049_2K_Roughness.jpg", "Wood049_2K_Color.jpg"};
  const Names folder = {"Wood049_2K_Roughness.jpg", "Wood049_2K_NormalGL.png",
                        "Wood049_2K_Color.jpg", "Wood049_2K_Displacement.jpg"};
  // The folder lists the maps out of order and adds Displacement, which fits no slot. Files still
  // come back in slot order, with Color in both its slots, equal to the arranged names.
  const std::vector<Material> m = materials_in(pattern_of(arranged), {"/p", "p", folder});
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].files, arranged);
  EXPECT_EQ(m[0].name, "Wood049_2K");
}

TEST(Pattern, PresetNamesAndDuplicates) {
  // Trailing separators are stripped, and a stem of separators only falls back to the folder's
  // name.
  EXPECT_EQ(preset_name("Wood049_2K_", "F"), "Wood049_2K");
  EXPECT_EQ(preset_name("a - _ ", "F"), "a");
  EXPECT_EQ(preset_name("_-", "Folder"), "Folder");
  EXPECT_EQ(preset_name("", "Folder"), "Folder");
  // An unchecked "a" neither counts toward a duplicate nor is marked, so {"a","a"} with one
  // checked marks none.
  EXPECT_EQ(duplicate_names({"a", "b", "a", "a"}, {true, true, true, false}),
            (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(duplicate_names({"a", "a"}, {true, false}), (std::vector<bool>{false, false}));
  EXPECT_EQ(maps_text(4, 4), "4 of 4 maps");
  // A count of one takes the singular "map".
  EXPECT_EQ(maps_text(1, 1), "1 of 1 map");
}

}  // namespace
}  // namespace velmora::batch

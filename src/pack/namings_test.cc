// The namings packs use: a colour map with no role word, names with several
// "_" and digits, no separator at all, and maps in mixed formats.
#include <gtest/gtest.h>

#include "pack/pattern.h"
#include "platform/system.h"

namespace velmora::batch {
namespace {

using Names = std::vector<std::string>;

// One expected material, holding the fields compared from a Material, so a case can list it in
// braces.
struct Want {
  std::string name;
  Names files;          // complete: the map of each slot
  std::string problem;  // incomplete: why
};

// What the window lists for `arranged` in a folder that also holds `also`.
std::vector<Want> listed(const Names& arranged, const Names& also,
                         const std::string& folder = "trak5") {
  // The arranged files sit in the folder too, so their own material is listed beside the others.
  Names files = arranged;
  files.insert(files.end(), also.begin(), also.end());
  std::vector<Want> out;
  // The pattern is learned from the arranged names alone; the folder is given as its path, its
  // name and its file list.
  for (const Material& m : materials_in(pattern_of(arranged), {"/pack/" + folder, folder, files})) {
    // Only counted materials are kept, so lone maps that form no material, such as lonely.tga
    // below, drop out of the comparison.
    if (m.counted()) out.push_back({m.name, m.files, m.problem});
  }
  return out;
}

void expect_listed(const char* what, const std::vector<Want>& got, const std::vector<Want>& want) {
  // A size mismatch ends only this helper, not the test, so the remaining cases still run; only
  // this case's per-material checks are skipped.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name) << what << " #" << i;
    EXPECT_EQ(got[i].files, want[i].files) << what << " #" << i;
    EXPECT_EQ(got[i].problem, want[i].problem) << what << " #" << i;
  }
}

// Each case teaches the pattern one arranged material, puts other files beside it, and expects
// every counted material with its maps in the arranged slot order, or else its problem.
TEST(Namings, EachNamingFindsItsMaterials) {
  const struct {
    const char* what;
    Names arranged, also;
    std::vector<Want> want;
  } cases[] = {
      {"a colour map with no role word",
       {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga"},
       {"base1b.tga", "base1b_norm.tga", "base1b_gloss.tga"},
       {{"base1b", {"base1b.tga", "base1b_norm.tga", "base1b_gloss.tga"}, ""},
        {"comp1a", {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga"}, ""}}},
      {"several \"_\" and digits, kept whole",
       {"eX_trim_simple_01.tga", "eX_trim_simple_01_norm.tga"},
       {"eX_cretefloor_01b.tga", "eX_cretefloor_01b_norm.tga", "eX_wall_b01.jpg",
        "eX_wall_b01_norm.tga"},
       {{"eX_cretefloor_01b", {"eX_cretefloor_01b.tga", "eX_cretefloor_01b_norm.tga"}, ""},
        {"eX_trim_simple_01", {"eX_trim_simple_01.tga", "eX_trim_simple_01_norm.tga"}, ""},
        {"eX_wall_b01", {"eX_wall_b01.jpg", "eX_wall_b01_norm.tga"}, ""}}},
      {"no separator at all",
       {"SkinFace.jpg", "SkinFaceB.jpg", "SkinFaceS.jpg"},
       {"Arms.jpg", "ArmsB.jpg", "ArmsS.jpg"},
       {{"Arms", {"Arms.jpg", "ArmsB.jpg", "ArmsS.jpg"}, ""},
        {"SkinFace", {"SkinFace.jpg", "SkinFaceB.jpg", "SkinFaceS.jpg"}, ""}}},
      {"a role's map in any image format",
       {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"},
       {"Leather011_2K_Color.png", "Leather011_2K_NormalGL.png"},
       {{"Leather011_2K", {"Leather011_2K_Color.png", "Leather011_2K_NormalGL.png"}, ""},
        {"Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}, ""}}},
      {"the arranged map's format wins over another",
       {"Bricks01_COL.jpg", "Bricks01_NRM.png"},
       {"Bricks01_COL.psd", "Bricks02_COL.jpg", "Bricks02_NRM.png"},
       {{"Bricks01", {"Bricks01_COL.jpg", "Bricks01_NRM.png"}, ""},
        {"Bricks02", {"Bricks02_COL.jpg", "Bricks02_NRM.png"}, ""}}},
      {"a word ending in a role is no material",
       {"Metal_Color.jpg", "Metal_Cavity.jpg"},
       {"Watercolor.jpg", "Watercavity.jpg"},
       {{"Metal", {"Metal_Color.jpg", "Metal_Cavity.jpg"}, ""}}},
      {"generic names: the folder names it",
       {"color.jpg", "normal.png"},
       {"preview.jpg"},
       {{"trak5", {"color.jpg", "normal.png"}, ""}}},
  };
  // Among the expectations: Bricks01 takes its .jpg colour map, the arranged format, over the .psd
  // beside it, and Watercolor.jpg with Watercavity.jpg forms no material, since no separator comes
  // before their role words.
  for (const auto& c : cases) expect_listed(c.what, listed(c.arranged, c.also), c.want);
}

// When the arranged files are bare role names, the cases expect one material per folder, named
// after that folder, whatever other files sit there.
TEST(Namings, GenericNamesGiveOneMaterialPerFolder) {
  // One pattern built from generic names serves every folder below.
  const Pattern p = pattern_of({"color.jpg", "normal.png"});
  const struct {
    std::string folder;
    Names files;
    Names want;  // names of the materials counted
  } cases[] = {
      {"Oak", {"color.jpg", "normal.png"}, {"Oak"}},
      {"Pine", {"normal.png", "color.jpg", "thumb.png"}, {"Pine"}},
      {"Bare", {"color.jpg"}, {"Bare"}},  // the folder's own, incomplete
      {"Empty", {}, {}},
  };
  // Pine lists its files out of order and adds thumb.png, yet it still gives one material; Bare,
  // holding only its colour map, is counted though incomplete; Empty gives none.
  for (const auto& c : cases) {
    Names got;
    for (const Material& m : materials_in(p, {"/pack/" + c.folder, c.folder, c.files})) {
      // Only names are collected, so each case checks which materials are counted and what they
      // are called, not their maps.
      if (m.counted()) got.push_back(m.name);
    }
    EXPECT_EQ(got, c.want) << c.folder;
  }
}

TEST(Namings, AmbiguousAndIncompleteMaterials) {
  const Names modern = {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"};
  const Names game = {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga", "comp1a_glow.tga"};
  const struct {
    const char* what;
    Names arranged, also;
    std::vector<Want> want;
  } cases[] = {
      {"two files of one role in the winning format",
       modern,
       {"W_Color.jpg", "W_color.jpg", "W_NormalGL.png"},
       {{"W", {}, "two files for \u2026_Color.jpg"},
        {"Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}, ""}}},
      {"two files in other formats, none in the winning one",
       modern,
       {"L_Color.png", "L_Color.tga", "L_NormalGL.png"},
       {{"L", {}, "two files for \u2026_Color, none of them .jpg"},
        {"Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}, ""}}},
      {"one in the winning format beside others",
       modern,
       {"M_Color.png", "M_Color.jpg", "M_Color.tga", "M_NormalGL.png", "M_NormalGL.jpg"},
       {{"M", {"M_Color.jpg", "M_NormalGL.png"}, ""},
        {"Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}, ""}}},
      {"a separator ends the shared part, so it ends the others' names",
       modern,
       {"Bark-Color.jpg", "Bark-NormalGL.png", "BarkColor.jpg", "BarkNormalGL.png"},
       {{"Bark", {"Bark-Color.jpg", "Bark-NormalGL.png"}, ""},
        {"Wood049_2K", {"Wood049_2K_Color.jpg", "Wood049_2K_NormalGL.png"}, ""}}},
      {"a missing colour map is named whole",
       game,
       {"wall_norm.tga", "wall_gloss.tga", "wall_glow.tga"},
       {{"comp1a", {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga", "comp1a_glow.tga"}, ""},
        {"wall", {}, "no wall.tga"}}},
      {"two maps of four are incomplete, one map is none",
       game,
       {"pipe.tga", "pipe_gloss.tga", "lonely.tga", "decal_glow.tga"},
       {{"comp1a", {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga", "comp1a_glow.tga"}, ""},
        {"pipe", {}, "no \u2026_norm.tga, no \u2026_glow.tga"}}},
  };
  // Role words match in any letter case, so W_Color.jpg and W_color.jpg clash; M keeps, for each
  // role, the file in that role's arranged format, .jpg for colour and .png for the normal map.
  for (const auto& c : cases) expect_listed(c.what, listed(c.arranged, c.also), c.want);
}

// The first case expects comp2 before comp10, so names are ordered with their digits compared as
// numbers, not as text.
TEST(Namings, RealShapes) {
  const struct {
    const char* what;
    Names arranged, also;
    std::vector<Want> want;
  } cases[] = {
      {"_norm, _gloss, _glow and _bump sets",
       {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga", "comp1a_glow.tga", "comp1a_bump.tga"},
       {"comp10.tga", "comp10_norm.tga", "comp10_gloss.tga", "comp10_glow.tga", "comp10_bump.tga",
        "comp2.tga", "comp2_norm.tga", "comp2_gloss.tga", "comp2_glow.tga", "comp2_bump.tga"},
       {{"comp1a",
         {"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga", "comp1a_glow.tga", "comp1a_bump.tga"},
         ""},
        {"comp2",
         {"comp2.tga", "comp2_norm.tga", "comp2_gloss.tga", "comp2_glow.tga", "comp2_bump.tga"},
         ""},
        {"comp10",
         {"comp10.tga", "comp10_norm.tga", "comp10_gloss.tga", "comp10_glow.tga",
          "comp10_bump.tga"},
         ""}}},
      {"several \"_\" and digits, one arranged in another slot order",
       {"eX_wall_b01_norm.tga", "eX_wall_b01.tga", "eX_wall_b01_gloss.tga"},
       {"eX_trim_simple_01_norm.tga", "eX_trim_simple_01.tga", "eX_trim_simple_01_gloss.tga",
        "eX_floor_2_01_norm.tga", "eX_floor_2_01.tga", "eX_floor_2_01_gloss.tga"},
       {{"eX_floor_2_01", {"eX_floor_2_01_norm.tga", "eX_floor_2_01.tga", "eX_floor_2_01_gloss.tga"}, ""},
        {"eX_trim_simple_01",
         {"eX_trim_simple_01_norm.tga", "eX_trim_simple_01.tga", "eX_trim_simple_01_gloss.tga"},
         ""},
        {"eX_wall_b01", {"eX_wall_b01_norm.tga", "eX_wall_b01.tga", "eX_wall_b01_gloss.tga"}, ""}}},
      {"mixed formats inside one material",
       {"crate.png", "crate_norm.tga", "crate_gloss.jpg"},
       {"barrel.jpg", "barrel_norm.png", "barrel_gloss.tga"},
       {{"barrel", {"barrel.jpg", "barrel_norm.png", "barrel_gloss.tga"}, ""},
        {"crate", {"crate.png", "crate_norm.tga", "crate_gloss.jpg"}, ""}}},
      {"roles in another letter case",
       {"Rock_Diffuse.jpg", "Rock_Normal.jpg"},
       {"Sand_diffuse.png", "Sand_NORMAL.tga"},
       {{"Rock", {"Rock_Diffuse.jpg", "Rock_Normal.jpg"}, ""},
        {"Sand", {"Sand_diffuse.png", "Sand_NORMAL.tga"}, ""}}},
  };
  // barrel's maps differ in format from crate's, yet each is the only file of its role, so all of
  // them are accepted.
  for (const auto& c : cases) expect_listed(c.what, listed(c.arranged, c.also), c.want);
}

// A material whose folder or file names hold a control character is still counted, but it gets a
// problem and no files.
TEST(Namings, AMapTheWriterRefusesGreysItsMaterial) {
  const Pattern p = pattern_of({"Wood_Color.jpg", "Wood_Normal.png"});
  const struct {
    const char* what;
    std::string folder;
    Names files;
    std::string problem;
  } cases[] = {
      {"a name holding a tab",
       "/pack/Wood",
       {"Oak\tOld_Color.jpg", "Oak\tOld_Normal.png"},
       "The image \"" + platform::shown_path("/pack/Wood/Oak\u2409Old_Color.jpg") +
           "\" holds a control character (tab) that a shader file cannot hold. Rename it."},
      {"a folder holding a line feed",
       "/pack/Wo\nod",
       {"Oak_Color.jpg", "Oak_Normal.png"},
       "The image \"" + platform::shown_path("/pack/Wo\u240Aod/Oak_Color.jpg") +
           "\" holds a control character (line feed) that a shader file cannot hold. Rename it."},
      {"a good one", "/pack/Wood", {"Oak_Color.jpg", "Oak_Normal.png"}, ""},
  };
  // Each folder holds just one material, Oak, whose problem quotes its colour map's path through
  // platform::shown_path, with the control character shown as a visible symbol and named in
  // brackets.
  for (const auto& c : cases) {
    const std::vector<Material> m = materials_in(p, {c.folder, "Wood", c.files});
    ASSERT_EQ(m.size(), 1u) << c.what;
    EXPECT_EQ(m[0].problem, c.problem) << c.what;
    EXPECT_TRUE(m[0].counted()) << c.what;
    // The files are empty exactly when a problem is set: a refused material keeps none of its
    // maps.
    EXPECT_EQ(m[0].files.empty(), !c.problem.empty()) << c.what;
  }
  // One slot: every map is there, yet the writer refuses it.
  const std::vector<Material> one =
      materials_in(pattern_of({"a_Color.jpg"}), {"/pack/Wood", "Wood", {"b\x1b_Color.jpg"}});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one[0].incomplete());
}

// The test expects incomplete_count to agree with the tallies below: 3 counted materials, 1 of
// them complete, 2 incomplete.
TEST(Namings, IncompleteCount) {
  const Pattern p = pattern_of({"comp1a.tga", "comp1a_norm.tga", "comp1a_gloss.tga"});
  const std::vector<Material> m = materials_in(
      p, {"/p", "p",
          {"a.tga", "a_norm.tga", "a_gloss.tga", "b.tga", "b_norm.tga", "c_norm.tga", "c_gloss.tga",
           "d.tga", "e_gloss.tga"}});
  // b and c lack one map; d, e, and "a_norm" or "b_norm" taken as colour maps are single maps.
  EXPECT_EQ(incomplete_count(m), 2u);
  // Tallies counted() and complete() over every material, including the lone maps that are not
  // counted, which add to neither tally.
  std::size_t counted = 0, complete = 0;
  for (const Material& x : m) {
    counted += x.counted() ? 1 : 0;
    complete += x.complete() ? 1 : 0;
  }
  EXPECT_EQ(counted, 3u);
  EXPECT_EQ(complete, 1u);
}

}  // namespace
}  // namespace velmora::batch

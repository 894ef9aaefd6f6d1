/*
 * Checks missing_images, still_missing and the notes against fixed name lists that hold a repeated
 * name. Expected values that depend on the system, case-insensitive names and backslashed folders
 * on Windows, are picked through platform::name(), so each test runs on every system.
 */
#include "shader/movedTextures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system.h"

namespace velmora {
namespace {

using Names = std::vector<std::string>;
using Places = std::vector<std::size_t>;

TEST(MovedTextures, FindsWhichImagesAFolderLacks) {
  // "bark.png" stands at positions 0 and 3 so that each case also checks a repeated name.
  const Names images = {"bark.png", "bark_n.png", "moss.jpg", "bark.png", "tile.tif"};
  struct Case {
    const char* what;
    Names listing;
    Places missing;
  };
  // In "some", "bark.png" covers 0 and 3 and "other.png" matches nothing, leaving {1, 2, 4}.
  const Case cases[] = {
      {"all there, in another order", {"tile.tif", "x.png", "moss.jpg", "bark_n.png", "bark.png"},
       {}},
      {"an empty or missing folder", {}, {0, 1, 2, 3, 4}},
      {"some", {"bark.png", "other.png"}, {1, 2, 4}},
      {"a name twice is missing twice", {"bark_n.png", "moss.jpg", "tile.tif"}, {0, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(missing_images(images, c.listing), c.missing) << c.what;
  }
  // No images means nothing missing, whatever the folder lists.
  EXPECT_EQ(missing_images({}, {"a.png"}), Places{});
}

TEST(MovedTextures, SaysWhichAreStillMissingFromAChosenFolder) {
  const Names images = {"bark.png", "bark_n.png", "moss.jpg", "bark.png", "tile.tif"};
  const Places missing = {0, 2, 3};
  EXPECT_EQ(still_missing(images, missing, {"moss.jpg", "bark.png", "tile.tif"}), Places{});
  // Of bark, moss and bark at 0, 2 and 3, only moss is listed, so both bark positions stay
  // missing.
  EXPECT_EQ(still_missing(images, missing, {"moss.jpg", "x.png"}), (Places{0, 3}));
  // An empty listing finds none of them, so every given position comes back.
  EXPECT_EQ(still_missing(images, missing, {}), missing);
  // The images found before count as found, whatever the new folder holds.
  EXPECT_EQ(still_missing(images, missing, {"bark_n.png", "tile.tif"}), missing);
}

TEST(MovedTextures, NamesCompareAsTheFileSystemDoes) {
  const Names images = {"Bark.png", "écorce.png"};
  const Names listing = {"bark.png", "e\xcc\x81" "corce.png"};  // another case; decomposed é
  // Windows ignores case, but not the form of a letter.
  const Places missing = platform::name() == "windows" ? Places{1} : Places{0, 1};
  // "Bark.png" matches "bark.png" only when case is ignored; the decomposed é never matches.
  EXPECT_EQ(missing_images(images, listing), missing);
}

TEST(MovedTextures, NotesSayWhatWasOpenedAndWhatIsMissing) {
  // "bark_n.png" at 1 and 3 checks that a name is listed once while both positions are counted.
  const Names images = {"bark.png", "bark_n.png", "moss.jpg", "bark_n.png", "tile.tif"};
  EXPECT_EQ(opened_note("Oak-20261216-125614.cbr"),
            "Opened Oak-20261216-125614.cbr: Generate writes a new preset");
  const std::string folder =
      platform::name() == "windows" ? "D:\\Tex\\Oak" : "D:/Tex/Oak";
  // The folder is passed with forward slashes; the expected text uses the system's own.
  EXPECT_EQ(missing_note(images, {1, 2, 3}, "D:/Tex/Oak"),
            "3 of 5 images are not in " + folder + ": bark_n.png, moss.jpg");
  // Folders without a slash read the same on every system.
  EXPECT_EQ(missing_note({"a.png"}, {0}, "Tex"), "1 of 1 image is not in Tex: a.png");
  EXPECT_EQ(missing_note(images, {4}, "Tex"), "1 of 5 images is not in Tex: tile.tif");
  EXPECT_EQ(still_missing_note(images, {2}, "New"),
            "1 image is still missing, also from New: moss.jpg");
  // Positions 0 and 2 give the names in channel order.
  EXPECT_EQ(still_missing_note(images, {0, 2}, "New"),
            "2 images are still missing, also from New: bark.png, moss.jpg");
  // Names and folders are shown, never their raw bytes.
  EXPECT_EQ(missing_note({"a\nb.png"}, {0}, "T\xff"),
            "1 of 1 image is not in T\xef\xbf\xbd: a\xe2\x90\x8a" "b.png");
}

}  // namespace
}  // namespace velmora

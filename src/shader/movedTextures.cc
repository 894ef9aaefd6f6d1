/*
 * Matches a preset's image names against folder listings and builds the notes shown about them.
 * missing_images marks every image that some listing entry names, and still_missing reruns it on
 * only the positions still unfound, mapping the results back to positions in the full list.
 * missing_names turns positions into a list of names without repeats, and the three note builders
 * combine counts, a shown folder and that list. No function keeps state between calls.
 */
#include "shader/movedTextures.h"

#include <algorithm>

#include "platform/system.h"
#include "shader/displayText.h"
#include "text/counts.h"

namespace velmora {
namespace {

std::string images_count(std::size_t n) { return text::counted(n, "image", "images"); }

std::string name_list(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    // Each name goes through display_text, so a newline or invalid byte in a name shows as a
    // readable symbol, not raw.
    out += display_text(name);
  }
  return out;
}

std::string shown_folder(std::string_view folder) {
  // shown_path gives the folder in the system's own slashes, as "D:\Tex\Oak" on Windows for
  // "D:/Tex/Oak".
  return display_text(platform::shown_path(folder));
}

}  // namespace

std::vector<std::size_t> missing_images(const std::vector<std::string>& images,
                                        const std::vector<std::string>& listing) {
  // `left` counts unfound images so the scan of a long listing stops once all are found.
  std::vector<bool> found(images.size(), false);
  std::size_t left = images.size();
  for (const std::string& entry : listing) {
    if (left == 0) break;
    // The inner loop does not stop at a match, so a name repeated in `images` is marked at every
    // position in the same pass.
    for (std::size_t i = 0; i < images.size(); ++i) {
      // The `!found[i]` test keeps `left` from dropping twice for one image.
      if (!found[i] && platform::same_file_name(images[i], entry)) {
        found[i] = true;
        --left;
      }
    }
  }
  std::vector<std::size_t> missing;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (!found[i]) missing.push_back(i);
  }
  return missing;
}

std::vector<std::size_t> still_missing(const std::vector<std::string>& images,
                                       const std::vector<std::size_t>& missing,
                                       const std::vector<std::string>& listing) {
  std::vector<std::string> sought;
  std::vector<std::size_t> places;
  for (std::size_t i : missing) {
    // Positions outside `images` are dropped rather than reported.
    if (i < images.size()) {
      sought.push_back(images[i]);
      places.push_back(i);
    }
  }
  std::vector<std::size_t> still;
  // `k` indexes `sought`, so `places[k]` maps it back: missing {0,2,3} of bark, bark_n, moss,
  // bark, tile against {"moss.jpg","x.png"} gives {0,2} in `sought`, hence {0,3}.
  for (std::size_t k : missing_images(sought, listing)) still.push_back(places[k]);
  return still;
}

std::vector<std::string> missing_names(const std::vector<std::string>& images,
                                       const std::vector<std::size_t>& missing) {
  std::vector<std::string> names;
  for (std::size_t i : missing) {
    // The first occurrence is kept, so names follow the order of `missing`.
    if (i < images.size() && std::find(names.begin(), names.end(), images[i]) == names.end()) {
      names.push_back(images[i]);
    }
  }
  return names;
}

std::string opened_note(std::string_view file_name) {
  return "Opened " + display_text(file_name) + ": Generate writes a new preset";
}

std::string missing_note(const std::vector<std::string>& images,
                         const std::vector<std::size_t>& missing, std::string_view folder) {
  const std::size_t n = missing.size();
  // `n` counts positions, not names: {1,2,3} where 1 and 3 are both bark_n.png reads "3 of 5
  // images" but lists two names.
  return with_thousands(n) + " of " + images_count(images.size()) +
         (n == 1 ? " is" : " are") + " not in " + shown_folder(folder) + ": " +
         name_list(missing_names(images, missing));
}

std::string still_missing_note(const std::vector<std::string>& images,
                               const std::vector<std::size_t>& still_missing,
                               std::string_view chosen) {
  const std::size_t n = still_missing.size();
  return images_count(n) + (n == 1 ? " is" : " are") + " still missing, also from " +
         shown_folder(chosen) + ": " + name_list(missing_names(images, still_missing));
}

}  // namespace velmora

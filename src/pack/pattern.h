// A material's pattern, taken from the maps one material was arranged with,
// and the materials a folder holds by that pattern.
//
// Names are bytes as the folder gave them. A stem is what the maps of one
// material share: empty, ending in a separator ("_", "-" or a space), or a
// whole name when one arranged map has no role word ("comp1a.tga" beside
// "comp1a_norm.tga", "SkinFace.jpg" beside "SkinFaceB.jpg"). A role is what
// follows the stem: a role word, compared without regard to the case of
// ASCII letters, and the extension of the arranged map. A material's map
// may be in any image format; the arranged map's format wins over others.
#ifndef VELMORA_BATCH_PATTERN_H_
#define VELMORA_BATCH_PATTERN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::batch {

bool is_separator(char c);

struct Pattern {
  std::string stem;
  std::vector<std::string> roles;  // one per slot, in slot order
};

// The pattern of the names in the selected list, in slot order. The stem is
// their longest common prefix, kept short of every name's extension. When it
// is one name without its extension, and what follows it in the others does
// not start with ".", it is the stem as it is; else it is cut back to just
// after its last separator. With one name (or one name in every slot) it is
// that name up to its last separator before the extension. Names that share
// no such prefix give an empty stem and whole names as roles.
Pattern pattern_of(const std::vector<std::string>& names);

// One folder's image files, as find_image_files gives them.
struct Folder {
  std::string path;  // as presets name it: image_path(path, file)
  std::string name;  // its last part
  std::vector<std::string> files;
};

// A stem for which a folder has at least one slot's map.
struct Material {
  std::string folder;       // Folder::path
  std::string folder_name;  // Folder::name
  std::string stem;
  // The map of each slot, in slot order; complete() only.
  std::vector<std::string> files;
  std::size_t maps_found = 0;  // slots with at least one file
  std::size_t maps = 0;        // slots
  // Why this is no material, for the window (UTF-8): "no …_Opacity.png",
  // "two files for …_Color.jpg", the writer's reason for refusing a map,
  // joined by ", "; "" when complete.
  std::string problem;
  // The preset name it starts with (bytes): see preset_name.
  std::string name;
  bool complete() const { return problem.empty(); }
  // A material that is not complete and yet is one: two of its maps or
  // more are there, or every one (and the writer refuses one), or it is the
  // folder's own (an empty stem: generic names make one material of a
  // folder). Any other single map is only a file that happens to end in a
  // role, such as any image for a role with no word.
  bool incomplete() const {
    return !complete() && (maps_found >= 2 || maps_found == maps || stem.empty());
  }
  // What the window lists and counts.
  bool counted() const { return complete() || incomplete(); }
};

// Every stem `folder` holds at least one map of by `pattern`, as a
// material, complete or not (see counted()), in natural order of their
// names. A stem ends in a separator when the pattern's stem is empty or
// does, and is not empty when the pattern's stem is a whole name.
std::vector<Material> materials_in(const Pattern& pattern, const Folder& folder);

// "Wood049_2K_" gives "Wood049_2K"; a stem that leaves nothing gives the
// folder's name.
std::string preset_name(std::string_view stem, std::string_view folder_name);

// For each entry: true when it is checked and another checked entry bears
// the same name.
std::vector<bool> duplicate_names(const std::vector<std::string>& names,
                                  const std::vector<bool>& checked);

// How many of `materials` are incomplete().
std::size_t incomplete_count(const std::vector<Material>& materials);

// "4 of 4 maps", "1 of 1 map".
std::string maps_text(std::size_t found, std::size_t maps);

}  // namespace velmora::batch

#endif  // VELMORA_BATCH_PATTERN_H_

#include "pack/pattern.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "selection/listOrder.h"
#include "shader/displayText.h"
#include "shader/shaderWriter.h"
#include "text/asciiCase.h"
#include "text/counts.h"

namespace velmora::batch {
namespace {

bool ends_with_word(std::string_view base, std::string_view word) {
  return base.size() >= word.size() &&
         text::equal_ignoring_ascii_case(base.substr(base.size() - word.size()), word);
}

// Where `name`'s extension starts (its last "."), or its length.
std::size_t extension_start(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name.size() : dot;
}

// A role split into its word and the arranged map's extension. The stem
// never reaches into a name's extension, so the role holds its last ".".
struct Role {
  std::string_view word, extension;
};

Role split_role(std::string_view role) {
  const std::size_t dot = extension_start(role);
  return {role.substr(0, dot), role.substr(dot)};
}

// What a message shows of a map: the stem's last separators and the role,
// or the whole name when the role has no word.
std::string map_text(std::string_view stem, std::string_view role) {
  if (split_role(role).word.empty()) return display_text(stem) + display_text(role);
  std::size_t keep = stem.size();
  while (keep > 0 && is_separator(stem[keep - 1])) --keep;
  std::string shown = keep > 0 ? "\u2026" : "";
  return shown + display_text(stem.substr(keep)) + display_text(role);
}

std::string count_text(std::size_t n) { return n == 2 ? "two" : std::to_string(n); }

// Whether `stem` can be another material's stem under `pattern_stem`.
bool stem_fits(std::string_view stem, std::string_view pattern_stem) {
  if (pattern_stem.empty() || is_separator(pattern_stem.back())) {
    // "Watercolor.jpg" is no map of a material "Water".
    return stem.empty() || is_separator(stem.back());
  }
  return !stem.empty();
}

}  // namespace

bool is_separator(char c) { return c == '_' || c == '-' || c == ' '; }

Pattern pattern_of(const std::vector<std::string>& names) {
  Pattern pattern;
  if (names.empty()) return pattern;
  std::size_t common = extension_start(names[0]);
  for (const std::string& name : names) {
    common = std::min(common, extension_start(name));
    std::size_t i = 0;
    while (i < common && name[i] == names[0][i]) ++i;
    common = i;
  }
  // One map with no role word: the others' roles follow the whole name.
  bool one_is_whole = false, one_goes_on = false, goes_on_into_a_dot = false;
  for (const std::string& name : names) {
    const bool goes_on = extension_start(name) != common;
    (goes_on ? one_goes_on : one_is_whole) = true;
    if (goes_on && name[common] == '.') goes_on_into_a_dot = true;
  }
  const bool whole = one_is_whole && one_goes_on && !goes_on_into_a_dot;
  if (!whole) {
    while (common > 0 && !is_separator(names[0][common - 1])) --common;
  }
  pattern.stem = names[0].substr(0, common);
  for (const std::string& name : names) pattern.roles.push_back(name.substr(common));
  return pattern;
}

std::vector<Material> materials_in(const Pattern& pattern, const Folder& folder) {
  const std::size_t slots = pattern.roles.size();
  std::vector<Role> roles;
  for (const std::string& role : pattern.roles) roles.push_back(split_role(role));
  // The files of each slot, by stem, in any image format.
  std::map<std::string, std::vector<std::vector<const std::string*>>> found;
  for (const std::string& file : folder.files) {
    const std::string_view base = std::string_view(file).substr(0, extension_start(file));
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const std::string_view word = roles[slot].word;
      if (!ends_with_word(base, word)) continue;
      const std::string_view stem = base.substr(0, base.size() - word.size());
      if (!stem_fits(stem, pattern.stem)) continue;
      auto& by_slot = found[std::string(stem)];
      by_slot.resize(slots);
      by_slot[slot].push_back(&file);
    }
  }
  std::vector<Material> materials;
  materials.reserve(found.size());
  for (auto& [stem, by_slot] : found) {
    Material m;
    m.folder = folder.path;
    m.folder_name = folder.name;
    m.stem = stem;
    m.maps = slots;
    m.name = preset_name(stem, folder.name);
    std::vector<const std::string*> chosen(slots, nullptr);
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const auto& files = by_slot[slot];
      const std::string_view role = pattern.roles[slot];
      if (!files.empty()) ++m.maps_found;
      // The arranged map's format first; another only when it is the one.
      std::vector<const std::string*> in_format;
      for (const std::string* file : files) {
        if (text::equal_ignoring_ascii_case(
                std::string_view(*file).substr(extension_start(*file)), roles[slot].extension)) {
          in_format.push_back(file);
        }
      }
      std::string problem;
      if (files.empty()) {
        problem = "no " + map_text(stem, role);
      } else if (in_format.size() > 1) {
        problem = count_text(in_format.size()) + " files for " + map_text(stem, role);
      } else if (in_format.size() == 1) {
        chosen[slot] = in_format[0];
      } else if (files.size() > 1) {
        problem = count_text(files.size()) + " files for " + map_text(stem, roles[slot].word) +
                  ", none of them " + display_text(roles[slot].extension);
      } else {
        chosen[slot] = files[0];
      }
      // A role in two slots has one problem, said once.
      if (!problem.empty() && m.problem.find(problem) == std::string::npos) {
        m.problem += (m.problem.empty() ? "" : ", ") + problem;
      }
    }
    if (m.problem.empty()) {
      // What the writer would refuse greys the material now, not halfway
      // through a batch.
      for (const std::string* file : chosen) {
        m.problem = image_path_problem(image_path(folder.path, *file));
        if (!m.problem.empty()) {
          m.problem += ".";
          break;
        }
      }
    }
    if (m.problem.empty()) {
      for (const std::string* file : chosen) m.files.push_back(*file);
    }
    materials.push_back(std::move(m));
  }
  std::stable_sort(materials.begin(), materials.end(), [](const Material& a, const Material& b) {
    return natural_compare(a.name, b.name) < 0;
  });
  return materials;
}

std::size_t incomplete_count(const std::vector<Material>& materials) {
  return static_cast<std::size_t>(
      std::count_if(materials.begin(), materials.end(), [](const Material& m) { return m.incomplete(); }));
}

std::string preset_name(std::string_view stem, std::string_view folder_name) {
  while (!stem.empty() && is_separator(stem.back())) stem.remove_suffix(1);
  return std::string(stem.empty() ? folder_name : stem);
}

std::vector<bool> duplicate_names(const std::vector<std::string>& names,
                                  const std::vector<bool>& checked) {
  std::unordered_map<std::string_view, int> count;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (checked[i]) ++count[names[i]];
  }
  std::vector<bool> twice(names.size(), false);
  for (std::size_t i = 0; i < names.size(); ++i) twice[i] = checked[i] && count[names[i]] > 1;
  return twice;
}

std::string maps_text(std::size_t found, std::size_t maps) {
  return text::with_thousands(found) + " of " + text::counted(maps, "map", "maps");
}

}  // namespace velmora::batch

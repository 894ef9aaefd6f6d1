/*
 * Works out a naming pattern from the names of the files chosen for a material: their shared stem
 * and the role each name ends with. It then looks for the same roles under other stems in a folder
 * to make one Material per stem. Each material carries a text listing missing or repeated maps.
 * Its files are filled in only when every slot has exactly one file. Helpers give a preset's name,
 * flag checked names that clash, and count the maps found.
 */
#include "batch/pattern.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "selection/listOrder.h"
#include "shader/displayText.h"

namespace velmora::batch {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_role(std::string_view name, std::string_view role) {
  if (name.size() < role.size()) return false;
  const std::string_view tail = name.substr(name.size() - role.size());
  return std::equal(tail.begin(), tail.end(), role.begin(), role.end(),
                    [](char a, char b) { return lower(a) == lower(b); });
}

// Where `name`'s extension starts (its last "."), or its length.
std::size_t extension_start(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? name.size() : dot;
}

// The stem's last separators and the role: what a message shows of a map.
std::string map_text(std::string_view stem, std::string_view role) {
  std::size_t keep = stem.size();
  while (keep > 0 && is_separator(stem[keep - 1])) --keep;
  // The ellipsis stands for the part of the stem before its trailing separators. For a stem of
  // separators only, nothing is prefixed.
  std::string shown = keep > 0 ? "\u2026" : "";
  return shown + display_text(stem.substr(keep)) + display_text(role);
}

// Only two is spelt out; any other count is written in digits.
std::string count_text(std::size_t n) { return n == 2 ? "two" : std::to_string(n); }

}  // namespace

bool is_separator(char c) { return c == '_' || c == '-' || c == ' '; }

Pattern pattern_of(const std::vector<std::string>& names) {
  Pattern pattern;
  if (names.empty()) return pattern;
  // Example: "Rock_Color.png" and "Rock_Normal.png" first cap the common length at 10, before the
  // extension. They then agree on 5 characters, and "Rock_" already ends in '_', so the stem is
  // "Rock_" and the roles are "Color.png" and "Normal.png".
  std::size_t common = extension_start(names[0]);
  for (const std::string& name : names) {
    common = std::min(common, extension_start(name));
    std::size_t i = 0;
    while (i < common && name[i] == names[0][i]) ++i;
    common = i;
  }
  while (common > 0 && !is_separator(names[0][common - 1])) --common;
  pattern.stem = names[0].substr(0, common);
  for (const std::string& name : names) pattern.roles.push_back(name.substr(common));
  return pattern;
}

std::vector<Material> materials_in(const Pattern& pattern, const Folder& folder) {
  const std::size_t slots = pattern.roles.size();
  // The files of each slot, by stem.
  std::map<std::string, std::vector<std::vector<const std::string*>>> found;
  for (const std::string& file : folder.files) {
    // One file may fill several slots when one role ends another or a role is repeated.
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const std::string& role = pattern.roles[slot];
      if (!ends_with_role(file, role)) continue;
      const std::string_view stem = std::string_view(file).substr(0, file.size() - role.size());
      // "Watercolor.jpg" is no map of a material "Water".
      if (!stem.empty() && !is_separator(stem.back())) continue;
      auto& by_slot = found[std::string(stem)];
      // Every stem gets one entry per slot, so that by_slot[slot] below exists even for slots no
      // file filled.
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
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const auto& files = by_slot[slot];
      if (!files.empty()) ++m.maps_found;
      std::string problem;
      if (files.empty()) {
        problem = "no " + map_text(stem, pattern.roles[slot]);
      } else if (files.size() > 1) {
        problem = count_text(files.size()) + " files for " + map_text(stem, pattern.roles[slot]);
      }
      // A role in two slots has one problem, said once.
      if (!problem.empty() && m.problem.find(problem) == std::string::npos) {
        m.problem += (m.problem.empty() ? "" : ", ") + problem;
      }
    }
    // Files go in slot order, one per slot, and only for materials with no problem.
    if (m.problem.empty()) {
      for (const auto& files : by_slot) m.files.push_back(*files[0]);
    }
    materials.push_back(std::move(m));
  }
  // The sort is stable, so names that compare equal keep the map's byte order of their stems.
  std::stable_sort(materials.begin(), materials.end(), [](const Material& a, const Material& b) {
    return natural_compare(a.name, b.name) < 0;
  });
  return materials;
}

std::string preset_name(std::string_view stem, std::string_view folder_name) {
  while (!stem.empty() && is_separator(stem.back())) stem.remove_suffix(1);
  return std::string(stem.empty() ? folder_name : stem);
}

std::vector<bool> duplicate_names(const std::vector<std::string>& names,
                                  const std::vector<bool>& checked) {
  std::unordered_map<std::string_view, int> count;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Only checked entries are counted, and only checked ones are flagged, so an unchecked twin
    // never marks a checked name. `checked` must be at least as long as `names`.
    if (checked[i]) ++count[names[i]];
  }
  std::vector<bool> twice(names.size(), false);
  for (std::size_t i = 0; i < names.size(); ++i) twice[i] = checked[i] && count[names[i]] > 1;
  return twice;
}

std::string maps_text(std::size_t found, std::size_t maps) {
  // The noun follows the total, as in "1 of 1 map" and "0 of 3 maps".
  return std::to_string(found) + " of " + std::to_string(maps) + (maps == 1 ? " map" : " maps");
}

}  // namespace velmora::batch

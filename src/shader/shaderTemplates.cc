/*
 * Picks the platform's preset folder and fills the preset fragments, including the Ffmt tag taken
 * from an image's extension.
 */
#include "shader/shaderTemplates.h"

#include "platform/system.h"

namespace velmora {

std::string_view current_platform() { return platform::name(); }

std::string_view output_folder(std::string_view platform) {
  for (const OutputPathEntry& entry : output_Path) {
    if (entry.platform == platform) return entry.folder;
  }
  // An unknown platform falls back to the first entry, the "mac" folder.
  return output_Path[0].folder;
}

std::string format_fragment(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  std::size_t at = out.find("{0}");
  if (at != std::string::npos) out.replace(at, 3, value);
  return out;
}

std::string format_tag(std::string_view file_name) {
  // The last dot wins: "b.old.tga" gives "TGA", and "a." gives "".
  std::size_t dot = file_name.rfind('.');
  std::string tag(dot == std::string_view::npos ? file_name : file_name.substr(dot + 1));
  for (char& c : tag) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (tag == "JPG") tag = "JPEG";
  return tag;
}

}  // namespace velmora

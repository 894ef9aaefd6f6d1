// The fixed text of a Carrara 8.5 shader preset (".cbr") and where presets go.
//
// A preset is assembled, in order, from the fragments below: shader_start, then
// for every image one channel block (the channel opening line, channel_start,
// texture_start, the three texture_format lines, texture_end, channel_end), and
// finally shader_end. Every fragment ends in a line feed; none is reformatted.
#ifndef VELMORA_SHADER_SHADERTEMPLATES_H_
#define VELMORA_SHADER_SHADERTEMPLATES_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::string_view shader_start =
    "brow {\n"
    "kind shdr\n"
    "prvw 1\n"
    "comm \"--- Generated ---\"\n"
    "}\n"
    "Prev {\n"
    "TVPr {\n"
    "}\n"
    "}\n"
    "shdr {\n"
    "scmp {\n"
    "WfSt 0\n";

// A channel opens with its tag put through channel_format, then "{" and LF.
inline constexpr std::string_view channel_format = "{0} ";

// One tag per image slot, in slot order.
inline constexpr auto channels = std::to_array<std::string_view>(
    {"Shc0", "Alph", "Shc1", "Shc2", "Shc3", "Shc4", "Shc5", "Shc6", "Shc7", "Shc8", "Shc9"});
// A slot needs a tag, so a preset holds at most as many images as there are
// tags; everything that caps a selection takes the cap from here.
inline constexpr std::size_t max_images = channels.size();

inline constexpr std::string_view channel_start =
    "shdr {\n"
    "smap 2\n"
    " {\n"
    "WfSt 0\n"
    "WHid 0\n"
    "Alph 0\n"
    "AMod 0\n"
    "isEx 1\n";

inline constexpr std::string_view texture_start = "TMap {\n";

// {0} is replaced by the image path, by "-", and by the format tag. Values go
// in as they are: Carrara expects no escaping inside the quotes.
inline constexpr std::string_view texture_format1 = "Apth \"{0}\"\n";
inline constexpr std::string_view texture_format2 = "Rpth \"{0}\"\n";
inline constexpr std::string_view texture_format3 = "Ffmt {0}\n";
inline constexpr std::string_view relative_path_value = "-";

inline constexpr std::string_view texture_end =
    "TxID 1\n"
    "Prot 1\n"
    "MInf {\n"
    "Tile 0\n"
    "Smls 0\n"
    "Rep0 1\n"
    "Rep1 1\n"
    "Flp0 0\n"
    "Flp1 1\n"
    "Rota 0\n"
    "Inpl 1\n"
    "Invt 0\n"
    "Brit 1\n"
    "Filt 3\n"
    "}\n"
    "TMpA {\n"
    "%ani 0\n"
    "}\n"
    "}\n";

inline constexpr std::string_view channel_end =
    "ACom {\n"
    "%ani 0\n"
    "}\n"
    "chnl 0\n"
    "prkd 0\n"
    "}\n"
    "}\n"
    "}\n";

inline constexpr std::string_view shader_end =
    "ampl 0.1\n"
    "hitr 0\n"
    "isEx 1\n"
    "ACom {\n"
    "%ani 0\n"
    "}\n"
    "chnl 0\n"
    "prkd 0\n"
    "}\n"
    "}\n"
    "shdr {\n"
    "disp {\n"
    "WfSt 0\n"
    "smpl 10000\n"
    "smoo 1\n"
    "Enab 1\n"
    "prvw 0\n"
    "subd 0\n"
    "adpt 2\n"
    "ampl 1\n"
    "ofst 0.5\n"
    "angl 0.785398\n"
    "isEx 1\n"
    "ACom {\n"
    "%ani 0\n"
    "}\n"
    "chnl 0\n"
    "prkd 0\n"
    "}\n"
    "}\n"
    "wind {\n"
    "}\n";

// Carrara's user folder for shader presets, relative to the home directory.
// It begins and ends with "/".
struct OutputPathEntry {
  std::string_view platform;
  std::string_view folder;
};
inline constexpr std::array<OutputPathEntry, 3> output_Path = {{
    {"mac", "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
    // Carrara has no Linux build; the same layout keeps presets easy to carry
    // over to a Mac or to Carrara under Wine.
    {"linux", "/Documents/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
    // Relative to the Documents folder, wherever the user has moved it;
    // Windows accepts forward slashes.
    {"windows", "/DAZ 3D/Carrara 8.5/My Presets/My Shaders/"},
}};

// The output_Path entry of the platform this program was built for.
std::string_view current_platform();
// The output_Path folder for `platform`; the "mac" folder when it is unknown.
std::string_view output_folder(std::string_view platform = current_platform());

// Returns `pattern` with its first "{0}" replaced by `value`, byte for byte.
std::string format_fragment(std::string_view pattern, std::string_view value);

// The Ffmt value of an image: the extension after the last "." of the file
// name, upper-cased (ASCII only), with "JPG" written as "JPEG". A name with no
// "." gives the whole name upper-cased, which is what "everything after the
// last dot" would be if the name began with an invisible one.
std::string format_tag(std::string_view file_name);

}  // namespace velmora

#endif  // VELMORA_SHADER_SHADERTEMPLATES_H_

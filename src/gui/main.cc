/*
 * Program entry: runs the shader GUI and returns its result as exit status.
 */
#include "gui/ShaderGUI.h"

int main() { return velmora::gui::run_shader_gui(); }

/*
 * Hands control to run_shader_gui and returns its result as the exit status.
 */
#include "gui/app/shaderGui.h"

int main() { return velmora::gui::run_shader_gui(); }

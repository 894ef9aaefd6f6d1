// Batch-floor files that reach into a feature beside it by another
// spelling: past a floor they may use, and by a path beside the file.
#include "gui/common/../output/generate.h"
#include "../../src/gui/undo/undo.h"

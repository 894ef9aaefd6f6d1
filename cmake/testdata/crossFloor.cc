// A batch-floor file that reaches into a feature beside it: the floor check
// must refuse it (cmake/guiFloor.cmake).
#include "gui/common/widgets.h"
#include "gui/output/generate.h"

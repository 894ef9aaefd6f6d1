// A batch-floor header that includes only its own floor and those below.
#include <string>
#include "gui/batch/batchState.h"
#include "gui/common/loopState.h"
#include "gui/tk/tkWindow.h"

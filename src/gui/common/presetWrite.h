// What Generate and the batch share about a preset written on a worker.
#ifndef VELMORA_GUI_COMMON_PRESETWRITE_H_
#define VELMORA_GUI_COMMON_PRESETWRITE_H_

#include <memory>
#include <string>

#include "gui/tk/tkWindow.h"
#include "platform/outputFile.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {

// Marks `job`, which writes through `pending`, as one the end of the process
// waits for; if that wait gives up, the temporary file left is removed.
// `pending` is held weakly: its owner keeps the job, and the job this.
inline void finish_or_remove_temp(BackgroundJob& job, std::weak_ptr<PendingTempFile> pending) {
  job.must_finish([pending = std::move(pending)] {
    const std::shared_ptr<PendingTempFile> file = pending.lock();
    if (!file) return;
    if (std::string temp = file->get(); !temp.empty()) platform::remove_file(temp);
  });
}

}  // namespace velmora::gui

#endif  // VELMORA_GUI_COMMON_PRESETWRITE_H_

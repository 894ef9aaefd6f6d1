/*
 * Bounded undo and redo stacks of snapshots, where consecutive typing in one field folds into a
 * single undo step.
 */
#include "history/history.h"

#include <algorithm>
#include <utility>

namespace velmora::history {

History::History(std::size_t depth) : depth_(std::max<std::size_t>(depth, 1)) {}

void History::record(const Snapshot& before, const Snapshot& after, Step step) {
  if (before == after) return;
  redo_.clear();
  // Redo is cleared even when the step merges; a merge needs a typing step equal to the open one
  // and an earlier step to merge into.
  if (step != Step::action && step == open_ && !undo_.empty()) return;
  undo_.push_back(before);
  // Past depth_, the oldest snapshot falls off the front.
  if (undo_.size() > depth_) undo_.pop_front();
  open_ = step;
}

void History::end_typing() { open_ = Step::action; }

std::optional<Snapshot> History::undo(const Snapshot& current) {
  open_ = Step::action;
  if (undo_.empty()) return std::nullopt;
  Snapshot back = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(current);
  return back;
}

std::optional<Snapshot> History::redo(const Snapshot& current) {
  open_ = Step::action;
  if (redo_.empty()) return std::nullopt;
  Snapshot forth = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(current);
  if (undo_.size() > depth_) undo_.pop_front();
  return forth;
}

}  // namespace velmora::history

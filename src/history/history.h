// The way back through what the user built: a bounded history of snapshots
// for Undo and Redo. No Tk here; the window takes snapshots and shows them.
//
// A step is stored as the snapshot from before it; the state after it is
// whatever the window holds when Undo is asked for. Typing in one field is
// one step per visit: steps of the same field merge until the visit ends,
// any other step comes, or Undo or Redo is used.
#ifndef VELMORA_HISTORY_HISTORY_H_
#define VELMORA_HISTORY_HISTORY_H_

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace velmora::history {

// What the user built, as far as Undo brings it back.
struct Snapshot {
  std::string folder;                 // the folder field's text
  std::vector<std::string> selected;  // the selected list, in channel order
  std::string shader;                 // the shader name field's text
  bool sort_by_name = false;
  // "Any case": which files the folder's listing holds. Switching it alone
  // is no step, but a step undone brings back the listing it was made in.
  bool any_case = false;
  // The preset of the Done state; "" in Ready. Undo never removes it: it
  // only leaves Done, and Redo enters it again without writing.
  std::string written;
  bool operator==(const Snapshot&) const = default;
};

// How a step came about: typing in a field merges with the typing before it.
enum class Step { action, typing_folder, typing_shader };

inline constexpr std::size_t default_depth = 100;

class History {
 public:
  // Keeps the last `depth` steps (at least 1); older ones are forgotten.
  History() : History(default_depth) {}
  explicit History(std::size_t depth);

  // The state went from `before` to `after` by `step`. Nothing happens when
  // they are equal. Otherwise Redo's steps are forgotten and, unless the
  // step is typing that merges with the open one, `before` is kept.
  void record(const Snapshot& before, const Snapshot& after, Step step);

  // The visit of a field ended: its next typing is a step of its own.
  void end_typing();

  // The state to go back to from `current`, which Redo then returns to;
  // nullopt when there is nothing to undo.
  std::optional<Snapshot> undo(const Snapshot& current);
  // The state Undo left, from `current`; nullopt when nothing was undone
  // since the last step.
  std::optional<Snapshot> redo(const Snapshot& current);

  std::size_t undo_steps() const { return undo_.size(); }
  std::size_t redo_steps() const { return redo_.size(); }

 private:
  std::size_t depth_;
  std::deque<Snapshot> undo_;
  std::vector<Snapshot> redo_;
  Step open_ = Step::action;  // the typing that merges, if any
};

}  // namespace velmora::history

#endif  // VELMORA_HISTORY_HISTORY_H_

/*
 * Tests History's walk back and forth, how typing steps merge, and the depth bound, using
 * snapshots that differ in folder, selection or shader.
 */
#include "history/history.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::history {
namespace {

// Only folder, selection and shader vary; the other fields stay at their defaults, so equality
// turns on these three.
Snapshot with(std::string folder, std::vector<std::string> selected = {}, std::string shader = "") {
  return Snapshot{std::move(folder), std::move(selected), std::move(shader), false, false, ""};
}

TEST(History, UndoAndRedoWalkTheStepsBothWays) {
  History h;
  const Snapshot s0 = with("/F"), s1 = with("/F", {"a.png"}), s2 = with("/F", {"a.png", "b.png"});
  h.record(s0, s1, Step::action);
  h.record(s1, s2, Step::action);
  // Each undo pushes its current state onto redo, so after two undos redo holds s2 then s1 and
  // replays them in that order.
  EXPECT_EQ(h.undo(s2), s1);
  EXPECT_EQ(h.undo(s1), s0);
  EXPECT_EQ(h.undo(s0), std::nullopt);
  EXPECT_EQ(h.redo(s0), s1);
  EXPECT_EQ(h.redo(s1), s2);
  EXPECT_EQ(h.redo(s2), std::nullopt);
  EXPECT_EQ(h.undo(s2), s1);
}

TEST(History, AStepThatChangesNothingIsNoStep) {
  History h;
  h.record(with("/F"), with("/F"), Step::action);
  EXPECT_EQ(h.undo_steps(), 0u);
}

TEST(History, ANewStepForgetsWhatWasUndone) {
  History h;
  const Snapshot s0 = with("/F"), s1 = with("/F", {"a.png"}), other = with("/F", {"b.png"});
  h.record(s0, s1, Step::action);
  ASSERT_EQ(h.undo(s1), s0);
  // Recording from s0 after an undo clears redo, so s1 cannot come back.
  h.record(s0, other, Step::action);
  EXPECT_EQ(h.redo(other), std::nullopt);
  EXPECT_EQ(h.undo(other), s0);
}

TEST(History, TypingInOneVisitIsOneStep) {
  const struct {
    const char* what;
    bool end_visit;
    Step second;
    std::size_t steps;
  } cases[] = {
      {"same field, same visit", false, Step::typing_folder, 1},
      {"same field, next visit", true, Step::typing_folder, 2},
      {"the other field", false, Step::typing_shader, 2},
      {"an action after typing", false, Step::action, 2},
  };
  for (const auto& c : cases) {
    History h;
    const Snapshot s0 = with("/F", {"a.png", "b.png"}), s1 = with("/Fx"), s2 = with("/F");
    // After this step open_ is typing_folder; only a second typing_folder with no end_typing in
    // between merges, which leaves one step.
    h.record(s0, s1, Step::typing_folder);
    if (c.end_visit) h.end_typing();
    h.record(s1, s2, c.second);
    EXPECT_EQ(h.undo_steps(), c.steps) << c.what;
    // Undo goes back to before the first key, whatever the keys did.
    if (c.steps == 1) {
      EXPECT_EQ(h.undo(s2), s0) << c.what;
    }
  }
}

TEST(History, TypingAfterAnUndoIsANewStep) {
  History h;
  const Snapshot s0 = with("/F"), s1 = with("/F", {}, "O"), s2 = with("/F", {}, "Oak");
  h.record(with(""), s0, Step::typing_folder);
  h.record(s0, s1, Step::typing_shader);
  ASSERT_EQ(h.undo(s1), s0);
  // The undo closed the open typing, so this typing_shader step stands alone instead of merging
  // with the step that was undone.
  h.record(s0, s2, Step::typing_shader);
  EXPECT_EQ(h.undo(s2), s0);
  EXPECT_EQ(h.undo(s0), with(""));
}

TEST(History, KeepsTheNewestStepsUpToItsDepth) {
  History h(50);
  // Sixty steps at depth 50 drop the first ten, so undo reaches folder 10 and then stops, leaving
  // 50 snapshots on redo.
  for (int i = 0; i < 60; ++i)
    h.record(with(std::to_string(i)), with(std::to_string(i + 1)), Step::action);
  EXPECT_EQ(h.undo_steps(), 50u);
  Snapshot now = with("60");
  for (int i = 59; i >= 10; --i) {
    std::optional<Snapshot> back = h.undo(now);
    ASSERT_TRUE(back) << i;
    EXPECT_EQ(back->folder, std::to_string(i));
    now = *back;
  }
  EXPECT_EQ(h.undo(now), std::nullopt);
  EXPECT_EQ(h.redo_steps(), 50u);
}

TEST(History, TheDefaultDepthHoldsFiftySteps) {
  History h;
  // The default depth is 100, so none of these 50 steps is dropped.
  for (int i = 0; i < 50; ++i)
    h.record(with(std::to_string(i)), with(std::to_string(i + 1)), Step::action);
  EXPECT_EQ(h.undo_steps(), 50u);
}

}  // namespace
}  // namespace velmora::history

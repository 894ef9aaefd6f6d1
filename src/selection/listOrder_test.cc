/*
 * Checks the list-order functions against tables of inputs and expected results, printing the
 * chosen indices and direction, or the two names, of any case that fails; each comparison is tried
 * in both argument orders, so swapping the names must flip the sign.
 */
#include "selection/listOrder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Names = std::vector<std::string>;
using Indices = std::vector<std::size_t>;

TEST(MoveChosen, MovesSinglesAndBlocksAndStopsAtTheEdges) {
  const struct {
    Names before;
    Indices chosen;
    int delta;
    Names after;
    Indices now;
  } cases[] = {
      {{"a", "b", "c", "d"}, {2}, -1, {"a", "c", "b", "d"}, {1}},
      {{"a", "b", "c", "d"}, {1}, +1, {"a", "c", "b", "d"}, {2}},
      {{"a", "b", "c", "d"}, {1, 2}, -1, {"b", "c", "a", "d"}, {0, 1}},  // a block
      {{"a", "b", "c", "d"}, {1, 2}, +1, {"a", "d", "b", "c"}, {2, 3}},
      {{"a", "b", "c", "d"}, {0}, -1, {"a", "b", "c", "d"}, {0}},  // at the edge
      {{"a", "b", "c", "d"}, {3}, +1, {"a", "b", "c", "d"}, {3}},
      {{"a", "b", "c", "d"}, {0, 1}, -1, {"a", "b", "c", "d"}, {0, 1}},
      {{"a", "b", "c", "d"}, {0, 2, 3}, -1, {"a", "c", "d", "b"}, {0, 1, 2}},  // the rest moves
      {{"a", "b", "c", "d"}, {0, 1, 3}, +1, {"c", "a", "b", "d"}, {1, 2, 3}},
      {{"a", "b", "c", "d"}, {0, 3}, +1, {"b", "a", "c", "d"}, {1, 3}},
      {{"a", "b", "a"}, {2}, -1, {"a", "a", "b"}, {1}},  // the lower "a", not the first
      {{"a", "b", "a"}, {0}, +1, {"b", "a", "a"}, {1}},
      {{"a", "b"}, {}, -1, {"a", "b"}, {}},
      {{"a", "b"}, {7}, -1, {"a", "b"}, {}},
      {{}, {0}, +1, {}, {}},
  };
  // For {0, 2, 3} moved up, the pass starts at index 0, which is at the edge and stays. Then 2
  // swaps past "b" to 1, and 3 follows it to 2, giving "a c d b" with indices 0, 1, 2.
  for (const auto& c : cases) {
    Names list = c.before;
    Indices now = move_chosen(list, c.chosen, c.delta);
    EXPECT_EQ(list, c.after) << ::testing::PrintToString(c.chosen) << " by " << c.delta;
    EXPECT_EQ(now, c.now) << ::testing::PrintToString(c.chosen) << " by " << c.delta;
  }
}

TEST(MoveChosen, PressedAgainKeepsMoving) {
  Names list = {"a", "b", "c", "d", "e"};
  Indices chosen = {3, 4};
  // The block reaches the top after three presses; the last two find index 0 at the edge and
  // change nothing.
  for (int i = 0; i < 5; ++i) chosen = move_chosen(list, chosen, -1);
  EXPECT_EQ(list, (Names{"d", "e", "a", "b", "c"}));
  EXPECT_EQ(chosen, (Indices{0, 1}));
}

TEST(MoveEntry, TakesTheTargetsPlace) {
  const struct {
    std::size_t from, to;
    Names after;
  } cases[] = {
      {0, 3, {"b", "c", "d", "a"}}, {3, 0, {"d", "a", "b", "c"}}, {1, 2, {"a", "c", "b", "d"}},
      {2, 1, {"a", "c", "b", "d"}}, {2, 2, {"a", "b", "c", "d"}}, {0, 9, {"a", "b", "c", "d"}},
  };
  // Equal indices, and an index past the end such as 9 in a list of four, leave the list as it
  // was.
  for (const auto& c : cases) {
    Names list = {"a", "b", "c", "d"};
    move_entry(list, c.from, c.to);
    EXPECT_EQ(list, c.after) << c.from << " to " << c.to;
  }
}

TEST(NaturalOrder, DigitsByValueCaseIgnoredTiesKept) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"a2.png", "a10.png", -1}, {"a10.png", "B2.png", -1}, {"B2.png", "b10.png", -1},
      {"a.png", "A.png", 0},     {"a01.png", "a1.png", 0},  {"a1b2", "a1b10", -1},
      {"x9", "x10", -1},         {"x", "x1", -1},           {"tex_2", "tex-2", 1},
      {"", "a", -1},             {"a", "", 1},              {"\xc3\xa9", "z", 1},
      {"99999999999999999999", "100000000000000000000", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(natural_compare(c.a, c.b), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(natural_compare(c.b, c.a), -c.sign) << c.b << " vs " << c.a;
  }

  // "A.png" and "a.png" compare equal, as do "a2.png" and "a02.png", so the stable sort keeps each
  // pair in its order in this list. "a.png" precedes "a2.png" because '.' is a smaller byte than
  // '2'.
  const Names folder = {"b10.png", "A.png", "a10.png", "B2.png", "a2.png", "a.png", "a02.png"};
  Indices order = natural_order(folder);
  Names sorted;
  for (std::size_t i : order) sorted.push_back(folder[i]);
  EXPECT_EQ(sorted,
            (Names{"A.png", "a.png", "a2.png", "a02.png", "a10.png", "B2.png", "b10.png"}));
}

}  // namespace
}  // namespace velmora

// The events by name: whatever the window can raise has a handler, and a key
// that none knows is said once and ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "gui/common/events.h"
#include "gui/common/keymap.h"
#include "gui/app/guiTestFixture.h"

namespace velmora::gui {
namespace {

// The key a binding or -command script raises, or "" when it raises none.
std::string raised_key(const Obj& script) {
  const std::vector<Obj> words = script.items();
  if (words.size() < 2) return "";
  const std::string command = words[0].str();
  if (command == "::velmora::event" || command == "::velmora::final_event" ||
      command == "::velmora::double_click") {
    return words[1].str();
  }
  return "";
}

TEST_F(Gui, EveryEventTheWindowBindsHasAHandler) {
  // Every toplevel the program makes, each a child of ".": the batch
  // window (opened for a listed image), Help and About.
  set_folder(folder_with({"a_Color.jpg"}));
  ASSERT_TRUE(pump_until([&] { return shown(key_available).size() == 1; }));
  select(key_available, {0});
  invoke(key_add);
  invoke(key_batch);
  ASSERT_TRUE(pump_until([&] { return w().call({"winfo", "exists", ".batch"}).str() == "1"; }));
  invoke(key_help);
  invoke(key_about);
  pump();
  std::vector<std::string> toplevels;
  std::vector<std::string> keys;
  std::function<void(const std::string&)> walk = [&](const std::string& path) {
    for (const Obj& sequence : w().call({"bind", path}).items()) {
      keys.push_back(raised_key(w().call({"bind", path, sequence})));
    }
    const std::string cls = w().call({"winfo", "class", path}).str();
    if (w().call({"winfo", "toplevel", path}).str() == path) toplevels.push_back(path);
    if (cls == "Button" || cls == "Checkbutton" || cls == "Radiobutton" || cls == "TButton" ||
        cls == "TCheckbutton" || cls == "TRadiobutton") {
      keys.push_back(raised_key(w().call({path, "cget", "-command"})));
    }
    if (cls == "Menu") {
      const long last = w().call({path, "index", "end"}).as_integer().value_or(-1);
      for (long i = 0; i <= last; ++i) {
        if (w().call({path, "type", Obj::integer(i)}).str() == "command") {
          keys.push_back(raised_key(w().call({path, "entrycget", Obj::integer(i), "-command"})));
        }
      }
    }
    for (const Obj& child : w().call({"winfo", "children", path}).items()) walk(child.str());
  };
  walk(".");
  for (const Obj& sequence : w().call({"bind", "all"}).items()) {
    keys.push_back(raised_key(w().call({"bind", "all", sequence})));
  }
  // The keymap is the bindings: each of its keys is bound as it says, on
  // the scope it names, and no other code binds a key on those widgets.
  std::map<std::string, std::size_t> per_tag;
  for (const BoundKey& key : bound_keys(w(), main_window_scopes | batch_window_scopes)) {
    EXPECT_EQ(w().call({"bind", key.tag, key.sequence}).str(), key.script.str())
        << key.tag << " " << key.sequence;
    keys.push_back(raised_key(key.script));
    ++per_tag[key.tag];
  }
  for (const auto& [tag, count] : per_tag) {
    if (tag == "all" || tag == "Button") continue;  // Tk's own keys are bound there too
    std::size_t bound = 0;
    for (const Obj& sequence : w().call({"bind", tag}).items()) {
      if (sequence.str().find("Key") != std::string::npos) ++bound;
    }
    EXPECT_EQ(bound, count) << tag << " binds a key outside the keymap";
  }
  EXPECT_EQ(per_tag.size(), 9u);  // every scope, both windows'
  EXPECT_GE(toplevels.size(), 4u);  // the main window, the batch window, Help, About
  EXPECT_NE(std::find(toplevels.begin(), toplevels.end(), ".batch"), toplevels.end());
  std::erase(keys, "");
  // Buttons, the lists' double-clicks, Return and Delete, the Alt keys, Quit.
  EXPECT_GE(keys.size(), 15u);
  for (const std::string& key : keys) EXPECT_TRUE(event_id(key).has_value()) << key;
}

TEST_F(Gui, AnUnknownEventIsSaidOnceAndIgnored) {
  set_shader("Kept");
  ::testing::internal::CaptureStderr();
  w().raise("-NO-SUCH-EVENT-");
  w().raise("-NO-SUCH-EVENT-", 3);
  EXPECT_TRUE(pump());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "velmora: unknown event \"-NO-SUCH-EVENT-\" ignored\n");
  EXPECT_TRUE(w().is_open());
  EXPECT_EQ(w().get_var(shader_var), "Kept");
  EXPECT_EQ(state_.unknownEvents, std::set<std::string>{"-NO-SUCH-EVENT-"});
  state_.unknownEvents.clear();  // the fixture fails a test that raised one
}

TEST(WindowEvents, EachEventGetsWhatItWasRaisedWithInItsOwnFields) {
  struct Case {
    std::string_view key;
    int arg, arg2;
    EventId id;
    int entry, list, generation, request, from, to;
  };
  const Case cases[] = {
      {key_available_double, 4, -1, EventId::available_double, 4, -1, -1, -1, -1, -1},
      {key_recent_pick, 2, -1, EventId::recent_pick, 2, -1, -1, -1, -1, -1},
      {key_preview, 1, 7, EventId::preview, 7, 1, -1, -1, -1, -1},
      {key_typed, 1, -1, EventId::typed, -1, 1, -1, -1, -1, -1},
      {key_listed, 12, -1, EventId::listed, -1, -1, 12, -1, -1, -1},
      {key_fill, 3, -1, EventId::fill, -1, -1, 3, -1, -1, -1},
      {key_previewed, 9, -1, EventId::previewed, -1, -1, -1, 9, -1, -1},
      {key_selected_drag, 0, 5, EventId::selected_drag, -1, -1, -1, -1, 0, 5},
      {key_generate, 8, 8, EventId::generate, -1, -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    Event raised{std::string(c.key), "/f", "Oak", c.arg, c.arg2};
    std::optional<WindowEvent> event = window_event(raised);
    ASSERT_TRUE(event.has_value()) << c.key;
    EXPECT_EQ(event->id, c.id) << c.key;
    EXPECT_EQ(event->folder, "/f");
    EXPECT_EQ(event->shader, "Oak");
    EXPECT_EQ(event->entry, c.entry) << c.key;
    EXPECT_EQ(event->list, c.list) << c.key;
    EXPECT_EQ(event->generation, c.generation) << c.key;
    EXPECT_EQ(event->request, c.request) << c.key;
    EXPECT_EQ(event->from, c.from) << c.key;
    EXPECT_EQ(event->to, c.to) << c.key;
  }
  EXPECT_FALSE(window_event(Event{"-GO", "", "", -1, -1}).has_value());
}

}  // namespace
}  // namespace velmora::gui

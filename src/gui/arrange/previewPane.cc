#include "gui/arrange/previewPane.h"

#include <algorithm>
#include <list>
#include <string>
#include <map>
#include <optional>

#include "gui/common/listBoxes.h"
#include "gui/common/screenFit.h"
#include "gui/common/widgets.h"
#include "platform/readFile.h"
#include "preview/boxScaler.h"
#include "preview/thumbnail.h"
#include "shader/shaderWriter.h"

namespace velmora::gui {
namespace {

constexpr const char* photo = "::velmora::preview";

using platform::FileIdentity;

}  // namespace

// What the preview holds between events. At most one decode runs; a newer
// request interrupts it and waits behind it, replacing any older waiting
// one, so a burst of clicks costs two decodes, not one each.
struct Preview {
  int request = 0;  // counts requests; a result answers one of them
  std::optional<FileIdentity> newest;  // the file of the newest request, if it has one
  struct Decoding {
    int request;
    std::shared_ptr<BackgroundJob> job;
    std::shared_ptr<preview::Thumbnail> result;
  };
  std::optional<Decoding> running;
  struct Waiting {
    int request;
    std::string path;
  };
  std::optional<Waiting> waiting;
  // newest first
  std::list<std::pair<FileIdentity, std::shared_ptr<const preview::Thumbnail>>> cache;
  std::map<FileIdentity, decltype(cache)::iterator> index;
};

namespace {

Preview& preview_of(LoopState& state) {
  if (!state.preview) state.preview = std::make_shared<Preview>();
  return *state.preview;
}

// The thumbnail shrunk to the area, which is smaller on a small screen.
void put_thumbnail(TkWindow& window, const preview::Thumbnail& t) {
  const std::string& area = window.path(key_preview_area);
  const long side = window.call({"winfo", "reqwidth", area}).as_integer().value_or(t.width);
  const double shrink = std::min(1.0, double(side) / std::max({t.width, t.height, 1}));
  if (shrink >= 1.0 || t.rgb.size() != std::size_t(t.width) * t.height * 3) {
    window.put_photo(photo, t.width, t.height, t.rgb);
    return;
  }
  const int width = std::max(1, int(t.width * shrink));
  const int height = std::max(1, int(t.height * shrink));
  preview::BoxScaler scaler(t.width, t.height, width, height);
  for (int y = 0; y < t.height; ++y) {
    scaler.add_row(t.rgb.data() + std::size_t(y) * t.width * 3, 3);
  }
  window.put_photo(photo, width, height, scaler.finish());
}

void show(TkWindow& window, const preview::Thumbnail& t) {
  put_thumbnail(window, t);
  window.call({window.path(key_preview_caption), "configure", "-text",
               unbreakable_numbers(preview::caption(t))});
}

void show_text(TkWindow& window, std::string_view text) {
  window.put_photo(photo, 0, 0, {});
  set_text(window, window.path(key_preview_caption), unbreakable_numbers(text));
}

void remember(Preview& p, const FileIdentity& key, std::shared_ptr<const preview::Thumbnail> t) {
  if (auto it = p.index.find(key); it != p.index.end()) p.cache.erase(it->second);
  p.cache.emplace_front(key, std::move(t));
  p.index[key] = p.cache.begin();
  while (p.cache.size() > preview_cache_size) {
    p.index.erase(p.cache.back().first);
    p.cache.pop_back();
  }
}

void start_decode(TkWindow& window, Preview& p, int request, const std::string& path) {
  auto result = std::make_shared<preview::Thumbnail>();
  auto job = window.run_in_background(
      [result, path](const std::atomic<bool>& stop) {
        try {
          *result = preview::thumbnail_of_file(path, &stop);
        } catch (...) {
          *result = preview::Thumbnail{};
          result->error = "Cannot preview this file";
        }
      },
      key_previewed, request);
  p.running = Preview::Decoding{request, std::move(job), std::move(result)};
}

// Asks the running decode, if any, to stop; its end still comes as an
// event, which starts whatever waits.
void supersede(Preview& p) {
  if (p.running) p.running->job->interrupt();
  p.waiting.reset();
}

}  // namespace

std::string unbreakable_numbers(std::string_view text) {
  constexpr std::string_view times = "\u00d7", no_break = "\u00a0";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view before = text.substr(0, i);
    if (text[i] == ' ' && !before.empty() &&
        ((before.back() >= '0' && before.back() <= '9') || before.ends_with(times))) {
      out += no_break;
    } else {
      out += text[i];
    }
  }
  return out;
}

void build_preview(TkWindow& window, const std::string& parent) {
  const std::string area = parent + ".preview";
  window.call({"image", "create", "photo", photo});
  window.call({"frame", area, "-background", dark_blue_3.background});
  size_in_points(window, area, preview_points);
  window.call({"pack", "propagate", area, "0"});
  window.add_element(key_preview_area, area);
  window.add_element(key_preview_image, area + ".image");
  window.call({"label", area + ".image", "-image", photo, "-borderwidth", "0", "-background",
               dark_blue_3.background});
  window.call({"place", area + ".image", "-relx", "0.5", "-rely", "0.5", "-anchor", "center"});
  // The caption's box keeps one size whatever it says, so that neither a
  // longer caption nor a wider one moves the lists beside it.
  const std::string box = parent + ".captionbox";
  window.call({"frame", box, "-background", dark_blue_3.background});
  size_in_points(window, box, preview_points, caption_points);
  window.call({"pack", "propagate", box, "0"});
  window.add_element(key_preview_caption, parent + ".caption");
  window.call({"label", parent + ".caption", "-text", preview_hint, "-font", output_font,
               "-wraplength", std::to_string(preview_points - 4) + "p", "-justify", "center",
               "-padx", "0", "-borderwidth", "0"});
  window.call({"pack", area, "-side", "top", "-pady", "4"});
  window.call({"pack", box, "-side", "top"});
  window.call({"pack", parent + ".caption", "-in", box, "-side", "top", "-fill", "x"});

  // The lists' own bindings ask for previews (listBoxes.h).
}

void on_preview(TkWindow& window, LoopState& state, int list, int entry) {
  if (entry < 0) return;
  const std::size_t i = static_cast<std::size_t>(entry);
  std::string name;
  if (list == 0 && i < state.shownCount) {
    name = state.inboxFiles[file_index(state, i)];
  } else if (list == 1 && i < state.selected.size()) {
    name = state.selected[i];
  } else {
    return;
  }
  Preview& p = preview_of(state);
  const std::string path = image_path(state.listedFolder, name);
  FileIdentity key;
  const bool found = platform::identity_of(path, key);
  // The same file as the newest request, unchanged: it is shown or coming.
  if (found && p.newest == key) return;
  supersede(p);
  const int request = ++p.request;
  p.newest.reset();
  if (!found) {
    show_text(window, "The file is gone");
    return;
  }
  p.newest = key;
  if (auto it = p.index.find(key); it != p.index.end()) {
    auto thumbnail = it->second->second;
    remember(p, key, thumbnail);
    show(window, *thumbnail);
    return;
  }
  show_text(window, preview_loading);
  if (p.running) {
    p.waiting = Preview::Waiting{request, path};
  } else {
    start_decode(window, p, request, path);
  }
}

void on_previewed(TkWindow& window, LoopState& state, int request) {
  Preview& p = preview_of(state);
  if (!p.running || p.running->request != request ||
      !p.running->job->wait_for(std::chrono::milliseconds(0))) {
    return;
  }
  std::shared_ptr<const preview::Thumbnail> thumbnail = p.running->result;
  p.running.reset();
  if (p.waiting) {
    start_decode(window, p, p.waiting->request, p.waiting->path);
    p.waiting.reset();
  }
  // A picture is kept, keyed by the file the worker read, which may be
  // newer than the one asked for; an error or a blank is never kept.
  const bool picture = thumbnail->ok() && !thumbnail->rgb.empty();
  if (picture) remember(p, thumbnail->file, thumbnail);
  if (request != p.request || thumbnail->cancelled) return;
  if (!picture && thumbnail->error.empty()) {
    show_text(window, "Cannot preview this file");
    return;
  }
  show(window, *thumbnail);
}

void clear_preview(TkWindow& window, LoopState& state) {
  Preview& p = preview_of(state);
  supersede(p);
  ++p.request;
  p.newest.reset();
  show_text(window, preview_hint);
}

}  // namespace velmora::gui

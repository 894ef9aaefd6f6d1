// Background jobs: work on threads of their own whose ends come back to the
// loop's thread through Tcl's thread event queue.
#include <algorithm>
#include <thread>

#include "gui/tk/tkWindow.h"

namespace velmora::gui {
namespace {

// What a worker thread queues for the window's thread when its work ends.
// Tcl frees the event itself; the job reference is ours to drop.
struct JobEvent {
  Tcl_Event header;
  TkWindow* window;
  std::shared_ptr<BackgroundJob>* job;
};

}  // namespace

bool BackgroundJob::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (timeout == std::chrono::milliseconds::max()) {
    ended_.wait(lock, [this] { return finished_; });
    return true;
  }
  return ended_.wait_for(lock, timeout, [this] { return finished_; });
}

bool BackgroundJob::finished() {
  std::lock_guard lock(mutex_);
  return finished_;
}

void BackgroundJob::mark_finished() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  ended_.notify_all();
}

std::shared_ptr<BackgroundJob> TkWindow::run_in_background(Work work, std::string_view key,
                                                           int index, AtQuit at_quit) {
  // Threads whose work has ended are joined here, so that they never pile up.
  std::erase_if(workers_, [](Worker& w) {
    if (!w.job->finished()) return false;
    w.thread.join();
    return true;
  });
  auto job = std::make_shared<BackgroundJob>();
  job->key_ = key;
  job->index_ = index;
  std::thread thread([this, job, work = std::move(work), loop = loop_thread_]() noexcept {
    try {
      work(job->stop_);
    } catch (...) {
    }
    job->mark_finished();
    if (!job->cancelled()) queue_end(loop, this, job);
    // Frees what Tcl keeps for this thread (its allocator cache).
    Tcl_FinalizeThread();
  });
  workers_.push_back(Worker{job, std::move(thread), at_quit});
  return job;
}

bool TkWindow::stop_background(std::chrono::milliseconds grace,
                               std::chrono::milliseconds finish_grace) {
  using std::chrono::milliseconds;
  const auto start = std::chrono::steady_clock::now();
  for (Worker& w : workers_) {
    if (w.at_quit == AtQuit::finish) {
      w.job->forget();
    } else {
      w.job->cancel();
    }
  }
  bool all_ended = true;
  for (Worker& w : workers_) {
    const bool finish = w.at_quit == AtQuit::finish || w.job->must_finish_;
    const milliseconds limit = finish ? finish_grace : grace;
    milliseconds left = limit;
    if (limit != milliseconds::max()) {
      left = std::max(milliseconds(0), limit - std::chrono::duration_cast<milliseconds>(
                                                   std::chrono::steady_clock::now() - start));
    }
    if (w.job->wait_for(left)) continue;
    all_ended = false;
    if (!w.job->give_up_) continue;
    // The clean-up may meet the same dead disk; it is not waited for long.
    auto undone = std::make_shared<BackgroundJob>();
    std::thread([give_up = w.job->give_up_, undone]() noexcept {
      try {
        give_up();
      } catch (...) {
      }
      undone->mark_finished();
    }).detach();
    undone->wait_for(std::chrono::seconds(1));
  }
  if (!all_ended) return false;
  for (Worker& w : workers_) w.thread.join();
  workers_.clear();
  return true;
}

std::function<void()> TkWindow::raiser(std::string_view key) {
  return [liveness = liveness_, key = std::string(key), loop = loop_thread_] {
    std::lock_guard lock(liveness->mutex);
    if (liveness->window == nullptr) return;
    auto job = std::make_shared<BackgroundJob>();
    job->key_ = key;
    queue_end(loop, liveness->window, job);
  };
}

void TkWindow::queue_end(Tcl_ThreadId loop, TkWindow* window,
                         const std::shared_ptr<BackgroundJob>& job) {
  auto* event = static_cast<JobEvent*>(static_cast<void*>(Tcl_Alloc(sizeof(JobEvent))));
  event->header.proc = job_ended;
  event->header.nextPtr = nullptr;
  event->window = window;
  event->job = new std::shared_ptr<BackgroundJob>(job);
  Tcl_ThreadQueueEvent(loop, &event->header, TCL_QUEUE_TAIL);
  Tcl_ThreadAlert(loop);
}

int TkWindow::job_ended(Tcl_Event* event, int) {
  auto* ended = reinterpret_cast<JobEvent*>(event);
  std::shared_ptr<BackgroundJob>* job = ended->job;
  if (!(*job)->cancelled()) {
    try {
      ended->window->raise((*job)->key_, (*job)->index_);
    } catch (...) {
    }
  }
  delete job;
  return 1;
}

int TkWindow::is_job_event_of(Tcl_Event* event, void* window) {
  if (event->proc != job_ended) return 0;
  auto* ended = reinterpret_cast<JobEvent*>(event);
  if (ended->window != window) return 0;
  delete ended->job;
  return 1;
}

}  // namespace velmora::gui

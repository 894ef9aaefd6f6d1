// The batch window's events, dispatched by the batch window itself.
#include "gui/batch/batchWindow.h"

#include <stdexcept>

namespace velmora::gui {

// Routes each batch EventId to its handler and passes on the generation or the entry the event
// carries. Check All and Check None share one handler, which is told true or false. Every case
// returns false except batch_choose_output, whose handler's result is returned as it is. An id
// with no case here throws std::logic_error, as the existing comment at the default says.
bool dispatch_batch_event(TkWindow& window, LoopState& state, const WindowEvent& event) {
  switch (event.id) {
    case EventId::batch_scope:
      on_batch_scope(window, state);
      break;
    case EventId::batch_read:
      on_batch_read(window, state, event.generation);
      break;
    case EventId::batch_tick:
      on_batch_tick(window, state, event.generation);
      break;
    case EventId::batch_toggle:
      on_batch_toggle(window, state, event.entry);
      break;
    case EventId::batch_pick:
      on_batch_pick(window, state);
      break;
    case EventId::batch_rename:
      on_batch_rename(window, state);
      break;
    case EventId::batch_edit_done:
      on_batch_edit_done(window, state);
      break;
    case EventId::batch_check_all:
      on_batch_check_all(window, state, true);
      break;
    case EventId::batch_check_none:
      on_batch_check_all(window, state, false);
      break;
    case EventId::batch_generate:
      on_batch_generate(window, state);
      break;
    case EventId::batch_written:
      on_batch_written(window, state, event.generation);
      break;
    case EventId::batch_cancel:
      on_batch_cancel(window, state);
      break;
    case EventId::batch_close:
      on_batch_close(window, state);
      break;
    case EventId::batch_show:
      on_batch_show(window, state);
      break;
    case EventId::batch_create_output:
      on_batch_create_output(window, state);
      break;
    case EventId::batch_choose_output:
      // The only case that returns its handler's value instead of breaking out to the final false.
      return on_batch_choose_output(window, state);
    case EventId::batch_incomplete:
      on_batch_incomplete(window, state);
      break;
    case EventId::batch_more:
      on_batch_more(window, state, event.generation);
      break;
    default:
      // The hub hands only the batch window's events here.
      throw std::logic_error("no handler for a batch window's event");
  }
  return false;
}

}  // namespace velmora::gui

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Event.h"

namespace rt {

// Listeners are identified by a name, so registering the same handler twice for one event type
// is a no-op, as it is for function identity on the platforms this game was designed for.
class EventDispatcher {
 public:
  using Handler = std::function<void(Event&)>;

  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher() = default;

  // Higher priority runs first; equal priorities run in registration order.
  void addEventListener(std::string_view type, std::string_view id, Handler handler, int priority = 0);
  bool removeEventListener(std::string_view type, std::string_view id);
  void removeAllEventListeners();
  bool hasEventListener(std::string_view type) const;
  bool hasEventListener(std::string_view type, std::string_view id) const;

  // Sends `event` to this object's listeners (and, for display objects, bubbles it to the
  // ancestors). Returns false when a listener prevented the default.
  virtual bool dispatchEvent(Event& event);

 protected:
  // Runs this object's listeners for the event's type as the current target. The listener list is
  // copied first: listeners added or removed meanwhile take effect from the next dispatch.
  void notifyListeners(Event& event);
  static void setTarget(Event& event, EventDispatcher* target) { event.target_ = target; }

 private:
  struct Listener {
    std::string type;
    std::string id;
    int priority;
    std::shared_ptr<Handler> handler;
  };
  std::vector<Listener> listeners_;
};

}  // namespace rt

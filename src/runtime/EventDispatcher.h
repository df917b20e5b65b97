#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Event.h"

namespace rt {

class EventDispatcher;
class ListenerHandle;

// Owns one listener: when the subscription goes (or is reset) the listener is removed. Outliving
// the dispatcher, or the listener's removal by its id, is harmless: there is nothing to remove.
class Subscription {
 public:
  Subscription() = default;
  Subscription(ListenerHandle&& handle);  // NOLINT: taking a handle is what scopes the listener
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  // Removes the listener now; afterwards the subscription holds none.
  void reset();
  // Whether the listener is still registered.
  bool active() const;

 private:
  std::weak_ptr<void> dispatcherAlive_;
  EventDispatcher* dispatcher_ = nullptr;
  std::weak_ptr<void> handler_;
};

// What addEventListener returns. Dropped, it leaves the listener registered until it is removed
// by its id; kept as a Subscription, the listener goes with the subscription. A listener that
// was already registered under that id yields an empty handle: it is not the caller's to scope.
class ListenerHandle {
 public:
  ListenerHandle(const ListenerHandle&) = delete;
  ListenerHandle& operator=(const ListenerHandle&) = delete;

 private:
  friend class EventDispatcher;
  friend class Subscription;
  ListenerHandle() = default;
  ListenerHandle(EventDispatcher* dispatcher, std::weak_ptr<void> handler)
      : dispatcher_(dispatcher), handler_(std::move(handler)) {}

  EventDispatcher* dispatcher_ = nullptr;
  std::weak_ptr<void> handler_;
};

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
  ListenerHandle addEventListener(std::string_view type, std::string_view id, Handler handler, int priority = 0);
  // A listener that only its subscription removes. `name` labels its trace lines and nothing
  // else: it is no id, so several may share it, and the by-id calls below never see it.
  [[nodiscard]] Subscription listen(std::string_view type, std::string_view name, Handler handler, int priority = 0);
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
  friend class Subscription;
  // Removes the listener whose handler this is, if it is still registered.
  void removeListener(const void* handler);
  std::weak_ptr<void> aliveToken();

  struct Listener {
    std::string type;
    std::string id;
    int priority;
    std::shared_ptr<Handler> handler;
    bool byId = true;  // false: held by its subscription alone (listen)
  };
  void insert(Listener listener);
  std::vector<Listener> listeners_;
  // Made when a listener is first scoped; subscriptions see through it whether we are gone.
  std::shared_ptr<char> alive_;
};

}  // namespace rt

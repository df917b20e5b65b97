/*
 * Keeps listeners in one list sorted by priority and runs those whose type matches an event. The
 * list owns each handler through a shared_ptr, while handles and subscriptions hold weak pointers
 * and use the handler's address to find its entry. Nothing is locked, so a dispatcher and its
 * subscriptions belong to one thread.
 */
#include "runtime/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "runtime/DisplayObject.h"
#include "runtime/Trace.h"

namespace rt {

DisplayObject* Event::targetObject() const { return dynamic_cast<DisplayObject*>(target_); }

std::string_view keyName(Key key) {
  switch (key) {
    case Key::Back: return "back";
    case Key::Menu: return "menu";
    case Key::Search: return "search";
    case Key::Other: return "other";
  }
  return "other";
}

Subscription::Subscription(ListenerHandle&& handle)
    : dispatcher_(handle.dispatcher_), handler_(std::move(handle.handler_)) {
  // The token is requested only when a handle is kept. An empty handle has no dispatcher and gives
  // an inactive subscription.
  if (dispatcher_) dispatcherAlive_ = dispatcher_->aliveToken();
  handle.dispatcher_ = nullptr;
}

Subscription::Subscription(Subscription&& other) noexcept
    : dispatcherAlive_(std::move(other.dispatcherAlive_)),
      dispatcher_(std::exchange(other.dispatcher_, nullptr)),
      handler_(std::move(other.handler_)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // Drops the listener held so far before taking the other's; without the self-check, a
    // self-move would lose its own listener.
    reset();
    dispatcherAlive_ = std::move(other.dispatcherAlive_);
    dispatcher_ = std::exchange(other.dispatcher_, nullptr);
    handler_ = std::move(other.handler_);
  }
  return *this;
}

void Subscription::reset() {
  EventDispatcher* dispatcher = std::exchange(dispatcher_, nullptr);
  // This lock keeps the handler alive until the function returns, so its captures are not
  // destroyed in the middle of the list's erase.
  auto handler = handler_.lock();
  handler_.reset();
  // The token must be checked before the raw pointer is used, since the dispatcher may be gone.
  if (dispatcher && handler && !dispatcherAlive_.expired()) dispatcher->removeListener(handler.get());
  dispatcherAlive_.reset();
}

bool Subscription::active() const { return dispatcher_ && !dispatcherAlive_.expired() && !handler_.expired(); }

ListenerHandle EventDispatcher::addEventListener(std::string_view type, std::string_view id, Handler handler,
                                                 int priority) {
  // The first registration wins: a repeated type and id discards the new handler and its priority.
  if (hasEventListener(type, id)) return {};
  auto shared = std::make_shared<Handler>(std::move(handler));
  insert(Listener{std::string(type), std::string(id), priority, shared});
  return ListenerHandle(this, shared);
}

Subscription EventDispatcher::listen(std::string_view type, std::string_view name, Handler handler, int priority) {
  auto shared = std::make_shared<Handler>(std::move(handler));
  // The final false hides the entry from by-id calls, so no duplicate check is needed.
  insert(Listener{std::string(type), std::string(name), priority, shared, false});
  return ListenerHandle(this, shared);
}

void EventDispatcher::insert(Listener listener) {
  // Keep the list sorted by descending priority, stable for equal priorities.
  auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                          [&](const Listener& l) { return l.priority < listener.priority; });
  // Into priorities 5, 0, 0 a new 3 goes before the first 0, and a new 0 goes last.
  listeners_.insert(pos, std::move(listener));
}

void EventDispatcher::removeListener(const void* handler) {
  // The address is unique because each registration allocates its own handler.
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const Listener& l) { return l.handler.get() == handler; });
  if (it != listeners_.end()) listeners_.erase(it);
}

std::weak_ptr<void> EventDispatcher::aliveToken() {
  // Only its expiry matters: the dispatcher holds the sole strong reference, so the token ends
  // with it.
  if (!alive_) alive_ = std::make_shared<char>();
  return alive_;
}

bool EventDispatcher::removeEventListener(std::string_view type, std::string_view id) {
  auto it = std::find_if(listeners_.begin(), listeners_.end(),
                         [&](const Listener& l) { return l.byId && l.type == type && l.id == id; });
  if (it == listeners_.end()) return false;
  listeners_.erase(it);
  return true;
}

// Takes subscribed listeners too; their subscriptions then find the handler expired and have
// nothing to remove.
void EventDispatcher::removeAllEventListeners() { listeners_.clear(); }

bool EventDispatcher::hasEventListener(std::string_view type) const {
  // Counts listeners made by listen() as well, unlike the overload with an id.
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

bool EventDispatcher::hasEventListener(std::string_view type, std::string_view id) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Listener& l) { return l.byId && l.type == type && l.id == id; });
}

bool EventDispatcher::dispatchEvent(Event& event) {
  // A plain dispatcher has no ancestors, so a bubbling event stops here as well.
  event.target_ = this;
  notifyListeners(event);
  return !event.isDefaultPrevented();
}

void EventDispatcher::notifyListeners(Event& event) {
  // The copied id and shared handler stay valid even when a handler removes its own listener while
  // running.
  std::vector<std::pair<std::string, std::shared_ptr<Handler>>> snapshot;
  for (const auto& l : listeners_)
    if (l.type == event.type()) snapshot.emplace_back(l.id, l.handler);
  if (snapshot.empty()) return;
  event.currentTarget_ = this;
  for (auto& entry : snapshot) {
    Handler& handler = *entry.second;  // not a structured binding: some compilers cannot capture those
    guarded(entry.first + " (" + event.type() + ")", [&] { handler(event); });
    // stopPropagation alone does not end this loop; only the immediate form does.
    if (event.immediatePropagationStopped()) break;
  }
}

}  // namespace rt

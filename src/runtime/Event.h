/*
 * Carries one occurrence to its listeners and their answers back to the sender. The dispatcher
 * writes the targets, listeners set the flags through a mutable reference, and dispatch reads
 * those flags between calls and for its result. Nothing clears the flags, so each dispatch needs a
 * fresh event.
 */
#pragma once

#include <string>
#include <string_view>

namespace rt {

class EventDispatcher;
class DisplayObject;

class Event {
 public:
  // Types are matched by their text; a constant needs an explicit std::string(...) to reach the
  // constructor.
  static constexpr std::string_view ENTER_FRAME = "enterFrame";
  static constexpr std::string_view ADDED_TO_STAGE = "addedToStage";
  static constexpr std::string_view REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr std::string_view ACTIVATE = "activate";
  static constexpr std::string_view DEACTIVATE = "deactivate";
  static constexpr std::string_view EXITING = "exiting";
  static constexpr std::string_view NETWORK_CHANGE = "networkChange";
  static constexpr std::string_view COMPLETE = "complete";
  static constexpr std::string_view CHANGE = "change";
  static constexpr std::string_view RESIZE = "resize";

  // Bubbling is fixed here, and only display objects act on it.
  explicit Event(std::string type, bool bubbles = false) : type_(std::move(type)), bubbles_(bubbles) {}
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  // Null until dispatched. The pointer owns nothing, so a listener must not keep it after the
  // dispatch.
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }
  // The target as a display object, or null when the event was dispatched elsewhere.
  DisplayObject* targetObject() const;

  void stopPropagation() { stopped_ = true; }
  // Sets both flags because the walk up the ancestors looks only at `stopped_`.
  void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
  // Stops no listener; it only makes dispatchEvent return false.
  void preventDefault() { defaultPrevented_ = true; }
  bool isDefaultPrevented() const { return defaultPrevented_; }
  bool propagationStopped() const { return stopped_; }
  bool immediatePropagationStopped() const { return stoppedImmediate_; }

 private:
  // Friendship is not inherited, so DisplayObject sets the target through
  // EventDispatcher::setTarget.
  friend class EventDispatcher;
  std::string type_;
  bool bubbles_;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
  bool stopped_ = false;
  bool stoppedImmediate_ = false;
  bool defaultPrevented_ = false;
};

class MouseEvent : public Event {
 public:
  static constexpr std::string_view MOUSE_DOWN = "mouseDown";
  static constexpr std::string_view MOUSE_UP = "mouseUp";
  static constexpr std::string_view MOUSE_MOVE = "mouseMove";
  static constexpr std::string_view CLICK = "click";
  static constexpr std::string_view MOUSE_OVER = "mouseOver";
  static constexpr std::string_view MOUSE_OUT = "mouseOut";

  // Always bubbles, so a clip can listen for presses on its descendants.
  MouseEvent(std::string type, double stageX, double stageY)
      : Event(std::move(type), true), stageX(stageX), stageY(stageY) {}

  // Dispatch does not convert these on the way up; a listener wanting its own space uses
  // globalToLocal.
  double stageX;
  double stageY;
};

enum class Key { Back, Menu, Search, Other };

std::string_view keyName(Key key);

class KeyboardEvent : public Event {
 public:
  static constexpr std::string_view KEY_DOWN = "keyDown";
  static constexpr std::string_view KEY_UP = "keyUp";

  // Never bubbles: only listeners on the object it is dispatched to hear it.
  KeyboardEvent(std::string type, Key key) : Event(std::move(type), false), key(key) {}

  Key key;
};

class TimerEvent : public Event {
 public:
  static constexpr std::string_view TIMER = "timer";
  static constexpr std::string_view TIMER_COMPLETE = "timerComplete";
  using Event::Event;
};

}  // namespace rt

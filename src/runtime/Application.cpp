/*
 * Turns platform calls into events for listeners; the active and exit flags change before their
 * event goes out, so a listener sees the new state.
 */
#include "runtime/Application.h"

namespace rt {

void Application::keyDown(Key key) {
  KeyboardEvent e(std::string(KeyboardEvent::KEY_DOWN), key);
  bool proceed = dispatchEvent(e);
  if (proceed && key == Key::Back) exit();
}

void Application::activate() {
  active_ = true;
  Event e{std::string(Event::ACTIVATE)};
  dispatchEvent(e);
}

void Application::deactivate() {
  active_ = false;
  Event e{std::string(Event::DEACTIVATE)};
  dispatchEvent(e);
}

void Application::networkChange() {
  Event e{std::string(Event::NETWORK_CHANGE)};
  dispatchEvent(e);
}

void Application::exit() {
  // An exit() call from an EXITING listener returns here instead of dispatching again.
  if (exitRequested_) return;
  exitRequested_ = true;
  Event e{std::string(Event::EXITING)};
  dispatchEvent(e);
}

}  // namespace rt

#pragma once

#include "runtime/EventDispatcher.h"

namespace rt {

// The running application: activate, deactivate, exiting and network-change notifications, device
// keys, and quitting. Keys go to listeners by priority; back quits unless a listener prevents it.
class Application : public EventDispatcher {
 public:
  void keyDown(Key key);
  void activate();
  void deactivate();
  // The platform saw a network link or address come or go ("networkChange").
  void networkChange();
  // Whether the platform has a network beside the loopback, as its backend last saw it (on until
  // told otherwise, so a headless run never depends on the host).
  bool networkAvailable() const { return networkAvailable_; }
  void setNetworkAvailable(bool available) { networkAvailable_ = available; }
  // Announces "exiting", then asks the main loop to stop.
  void exit();
  bool exitRequested() const { return exitRequested_; }
  bool active() const { return active_; }

 private:
  bool exitRequested_ = false;
  bool active_ = true;
  bool networkAvailable_ = true;
};

}  // namespace rt

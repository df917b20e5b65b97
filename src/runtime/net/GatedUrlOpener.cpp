/*
 * Passes each address to inner_, through the gate when one is set; open called while runPassed is
 * running goes straight through.
 */
#include "runtime/net/GatedUrlOpener.h"

#include <stdexcept>

namespace rt {

void GatedUrlOpener::openNow(const std::string& url) {
  if (!inner_) throw std::logic_error("runtime has no urls service");
  inner_->open(url);
}

void GatedUrlOpener::runPassed(const std::function<void()>& fn) {
  if (!fn) return;
  // Counted, so nested calls keep the pass, and the destructor gives it back even when fn throws.
  struct Hold {
    int& n;
    explicit Hold(int& n) : n(n) { ++n; }
    ~Hold() { --n; }
  } hold(passHeld_);
  fn();
}

void GatedUrlOpener::open(const std::string& url) {
  if (!gate_ || passHeld_ > 0) {
    openNow(url);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  gate_([this, alive, url] {
    if (alive.expired()) return;
    runPassed([this, &url] { openNow(url); });
  });
}

}  // namespace rt

#include "runtime/Context.h"

#include <algorithm>

namespace rt {
namespace {

// The contexts of the Runtimes alive, oldest first. Only the main thread touches them.
std::vector<Context*>& live() {
  static std::vector<Context*> contexts;
  return contexts;
}

}  // namespace

Context::~Context() {
  clear();
  leave();
}

Context& Context::current() {
  if (!live().empty()) return *live().back();
  static Context process;
  return process;
}

void Context::enter() { live().push_back(this); }

void Context::leave() {
  auto& contexts = live();
  contexts.erase(std::remove(contexts.begin(), contexts.end(), this), contexts.end());
}

void Context::clear() {
  // What a later one made may hold on to an earlier one: the newest goes first.
  while (!order_.empty()) {
    std::type_index type = order_.back();
    order_.pop_back();
    auto it = slots_.find(type);
    if (it == slots_.end()) continue;
    std::shared_ptr<void> value = std::move(it->second.value);
    slots_.erase(it);
    value.reset();
  }
  slots_.clear();
}

}  // namespace rt

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/EventDispatcher.h"

namespace rt {

// The game side of a native extension: named functions called with plain values. A context may
// also dispatch events of its own (e.g. "status").
class ExtensionContext : public EventDispatcher {
 public:
  using Value = std::variant<std::monostate, bool, double, std::string>;

  // Throws std::runtime_error when the function is unknown or fails.
  virtual Value call(std::string_view function, const std::vector<Value>& args) = 0;
  // Releases what the native side holds; the context is not used afterwards.
  virtual void dispose() {}
};

// The native extensions present on this platform, by extension id.
class Extensions {
 public:
  // Makes a context of the extension for a context type; may throw when its initialiser fails.
  using Opener = std::function<std::unique_ptr<ExtensionContext>(std::string_view contextType)>;

  void provide(std::string id, Opener opener) { openers_[std::move(id)] = std::move(opener); }
  void withdraw(std::string_view id);
  // Null when there is no such extension here or its initialiser failed.
  std::unique_ptr<ExtensionContext> createExtensionContext(std::string_view id, std::string_view contextType) const;

 private:
  std::map<std::string, Opener, std::less<>> openers_;
};

// The value as text: text as is, Booleans as true/false, numbers in their shortest form; the
// empty text for no value.
std::string toText(const ExtensionContext::Value& value);

}  // namespace rt

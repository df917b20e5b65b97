/*
 * Keeps one process-wide instance over a native extension context and turns its answers into C++
 * values. service() opens the context on first use, and init() and isSupported() go through it,
 * while version() and uniqueId() need the instance it returns. Instance and context are both
 * static, so dispose() ends them together.
 */
#include "crosspromo/extension/Lumivex.h"

#include <stdexcept>

namespace crosspromo::extension {
namespace {

constexpr std::string_view kStatusListener = "lumivexExtensionStatus";

}  // namespace

Lumivex::Lumivex(const rt::Extensions& extensions) {
  if (!_shouldCreateInstance) throw std::runtime_error(std::string(ERROR_SINGLETON));
  _extContext = extensions.createExtensionContext(EXT_CONTEXT_ID, "");
  if (!_extContext) throw std::runtime_error(std::string(ERROR_CREATION));
  _extContext->addEventListener("status", kStatusListener, [](rt::Event&) {});
}

Lumivex::~Lumivex() = default;

Lumivex& Lumivex::service(const rt::Extensions& extensions) {
  if (!_instance) {
    _shouldCreateInstance = true;
    // A throwing constructor leaves _instance empty. Closing the gate before rethrowing keeps
    // direct construction refused, and a later service() call can try again.
    try {
      _instance = std::make_unique<Lumivex>(extensions);
    } catch (...) {
      _shouldCreateInstance = false;
      throw;
    }
    _shouldCreateInstance = false;
  }
  return *_instance;
}

void Lumivex::init(const rt::Extensions& extensions, std::string_view) { service(extensions); }

bool Lumivex::isSupported(const rt::Extensions& extensions) {
  service(extensions);
  rt::ExtensionContext::Value answer = _extContext->call("isSupported", {});
  // An answer of another type than bool counts as not supported; a context that cannot be opened
  // throws above instead.
  auto* b = std::get_if<bool>(&answer);
  return b && *b;
}

std::string Lumivex::version() {
  std::string native(VERSION_DEFAULT), implementation(IMPLEMENTATION_DEFAULT);
  // A failing call keeps its default and that of every call after it.
  try {
    // When only the second call fails, a native version "7" is kept and the result is
    // "1.unknown.7".
    native = rt::toText(_extContext->call("version", {}));
    implementation = rt::toText(_extContext->call("implementation", {}));
  } catch (const std::exception&) {
  }
  return std::string(VERSION) + "." + implementation + "." + native;
}

std::string Lumivex::uniqueId(std::string_view type) {
  return rt::toText(_extContext->call("deviceUniqueId", {std::string(type)}));
}

void Lumivex::dispose() {
  if (_extContext) {
    _extContext->removeEventListener("status", kStatusListener);
    _extContext->dispose();
    _extContext.reset();
  }
  // Last: this destroys the instance itself.
  if (_instance.get() == this) _instance.reset();
}

}  // namespace crosspromo::extension

/*
 * Keeps one object per run in the current rt::Context and forwards calls through the one native
 * context that object owns. Access goes through service(), which raises a flag around
 * construction; the constructor throws without it. Disposal closes the native context first and
 * then drops the instance, so a later accessor call builds both anew.
 */
#include "crosspromo/extension/Lumivex.h"

#include <stdexcept>

#include "runtime/Context.h"

namespace crosspromo::extension {
namespace {

constexpr std::string_view kStatusListener = "lumivexExtensionStatus";

// The run's instance; `creating` while an accessor makes it.
struct Instance {
  std::unique_ptr<Lumivex> service;
  bool creating = false;
};

Instance& run() { return rt::Context::current().get<Instance>(); }

}  // namespace

Lumivex::Lumivex(const rt::Extensions& extensions) {
  if (!run().creating) throw std::runtime_error(std::string(ERROR_SINGLETON));
  _extContext = extensions.createExtensionContext(EXT_CONTEXT_ID, "");
  if (!_extContext) throw std::runtime_error(std::string(ERROR_CREATION));
  // The handler does nothing; its name is what lets releaseContext() remove it again.
  _extContext->addEventListener("status", kStatusListener, [](rt::Event&) {});
}

// The run that ends releases the native context too.
Lumivex::~Lumivex() { releaseContext(); }

bool Lumivex::exists() {
  const Instance* i = rt::Context::current().find<Instance>();
  return i && i->service;
}

Lumivex& Lumivex::service(const rt::Extensions& extensions) {
  Instance& i = run();
  if (!i.service) {
    // The flag is lowered on both ways out. A failed construction leaves `service` empty, so the
    // next call tries again.
    i.creating = true;
    try {
      i.service = std::make_unique<Lumivex>(extensions);
    } catch (...) {
      i.creating = false;
      throw;
    }
    i.creating = false;
  }
  return *i.service;
}

void Lumivex::init(const rt::Extensions& extensions, std::string_view) { service(extensions); }

bool Lumivex::isSupported(const rt::Extensions& extensions) {
  rt::ExtensionContext::Value answer = service(extensions)._extContext->call("isSupported", {});
  // An answer of another type than bool counts as not supported.
  auto* b = std::get_if<bool>(&answer);
  return b && *b;
}

std::string Lumivex::version() {
  std::string native(VERSION_DEFAULT), implementation(IMPLEMENTATION_DEFAULT);
  // A failing call keeps its default and that of every call after it.
  try {
    // If "version" gives 7 and "implementation" throws, the result is "1.unknown.7"; if "version"
    // throws, it is "1.unknown.0".
    native = rt::toText(_extContext->call("version", {}));
    implementation = rt::toText(_extContext->call("implementation", {}));
  } catch (const std::exception&) {
  }
  return std::string(VERSION) + "." + implementation + "." + native;
}

std::string Lumivex::uniqueId(std::string_view type) {
  return rt::toText(_extContext->call("deviceUniqueId", {std::string(type)}));
}

void Lumivex::releaseContext() {
  // dispose() gets here twice, directly and through the destructor; the second pass finds null and
  // stops.
  if (!_extContext) return;
  _extContext->removeEventListener("status", kStatusListener);
  _extContext->dispose();
  _extContext.reset();
}

void Lumivex::dispose() {
  releaseContext();
  // Last: this destroys the instance itself.
  if (Instance* i = rt::Context::current().find<Instance>(); i && i->service.get() == this) i->service.reset();
}

}  // namespace crosspromo::extension

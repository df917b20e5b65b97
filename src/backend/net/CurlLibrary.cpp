#include "backend/net/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace backend {
namespace {

// The name the program was built against, major version included.
constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
  CurlLibrary functions{};
  bool ok = false;
  std::string error;
};

template <class F>
bool resolve(void* handle, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out && error.empty()) error = std::string(kSoname) + " has no " + name;
  return out != nullptr;
}

Loaded loadOnce() {
  Loaded l;
  // Never closed: curl_global_cleanup is not called either, as before.
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    l.error = "cannot load " + std::string(kSoname) + (why ? std::string(": ") + why : std::string());
    return l;
  }
  CurlLibrary& f = l.functions;
  decltype(&curl_global_init) globalInit = nullptr;
  l.ok = resolve(handle, "curl_global_init", globalInit, l.error) & resolve(handle, "curl_easy_init", f.easyInit, l.error) &
         resolve(handle, "curl_easy_cleanup", f.easyCleanup, l.error) &
         resolve(handle, "curl_easy_setopt", f.easySetopt, l.error) &
         resolve(handle, "curl_easy_getinfo", f.easyGetinfo, l.error) &
         resolve(handle, "curl_easy_strerror", f.easyStrerror, l.error) &
         resolve(handle, "curl_multi_init", f.multiInit, l.error) &
         resolve(handle, "curl_multi_cleanup", f.multiCleanup, l.error) &
         resolve(handle, "curl_multi_add_handle", f.multiAddHandle, l.error) &
         resolve(handle, "curl_multi_remove_handle", f.multiRemoveHandle, l.error) &
         resolve(handle, "curl_multi_perform", f.multiPerform, l.error) &
         resolve(handle, "curl_multi_poll", f.multiPoll, l.error) &
         resolve(handle, "curl_multi_info_read", f.multiInfoRead, l.error) &
         resolve(handle, "curl_multi_wakeup", f.multiWakeup, l.error);
  if (l.ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    l.ok = false;
    l.error = std::string(kSoname) + ": curl_global_init failed";
  }
  return l;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = loadOnce(); });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace backend

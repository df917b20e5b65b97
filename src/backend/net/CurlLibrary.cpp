/*
 * Binds libcurl at run time and hands out a table of its functions. The first load() resolves the
 * symbols and initialises the library; later calls get that same outcome, so a failure is not
 * retried.
 */
#include "backend/net/CurlLibrary.h"

#include <mutex>

#include "backend/LoadedLibrary.h"

namespace backend {
namespace {

struct Loaded {
  CurlLibrary functions{};
  bool ok = false;
  std::string error;
};

Loaded loadOnce() {
  Loaded l;
  // The name the program was built against; never closed: curl_global_cleanup is not called
  // either, as before.
  LoadedLibrary lib("libcurl.so.4");
  CurlLibrary& f = l.functions;
  decltype(&curl_global_init) globalInit = nullptr;
  lib.resolve("curl_global_init", globalInit);
  lib.resolve("curl_easy_init", f.easyInit);
  lib.resolve("curl_easy_cleanup", f.easyCleanup);
  lib.resolve("curl_easy_setopt", f.easySetopt);
  lib.resolve("curl_easy_getinfo", f.easyGetinfo);
  lib.resolve("curl_easy_strerror", f.easyStrerror);
  lib.resolve("curl_multi_init", f.multiInit);
  lib.resolve("curl_multi_cleanup", f.multiCleanup);
  lib.resolve("curl_multi_add_handle", f.multiAddHandle);
  lib.resolve("curl_multi_remove_handle", f.multiRemoveHandle);
  lib.resolve("curl_multi_perform", f.multiPerform);
  lib.resolve("curl_multi_poll", f.multiPoll);
  lib.resolve("curl_multi_info_read", f.multiInfoRead);
  lib.resolve("curl_multi_wakeup", f.multiWakeup);
  // `globalInit` starts out null, so lib.ok() is tested before it is called.
  if (lib.ok() && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) lib.fail(lib.soname() + ": curl_global_init failed");
  l.ok = lib.ok();
  l.error = lib.error();
  return l;
}

}  // namespace

// `error` is written only on failure. The table returned is static, so callers share it and never
// free it.
const CurlLibrary* CurlLibrary::load(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  // Threads arriving together wait here until the first has filled `loaded`, which is only read
  // afterwards.
  std::call_once(once, [] { loaded = loadOnce(); });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace backend

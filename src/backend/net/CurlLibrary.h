#pragma once

#include <curl/curl.h>

#include <string>

namespace backend {

// libcurl, loaded by the HTTP client's worker as it starts instead of with the program: the
// library and the two dozen it needs (TLS, Kerberos, LDAP, SSH, ...) cost a tenth of the
// start-up to load, and on the worker that runs beside the main thread's; and out of the
// program's own libraries they no longer slow every symbol look-up of the GL driver loaded
// after them. Loaded once a process (curl_global_init included) and kept.
struct CurlLibrary {
  decltype(&curl_easy_init) easyInit;
  decltype(&curl_easy_cleanup) easyCleanup;
  decltype(&curl_easy_setopt) easySetopt;
  decltype(&curl_easy_getinfo) easyGetinfo;
  decltype(&curl_easy_strerror) easyStrerror;
  decltype(&curl_multi_init) multiInit;
  decltype(&curl_multi_cleanup) multiCleanup;
  decltype(&curl_multi_add_handle) multiAddHandle;
  decltype(&curl_multi_remove_handle) multiRemoveHandle;
  decltype(&curl_multi_perform) multiPerform;
  decltype(&curl_multi_poll) multiPoll;
  decltype(&curl_multi_info_read) multiInfoRead;
  decltype(&curl_multi_wakeup) multiWakeup;

  // The library, or null where it cannot be loaded, `error` then saying why (the same on every
  // call). Any thread.
  static const CurlLibrary* load(std::string& error);
};

}  // namespace backend

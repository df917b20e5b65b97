#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/net/Http.h"

namespace backend {

// Hands addresses to the desktop's opener (xdg-open), started directly with an argument vector,
// never through a shell. Only web pages and application-store links are opened:
//   http, https                      web pages
//   market                           Android store links ("market://details?id=...")
//   itms-apps, itms-appss            iOS store links
//   amzn                             Amazon store links ("amzn://apps/android?p=...")
//   samsungapps                      Samsung store links
// Anything else (file:, javascript:, data:, ...) is refused with a trace line.
class SystemUrlOpener : public rt::UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open");
  ~SystemUrlOpener() override;
  SystemUrlOpener(const SystemUrlOpener&) = delete;
  SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

  void open(const std::string& url) override;

  static bool allowed(std::string_view url);
  // Blocks until every started opener has exited. The opener is not waited for otherwise;
  // finished ones are reaped on the next open() and at destruction.
  void waitForOpeners();

 private:
  void reap(bool block);

  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace backend

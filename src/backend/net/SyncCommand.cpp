/*
 * Waits in wall time until network requests, picture work and posted callbacks have all run dry,
 * and offers that wait as a script command. Each round settles the HTTP client first, then looks
 * at pictures and the posted queue, because finishing one may start another.
 */
#include "backend/net/SyncCommand.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "backend/net/CurlHttpClient.h"
#include "runtime/Runtime.h"
#include "runtime/qa/ScriptRunner.h"

namespace backend {

std::string settleWork(rt::Runtime& runtime, CurlHttpClient& http, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  auto left = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
  };
  const std::string after = " after " + std::to_string(limit.count() / 1000) + " s";
  while (true) {
    if (!http.settle(runtime, std::max(left(), std::chrono::milliseconds(0))))
      return std::to_string(http.pending()) + " requests still in flight" + after;
    const size_t pictures = runtime.hasImages() ? runtime.images().pending() : 0;
    if (pictures == 0 && http.pending() == 0 && !runtime.hasPosted()) return {};
    // Tested after the success check, so work that ends right at the deadline still counts as
    // done.
    if (left().count() <= 0) return std::to_string(pictures) + " pictures still in work" + after;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    runtime.advance(rt::Micros(0));
  }
}

void addSyncCommand(rt::ScriptRunner& runner, rt::Runtime& runtime, CurlHttpClient& http) {
  // The command keeps both references, so the runtime and the client must outlive its last call.
  runner.addCommand("sync", [&runtime, &http](const std::vector<std::string>&, std::string_view) {
    if (std::string left = settleWork(runtime, http, std::chrono::seconds(10)); !left.empty())
      throw std::runtime_error("sync: " + left);
  });
}

}  // namespace backend

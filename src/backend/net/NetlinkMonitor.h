#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace backend {

// Network changes on Linux: a worker thread listens on a routing netlink socket for links and
// addresses that come, go or change, and posts one notification to the main thread per burst
// (one waits to be delivered at a time). Nothing polls on the main thread.
class NetlinkMonitor {
 public:
  using Poster = std::function<void(std::function<void()>)>;

  NetlinkMonitor() = default;
  ~NetlinkMonitor();
  NetlinkMonitor(const NetlinkMonitor&) = delete;
  NetlinkMonitor& operator=(const NetlinkMonitor&) = delete;

  // `post` hands work to the main thread; `changed` runs there. Returns an error message (and
  // starts nothing) when the socket cannot be opened, empty on success.
  std::string start(Poster post, std::function<void()> changed);
  // The same over a socket already open that delivers netlink messages (tests use a socket pair);
  // the monitor owns it from here on.
  std::string startOn(int socket, Poster post, std::function<void()> changed);
  void stop();
  bool running() const { return worker_.joinable(); }

  // Whether a buffer read from the socket holds a link or address message (the one entry point
  // for the socket's bytes).
  static bool announcesChange(const void* data, size_t size);

 private:
  void run();

  int socket_ = -1;
  int wake_ = -1;  // eventfd that ends the worker's wait
  Poster post_;
  std::shared_ptr<std::function<void()>> changed_;
  std::shared_ptr<std::atomic<bool>> pending_ = std::make_shared<std::atomic<bool>>(false);
  std::thread worker_;
};

}  // namespace backend

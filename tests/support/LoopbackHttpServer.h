#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A loopback HTTP (or, given an SSLServer, HTTPS) server on a free port, served from its own thread.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {}
  ~LoopbackHttpServer() { stop(); }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  httplib::Server& routes() { return *server_; }
  void start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // Already listening once bound: early connections wait in the backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
  void stop() {
    release();
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const {
    return std::string(dynamic_cast<httplib::SSLServer*>(server_.get()) ? "https" : "http") + "://" + host + ":" +
           std::to_string(port_) + path;
  }
  int port() const { return port_; }

  // Handlers that hold their answer until released (or 5 s at most, so nothing hangs).
  void holdUntilReleased() {
    std::unique_lock lock(m_);
    ++held_;
    cv_.notify_all();
    cv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
    ++left_;
  }
  bool waitUntilHeld(int count) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return held_ >= count; });
  }
  // Handlers holding their answer now.
  int holding() {
    std::lock_guard lock(m_);
    return held_ - left_;
  }
  void release() {
    std::lock_guard lock(m_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  int held_ = 0;
  int left_ = 0;
  bool released_ = false;
};

}  // namespace testsupport

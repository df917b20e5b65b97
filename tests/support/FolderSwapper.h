#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace testsupport {

// Swaps a folder for a link to `outside` and back, every `period`, on a thread of its own until
// stopped (or for 10 s at most): what another app sharing the folder could do while the game
// writes into it.
class FolderSwapper {
 public:
  FolderSwapper(std::filesystem::path folder, std::filesystem::path outside,
                std::chrono::microseconds period = std::chrono::microseconds(200))
      : folder_(std::move(folder)), outside_(std::move(outside)), period_(period) {
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(outside_);
    thread_ = std::thread([this] { run(); });
  }
  ~FolderSwapper() { stop(); }
  FolderSwapper(const FolderSwapper&) = delete;
  FolderSwapper& operator=(const FolderSwapper&) = delete;

  // Ends with the real folder in its place.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int swaps() const { return swaps_; }

 private:
  void run() {
    const std::string real = folder_.string(), stash = real + ".real";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      if (::rename(real.c_str(), stash.c_str()) == 0) {
        if (::symlink(outside_.c_str(), real.c_str()) == 0) {
          ++swaps_;
          std::this_thread::sleep_for(period_);
          ::unlink(real.c_str());
        }
        // The writer may have made the folder anew while the link was gone: the real one wins.
        std::error_code ec;
        if (::rename(stash.c_str(), real.c_str()) != 0) {
          std::filesystem::remove_all(real, ec);
          ::rename(stash.c_str(), real.c_str());
        }
      }
      std::this_thread::sleep_for(period_);
    }
  }

  std::filesystem::path folder_, outside_;
  std::chrono::microseconds period_;
  std::atomic<bool> stop_{false};
  std::atomic<int> swaps_{0};
  std::thread thread_;
};

}  // namespace testsupport

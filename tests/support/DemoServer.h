#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace testsupport {

// sudsy-demo-service (the program SUDSY_DEMO_SERVICE names) started as the game's tools start it:
// a free loopback port, its requests logged as JSON lines. Stopped (by its process id) when the
// object goes.
class DemoServer {
 public:
  explicit DemoServer(const std::filesystem::path& dir, std::vector<std::string> extra = {}) : dir_(dir) {
    std::filesystem::create_directories(dir_);
    const std::string portFile = (dir_ / "port").string();
    std::filesystem::remove(portFile);
    std::vector<std::string> args = {SUDSY_DEMO_SERVICE, "--port-file", portFile, "--log", log().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    // The port file appears once the service listens.
    for (int i = 0; i < 500 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) {
        port_ = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    if (port_ == 0) throw std::runtime_error("the demo service did not start");
  }
  ~DemoServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  DemoServer(const DemoServer&) = delete;
  DemoServer& operator=(const DemoServer&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  std::filesystem::path log() const { return dir_ / "requests.jsonl"; }

  // A control request of the demo service (/_demo/...), answered before it returns.
  void control(const std::string& pathAndQuery) {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Get(pathAndQuery.c_str());
    if (!r || r->status != 200) throw std::runtime_error("demo service refused " + pathAndQuery);
  }
  void fault(const std::string& name) { control("/_demo/fault?set=" + name); }

  // The requests logged since the last mark(), as the lines of the log.
  std::vector<nlohmann::json> requests() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(log());
    std::string line;
    for (size_t n = 0; std::getline(in, line); ++n)
      if (n >= mark_ && !line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // The request targets (path and query, as sent) since the last mark(), control requests left out.
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const auto& r : requests()) {
      const std::string t = r["target"].get<std::string>();
      if (t.rfind("/_demo/", 0) != 0) out.push_back(t);
    }
    return out;
  }
  void mark() {
    std::ifstream in(log());
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) ++n;
    mark_ = n;
  }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0;
  size_t mark_ = 0;
};

}  // namespace testsupport

#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

// A loopback port that was free a moment ago and has no listener now: connecting is refused.
inline int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// A raw TCP server on the loopback that answers wrongly on purpose, in one way at a time, or
// refuses connections on its port; or passes every connection on to another loopback port, as a
// network that works (`forwardTo`).
// Each connection is served on a thread of its own with what was set when it was accepted.
// Counts connections, requests and the bytes it sent, so a test can tell how much a client took.
class FaultServer {
 public:
  enum class Mode {
    Refused,  // nothing listens on the port
    Forward,  // relay both ways to `forwardPort`
    Silent,   // take the request, never answer (until the client hangs up)
    Drip,     // `head`, then one byte of body every `dripInterval`
    Reset,    // `head` and `body`, then a reset instead of the rest
    Reply,    // `head` and `body`, then close
    Stream,   // `head`, then `body` over and over, up to `streamBytes` or until the client hangs up
  };
  struct Behaviour {
    Mode mode = Mode::Silent;
    std::string head;
    std::string body;
    int forwardPort = 0;
    std::chrono::milliseconds dripInterval{20};
    size_t streamBytes = 0;
  };

  static constexpr size_t kFiftyMegabytes = 50u * 1024 * 1024;

  // "HTTP/1.1 200 OK", the given header lines (each ending in CR LF) and the blank line.
  static std::string okHead(const std::string& fields) { return "HTTP/1.1 200 OK\r\n" + fields + "\r\n"; }

  static Behaviour refused() { return {Mode::Refused}; }
  static Behaviour forwardTo(int port) { return {Mode::Forward, {}, {}, port}; }
  static Behaviour silent() { return {Mode::Silent}; }
  static Behaviour reply(std::string bytes) { return {Mode::Reply, std::move(bytes)}; }
  // 1,000 of the 100,000 bytes announced, then a reset.
  static Behaviour resetMidAnswer() {
    return {Mode::Reset, okHead("Content-Length: 100000\r\n"), std::string(1000, 'r')};
  }
  // 100,000 bytes announced, one sent every 20 ms.
  static Behaviour slowDrip() { return {Mode::Drip, okHead("Content-Length: 100000\r\n")}; }
  static Behaviour garbage() { return reply("\x7f\x01 not an answer at all \xff\xfe\r\n\r\n"); }
  // 50 MB of body, announced by its length or only ended by the close.
  static Behaviour fiftyMegabytes(bool announced) {
    return {Mode::Stream,
            okHead(announced ? "Content-Length: " + std::to_string(kFiftyMegabytes) + "\r\n" : "Connection: close\r\n"),
            std::string(65536, 'b'),
            0,
            {},
            kFiftyMegabytes};
  }
  // Every answer sends the client to the same address again.
  static Behaviour redirectLoop() {
    return reply("HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  }

  FaultServer() {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(kick_, O_CLOEXEC | O_NONBLOCK) != 0)
      throw std::runtime_error("pipe");
    listen_ = openListener(0);
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~FaultServer() { stop(); }
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  // What connections accepted from now on get; those already open keep theirs. Returns once the
  // port listens or refuses accordingly.
  void set(Behaviour b) {
    std::unique_lock lock(m_);
    behaviour_ = std::move(b);
    const int wanted = ++generation_;
    [[maybe_unused]] auto n = ::write(kick_[1], "x", 1);
    cv_.wait(lock, [&] { return applied_ >= wanted; });
  }

  // Ends every connection and joins every thread.
  void stop() {
    if (stopped_) return;
    stopped_ = true;
    [[maybe_unused]] auto n = ::write(wake_[1], "x", 1);  // never read: every poll sees it from now on
    acceptor_.join();
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(m_);
      threads.swap(threads_);
    }
    for (auto& t : threads) t.join();
    if (listen_ >= 0) ::close(listen_);
    for (int fd : {wake_[0], wake_[1], kick_[0], kick_[1]}) ::close(fd);
  }

  int port() const { return port_; }
  std::string url(const std::string& path, const std::string& scheme = "http", const std::string& host = "127.0.0.1") const {
    return scheme + "://" + host + ":" + std::to_string(port_) + path;
  }
  int connections() const { return connections_; }
  int requests() const { return requests_; }
  size_t bytesSent() const { return bytesSent_; }

  // Waits (5 s at most) until `count` requests have arrived in all; false when they did not.
  bool waitForRequests(int count) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(5), [&] { return requests_ >= count; });
  }

 private:
  static constexpr size_t kMaxRequestBytes = 64 * 1024;

  // Polls `fd` for `events` and the stop pipe; -1 waits without end. Ready: 1, timed out: 0,
  // stopping or failed: -1.
  int wait(int fd, short events, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {wake_[0], POLLIN, 0}};
    while (true) {
      const int n = ::poll(fds, 2, timeoutMs);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || fds[1].revents) return -1;
      return n == 0 ? 0 : 1;
    }
  }

  bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n > 0) {
        bytesSent_ += static_cast<size_t>(n);
        data.remove_prefix(static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (wait(fd, POLLOUT, -1) < 0) return false;
      } else {
        return false;  // the client hung up
      }
    }
    return true;
  }

  // Reads a request head (to its blank line), or the first bytes of a TLS handshake.
  bool readRequest(int fd) {
    std::string got;
    char buf[4096];
    while (got.find("\r\n\r\n") == std::string::npos && got.size() < kMaxRequestBytes) {
      if (!got.empty() && got[0] == 0x16) break;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n > 0) {
        got.append(buf, static_cast<size_t>(n));
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (wait(fd, POLLIN, -1) < 0) return false;
      } else {
        return false;
      }
    }
    {
      std::lock_guard lock(m_);  // so that a waiter cannot miss the change
      ++requests_;
    }
    cv_.notify_all();
    return true;
  }

  // Waits until the client hangs up (or the server stops), reading and dropping what it sends.
  void untilHangUp(int fd, int intervalMs, const std::function<bool()>& onIdle) {
    char buf[4096];
    while (true) {
      const int r = wait(fd, POLLIN, intervalMs);
      if (r < 0) return;
      if (r == 0) {
        if (!onIdle()) return;
        continue;
      }
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
  }

  static int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return -1;
    }
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
  }

  // Relays until the client hangs up. When the far side ends its connection first, the client's
  // stays open and its next request goes on a new one: the client always closes first, so no
  // closed connection of this port lingers to delay a later connect from the same client port.
  void relay(int client, int port) {
    int server = -1;
    char buf[16384];
    while (true) {
      pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (fds[2].revents) break;
      if (fds[1].revents) {
        const ssize_t n = ::recv(server, buf, sizeof buf, 0);
        if (n > 0 && !sendAll(client, std::string_view(buf, static_cast<size_t>(n)))) break;
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          ::close(server);
          server = -1;
        }
      }
      if (fds[0].revents) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
        if (n < 0) continue;
        if (server < 0 && (server = connectTo(port)) < 0) break;
        if (!sendAll(server, std::string_view(buf, static_cast<size_t>(n)))) break;
      }
    }
    if (server >= 0) ::close(server);
  }

  void serve(int fd, const Behaviour& b) {
    if (b.mode == Mode::Forward) return relay(fd, b.forwardPort);
    if (!readRequest(fd)) return;
    switch (b.mode) {
      case Mode::Refused:
      case Mode::Forward:
        break;
      case Mode::Silent:
        untilHangUp(fd, -1, [] { return true; });
        break;
      case Mode::Drip: {
        if (!sendAll(fd, b.head)) return;
        untilHangUp(fd, static_cast<int>(b.dripInterval.count()), [&] { return sendAll(fd, "x"); });
        break;
      }
      case Mode::Reset: {
        if (!sendAll(fd, b.head) || !sendAll(fd, b.body)) return;
        const linger hard{1, 0};  // close with a reset, not an orderly end
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        break;
      }
      case Mode::Reply:
        if (sendAll(fd, b.head) && sendAll(fd, b.body)) ::shutdown(fd, SHUT_WR);
        break;
      case Mode::Stream: {
        if (!sendAll(fd, b.head)) return;
        for (size_t sent = 0; sent < b.streamBytes; sent += b.body.size())
          if (!sendAll(fd, b.body)) return;
        ::shutdown(fd, SHUT_WR);
        break;
      }
    }
  }

  static int openListener(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0)
      throw std::runtime_error(std::string("fault server: ") + std::strerror(errno));
    return fd;
  }

  // The only thread that opens and closes the listening socket after the constructor.
  void acceptLoop() {
    while (true) {
      {
        std::lock_guard lock(m_);
        const bool refuse = behaviour_.mode == Mode::Refused;
        if (refuse && listen_ >= 0) {
          ::close(listen_);
          listen_ = -1;
        } else if (!refuse && listen_ < 0) {
          listen_ = openListener(port_);
        }
        applied_ = generation_;
      }
      cv_.notify_all();
      pollfd fds[3] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}, {kick_[0], POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents) return;
      char drain[64];
      while (::read(kick_[0], drain, sizeof drain) > 0) {
      }
      if (!(fds[0].revents & POLLIN)) continue;
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      std::lock_guard lock(m_);
      ++connections_;
      threads_.emplace_back([this, fd, b = behaviour_] {
        serve(fd, b);
        ::close(fd);
      });
    }
  }

  int listen_ = -1;
  int wake_[2] = {-1, -1};  // written once at stop
  int kick_[2] = {-1, -1};  // written at every set
  bool stopped_ = false;
  int generation_ = 0, applied_ = 0;  // of set(), under m_
  int port_ = 0;
  std::thread acceptor_;
  std::mutex m_;
  std::condition_variable cv_;
  Behaviour behaviour_;
  std::vector<std::thread> threads_;
  std::atomic<int> connections_ = 0;
  std::atomic<int> requests_ = 0;
  std::atomic<size_t> bytesSent_ = 0;
};

}  // namespace testsupport

/*
 * Waits on a routing netlink socket in a worker thread and turns link and address messages into
 * calls of one callback on the thread the poster serves. The two start methods fill in the members
 * before the thread exists, and stop() joins it before tearing them down, so the worker reads them
 * without a lock. The flag behind pending_ is shared with the posted closure, which may outlive
 * the monitor.
 */
#include "backend/net/NetlinkMonitor.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace backend {

NetlinkMonitor::~NetlinkMonitor() { stop(); }

bool NetlinkMonitor::announcesChange(const void* data, size_t size) {
  // Only whole headers are looked at; NLMSG_OK checks each one against what is left.
  auto* h = static_cast<const nlmsghdr*>(data);
  int left = static_cast<int>(size);
  for (; NLMSG_OK(h, static_cast<unsigned>(left)); h = NLMSG_NEXT(h, left)) {
    switch (h->nlmsg_type) {
      case RTM_NEWLINK:
      case RTM_DELLINK:
      case RTM_NEWADDR:
      case RTM_DELADDR: return true;
      default: break;
    }
  }
  return false;
}

std::string NetlinkMonitor::start(Poster post, std::function<void()> changed) {
  // Starting twice is no error here: the first callbacks stay and the new ones are dropped.
  if (running()) return {};
  const int s = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (s < 0) return std::string("netlink socket: ") + std::strerror(errno);
  sockaddr_nl addr{};
  addr.nl_family = AF_NETLINK;
  addr.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
  if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
    // The message is built before close(), which may overwrite errno.
    std::string error = std::string("netlink bind: ") + std::strerror(errno);
    ::close(s);
    return error;
  }
  return startOn(s, std::move(post), std::move(changed));
}

std::string NetlinkMonitor::startOn(int socket, Poster post, std::function<void()> changed) {
  if (running()) {
    ::close(socket);
    return "already running";
  }
  socket_ = socket;
  wake_ = ::eventfd(0, EFD_CLOEXEC);
  if (wake_ < 0) {
    std::string error = std::string("eventfd: ") + std::strerror(errno);
    ::close(socket_);
    socket_ = -1;
    return error;
  }
  post_ = std::move(post);
  changed_ = std::make_shared<std::function<void()>>(std::move(changed));
  worker_ = std::thread([this] { run(); });
  return {};
}

void NetlinkMonitor::stop() {
  if (!running()) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t w = ::write(wake_, &one, sizeof one);
  worker_.join();
  ::close(socket_);
  ::close(wake_);
  socket_ = wake_ = -1;
  // A notification already posted finds nothing to call.
  if (changed_) *changed_ = nullptr;
  changed_.reset();
}

void NetlinkMonitor::run() {
  alignas(nlmsghdr) char buffer[16384];
  while (true) {
    pollfd fds[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked ahead of the socket, so steady traffic cannot delay stop().
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) {
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
      continue;
    }
    const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    // ENOBUFS: the kernel dropped messages because we fell behind; something surely changed.
    const bool changed = (n < 0 && errno == ENOBUFS) || (n > 0 && announcesChange(buffer, static_cast<size_t>(n)));
    // exchange() lets the first change post; later ones are dropped until the closure clears the
    // flag.
    if (!changed || pending_->exchange(true)) continue;
    post_([pending = pending_, weak = std::weak_ptr<std::function<void()>>(changed_)] {
      // Cleared before the callback runs, so a change arriving during it gets a notification of
      // its own.
      pending->store(false);
      if (auto fn = weak.lock(); fn && *fn) (*fn)();
    });
  }
}

}  // namespace backend

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "../support/DemoServer.h"
#include "../support/TempDir.h"


namespace {

// The accept queue's length of the loopback listener on `port`, as the kernel reports it.
std::optional<unsigned> listenBacklog(int port) {
  const int fd = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = 1u << 10;  // TCP_LISTEN
  std::optional<unsigned> found;
  if (send(fd, &message, sizeof message, 0) == static_cast<ssize_t>(sizeof message)) {
    alignas(nlmsghdr) char buffer[16384];
    for (bool done = false; !done;) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      auto* h = reinterpret_cast<nlmsghdr*>(buffer);
      for (ssize_t left = n; NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
        if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR) {
          done = true;
          break;
        }
        auto* m = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
        if (ntohs(m->id.idiag_sport) == port) found = m->idiag_wqueue;  // the listen queue's limit
      }
    }
  }
  close(fd);
  return found;
}

// A burst of icon downloads in `./dev play` arrived a second late: the listener took 5 at a time.
TEST(DemoService, ListensWithAQueueForABurstOfDownloads) {
  testsupport::TempDir tmp;
  testsupport::DemoServer service(tmp.path / "service");
  const auto backlog = listenBacklog(service.port());
  if (!backlog) GTEST_SKIP() << "the kernel's socket diagnostics are not reachable here";
  EXPECT_GE(*backlog, 64u);
}

}  // namespace

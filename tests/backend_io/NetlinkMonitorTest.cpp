/*
 * Checks which routing messages count as a network change and how that news travels from the
 * monitor's worker thread to the main thread. The fixture gives the monitor one end of a socket
 * pair and sends made-up kernel messages into the other. The monitor posts a function to the
 * queue, and the change callback runs when the test runs that queue. Changes that arrive before
 * then share one posted function, and stopping the monitor first turns it into a no-op.
 */
#include "backend/net/NetlinkMonitor.h"

#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

using backend::NetlinkMonitor;
using namespace std::chrono_literals;

namespace {

// The buffer has the padded size and the header the unpadded one, so messages can be joined and
// the next header stays aligned. With 16 payload bytes both are 32.
std::string message(uint16_t type, size_t payload = 16) {
  std::string bytes(NLMSG_SPACE(payload), '\0');
  auto* h = reinterpret_cast<nlmsghdr*>(bytes.data());
  h->nlmsg_len = static_cast<uint32_t>(NLMSG_LENGTH(payload));
  h->nlmsg_type = type;
  return bytes;
}

TEST(NetlinkMonitor, LinkAndAddressMessagesAnnounceAChange) {
  for (uint16_t type : {uint16_t(RTM_NEWLINK), uint16_t(RTM_DELLINK), uint16_t(RTM_NEWADDR), uint16_t(RTM_DELADDR)})
    EXPECT_TRUE(NetlinkMonitor::announcesChange(message(type).data(), message(type).size())) << type;
  for (uint16_t type : {uint16_t(RTM_NEWROUTE), uint16_t(RTM_NEWNEIGH), uint16_t(NLMSG_NOOP)})
    EXPECT_FALSE(NetlinkMonitor::announcesChange(message(type).data(), message(type).size())) << type;
  // The change behind another message in the same buffer counts; a header cut short does not.
  const std::string two = message(RTM_NEWROUTE) + message(RTM_NEWADDR);
  EXPECT_TRUE(NetlinkMonitor::announcesChange(two.data(), two.size()));
  // One byte short of a full header, so even the type must not be trusted.
  const std::string cut = message(RTM_NEWADDR).substr(0, sizeof(nlmsghdr) - 1);
  EXPECT_FALSE(NetlinkMonitor::announcesChange(cut.data(), cut.size()));
  std::string lying = message(RTM_NEWADDR);
  // The type matches, but the header claims 4096 bytes in a 32-byte buffer, so the message must
  // not count.
  reinterpret_cast<nlmsghdr*>(lying.data())->nlmsg_len = 4096;
  EXPECT_FALSE(NetlinkMonitor::announcesChange(lying.data(), lying.size()));
}

// The main thread's queue, as the runtime keeps it.
class MainQueue {
 public:
  void post(std::function<void()> fn) {
    std::lock_guard lock(m_);
    q_.push_back(std::move(fn));
    cv_.notify_all();
  }
  // The condition is checked under the lock, so a post made before the wait is not missed; false
  // means 5 s went by.
  bool waitFor(size_t n) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, 5s, [&] { return q_.size() >= n; });
  }
  size_t size() {
    std::lock_guard lock(m_);
    return q_.size();
  }
  // The batch is swapped out first so that functions run without the lock and may post again; such
  // posts wait for the next call.
  void runAll() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(m_);
      batch.swap(q_);
    }
    for (auto& fn : batch) fn();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> q_;
};

class MonitorOnASocketPair : public ::testing::Test {
 protected:
  void SetUp() override {
    // Datagrams keep message boundaries, as netlink does: one send arrives as one message.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds_), 0);
    ASSERT_EQ(monitor.startOn(
                  fds_[0], [this](std::function<void()> fn) { queue.post(std::move(fn)); },
                  [this] {
                    ++changes;
                    // Stays false once the callback has run on a wrong thread.
                    mainThreadOnly = mainThreadOnly && std::this_thread::get_id() == main;
                  }),
              "");
  }
  // The worker must stop before the members go, since it posts to the queue. After a test that
  // stopped it already, this is a second stop.
  void TearDown() override {
    monitor.stop();
    ::close(fds_[1]);
  }
  // Whether the worker has taken every message from the socket (within 5 s).
  bool drained() {
    const auto until = std::chrono::steady_clock::now() + 5s;
    // Starts above zero, so a failing ioctl ends the loop and reports false.
    int waiting = 1;
    while (::ioctl(fds_[0], FIONREAD, &waiting) == 0 && waiting > 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    return waiting == 0;
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(::send(fds_[1], bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }

  int fds_[2] = {-1, -1};
  NetlinkMonitor monitor;
  MainQueue queue;
  int changes = 0;
  bool mainThreadOnly = true;
  std::thread::id main = std::this_thread::get_id();
};

TEST_F(MonitorOnASocketPair, AChangeIsPostedAndRunsWhereTheQueueRuns) {
  // The route message comes first and must post nothing, leaving one change to count.
  send(message(RTM_NEWROUTE));
  send(message(RTM_NEWADDR));
  ASSERT_TRUE(queue.waitFor(1));
  EXPECT_EQ(changes, 0);  // nothing runs on the worker
  queue.runAll();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(mainThreadOnly);
}

TEST_F(MonitorOnASocketPair, ABurstWaitsAsOneNotification) {
  for (int i = 0; i < 5; ++i) send(message(RTM_NEWLINK));
  ASSERT_TRUE(queue.waitFor(1));
  // Without this the size check could pass merely because the worker had not read the later
  // messages yet.
  ASSERT_TRUE(drained());
  EXPECT_EQ(queue.size(), 1u);
  queue.runAll();
  EXPECT_EQ(changes, 1);
}

TEST_F(MonitorOnASocketPair, ANotificationLeftAfterStopDoesNothing) {
  send(message(RTM_NEWADDR));
  ASSERT_TRUE(queue.waitFor(1));
  // The function is already queued here, so it has to notice the stop when it runs.
  monitor.stop();
  queue.runAll();
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(monitor.running());
}

TEST(NetlinkMonitor, OpensTheRoutingSocketOfThisMachine) {
  NetlinkMonitor monitor;
  // Posted functions are dropped, because only starting and stopping matter here.
  const std::string error = monitor.start([](std::function<void()>) {}, [] {});
  // Sandboxes without netlink say why; nothing else may go wrong.
  if (!error.empty()) GTEST_SKIP() << error;
  EXPECT_TRUE(monitor.running());
  monitor.stop();
  EXPECT_FALSE(monitor.running());
}

}  // namespace

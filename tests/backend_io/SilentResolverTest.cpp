#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "backend/net/CurlHttpClient.h"
#include "runtime/Runtime.h"

// A name server that never answers: the lookup runs on curl's resolver thread for as long as the
// system's resolver waits (seconds). Neither the frames nor the end of the game may wait for it.
// Made in a child process with namespaces of its own (a loopback network and a resolv.conf that
// names a silent server on it); skipped where the system allows no user namespaces.
namespace {

// Large enough for every answer these tests expect.
constexpr size_t kAnyAnswer = 1 << 20;

using namespace std::chrono_literals;

enum ChildStatus {
  kHeld = 0,
  kSkip = 77,
  kNoQuery = 2,
  kFramesWaited = 3,
  kEndWaited = 4,
  kAnswered = 5,
  kOthersStalled = 6,
};

bool writeFile(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

// A user, mount and network namespace with the loopback up, and a resolv.conf naming 127.0.0.1.
bool isolate(const std::string& resolvConf) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) return false;
  writeFile("/proc/self/setgroups", "deny");
  if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
      !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return false;
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq ifr{};
  std::snprintf(ifr.ifr_name, IFNAMSIZ, "lo");
  ifr.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING;
  const bool up = ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
  close(s);
  if (!up) return false;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return writeFile(resolvConf.c_str(), "nameserver 127.0.0.1\noptions timeout:5 attempts:2\n") &&
         mount(resolvConf.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
}

int runChild(const std::string& resolvConf) {
  if (!isolate(resolvConf)) return kSkip;
  const int dns = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(53);
  if (bind(dns, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return kSkip;

  rt::Runtime runtime(rt::RuntimeConfig{}, rt::RuntimeServices{});
  auto http = std::make_unique<backend::CurlHttpClient>();  // the game's own timeouts
  http->attach(runtime);
  bool answered = false;
  // Starts a lookup of a name the silent server is asked for; true once it was asked.
  auto lookUp = [&]() -> std::optional<rt::RequestId> {
    const auto id = http->get("http://promo.example/", kAnyAnswer, [&](const rt::HttpResponse&) { answered = true; });
    pollfd query{dns, POLLIN, 0};
    if (poll(&query, 1, 5000) != 1) return std::nullopt;
    char drop[512];
    while (recv(dns, drop, sizeof drop, MSG_DONTWAIT) > 0) {
    }
    return id;
  };
  // The lookup hangs on the resolver thread; frames go on.
  const auto first = lookUp();
  if (!first) return kNoQuery;
  const uint64_t before = runtime.frameCount();
  runtime.advanceFrames(60);
  if (runtime.frameCount() != before + 60) return kFramesWaited;
  // Cancelling it leaves the other transfers going: a refused connection is told at once.
  http->cancel(*first);
  std::optional<rt::HttpResponse> refused;
  http->get("http://127.0.0.1:1/", kAnyAnswer, [&](const rt::HttpResponse& r) { refused = r; });
  for (auto end = std::chrono::steady_clock::now() + 2s; !refused && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(2ms);
    runtime.advanceFrames(1);
  }
  if (!refused || refused->ok()) return kOthersStalled;
  // The game ends while another lookup hangs.
  if (!lookUp()) return kNoQuery;
  const auto start = std::chrono::steady_clock::now();
  http.reset();
  if (std::chrono::steady_clock::now() - start > 2s) return kEndWaited;
  runtime.advanceFrames(1);
  return answered ? kAnswered : kHeld;
}

TEST(SilentResolver, NeitherTheFramesNorTheEndOfTheGameWaitForIt) {
  char tmpl[] = "/tmp/sudsy-resolv-XXXXXX";
  const int fd = mkstemp(tmpl);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string resolvConf = tmpl;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(runChild(resolvConf));
  int status = 0;
  // Far beyond the 2 s allowed: a child that hangs is ended, and fails the test.
  for (auto end = std::chrono::steady_clock::now() + 30s; waitpid(child, &status, WNOHANG) == 0;) {
    if (std::chrono::steady_clock::now() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::remove(resolvConf.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
  if (WEXITSTATUS(status) == kSkip) GTEST_SKIP() << "no user namespaces here";
  EXPECT_NE(WEXITSTATUS(status), kNoQuery) << "the lookup never reached the silent name server";
  EXPECT_NE(WEXITSTATUS(status), kFramesWaited);
  EXPECT_NE(WEXITSTATUS(status), kEndWaited) << "destroying the client waited for the resolver";
  EXPECT_NE(WEXITSTATUS(status), kAnswered) << "a request that was dropped still ran its handler";
  EXPECT_NE(WEXITSTATUS(status), kOthersStalled) << "a cancelled lookup held up the other transfers";
  EXPECT_EQ(WEXITSTATUS(status), kHeld);
}

}  // namespace

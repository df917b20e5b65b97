/*
 * Starts an external program for each permitted address and keeps its process id until the exit
 * has been collected. open() first collects finished children without waiting, then checks the
 * address, then spawns, so opening does not wait for the program to end.
 */
#include "backend/net/SystemUrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/Trace.h"

extern char** environ;

namespace backend {

bool SystemUrlOpener::allowed(std::string_view url) { return rt::openableUrl(url); }

SystemUrlOpener::SystemUrlOpener(std::string program) : program_(std::move(program)) {}

SystemUrlOpener::~SystemUrlOpener() { reap(false); }

void SystemUrlOpener::open(const std::string& url) {
  reap(false);
  if (!allowed(url)) {
    rt::trace("url: not opening \"" + url + "\": only web and store addresses are opened");
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = program_;
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  const int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    rt::trace("url: cannot start " + program_ + " for \"" + url + "\": " + std::strerror(err));
    return;
  }
  children_.push_back(pid);
}

void SystemUrlOpener::reap(bool block) {
  std::erase_if(children_, [block](pid_t pid) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means still running and keeps the pid; a pid or -1 (such as ECHILD) drops
    // it. A blocking call never sees 0, so the list ends up empty.
    return r != 0;  // exited, or not ours to wait for any more
  });
}

void SystemUrlOpener::waitForOpeners() { reap(true); }

}  // namespace backend

#pragma once

#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Hostile.h"

namespace demo {

// Answers that go wrong on purpose, for tests ("fail": success false, and no games in the list
// and campaign answers). Set at start (--fault) or at run time through
// GET /_demo/fault?set=NAME[&ms=N][&only=ROUTE].
enum class Fault { None, Slow, Hold, Empty, NotJson, Fail, NoMoreApps, Huge, TextIds };

bool parseFault(const std::string& name, Fault& fault);

struct Options {
  std::vector<std::string> uploads;  // folders served below images/uploads/, first match wins
  std::string dataDir;               // holds privacy-policy.html
  std::string logFile;               // JSON lines, one per request; empty for none
  Fault fault = Fault::None;
  int slowMs = 3000;
  std::string faultOnly;  // the route (r=...) the fault applies to; empty for every route
  int bannerVersion = 2;
  int bannerAlign = 0;
  // The hostile modes: what every icon, banner picture (and, under redirect, the policy page)
  // is answered with, and how many games the more-apps list and the campaigns hold (their
  // icons named many-N.png, each one of the catalogue's).
  Pictures pictures = Pictures::Normal;
  int games = 0;  // 0: the catalogue's eight
};

// The demo cross-promotion service: every request of the game's client, a catalogue of eight
// invented games of the studio, the uploads folder and the privacy-policy page. Loopback only.
class DemoService {
 public:
  explicit DemoService(Options options);
  // Binds 127.0.0.1 on `port` (0: a free one); returns the port, or -1.
  int bind(int port);
  void listen();  // blocks until stop()
  void stop();

 private:
  void routes();
  void logRequest(const httplib::Request& req);
  // The fault switch as it applies to one route.
  Fault faultFor(const std::string& route);
  // Applies a fault to a protocol answer: waits for slow and hold; true when it answered itself.
  bool faulted(Fault fault, httplib::Response& res);
  std::string origin(const httplib::Request& req) const;
  // Answers a picture request as the hostile mode says; false for a normal answer.
  bool hostilePicture(const std::string& name, httplib::Response& res);

  nlohmann::json auth(const httplib::Request& req, Fault fault);
  nlohmann::json moreApps(const httplib::Request& req) const;
  nlohmann::json campaign(int id, const httplib::Request& req) const;

  Options options_;
  httplib::Server server_;
  int port_ = 0;

  std::mutex mutex_;
  std::condition_variable released_;
  std::ofstream log_;
  unsigned long long seq_ = 0;
  std::map<std::string, long long> masterIds_;
  long long nextMasterId_ = 1001;
  int campaignTurn_ = 0;
};

}  // namespace demo

#pragma once

#include <chrono>
#include <string>

namespace rt {
class Runtime;
class ScriptRunner;
}  // namespace rt

namespace backend {

class CurlHttpClient;

// Lets requests and picture work in flight, and what they start in turn (an icon's download
// starts its decode), end and be delivered, waiting at most `limit` in wall time; the clock does
// not move. Empty when all ended, else what is still under way.
std::string settleWork(rt::Runtime& runtime, CurlHttpClient& http, std::chrono::milliseconds limit);

// The QA command `sync`: the work in flight ends (settleWork, at most 10 s).
void addSyncCommand(rt::ScriptRunner& runner, rt::Runtime& runtime, CurlHttpClient& http);

}  // namespace backend

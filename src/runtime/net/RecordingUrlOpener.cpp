#include "runtime/net/RecordingUrlOpener.h"

#include "runtime/Trace.h"

namespace rt {

// Traced, so a QA run shows every way out it took.
void RecordingUrlOpener::open(const std::string& url) {
  opened_.push_back(url);
  trace("url: opened " + url);
}

}  // namespace rt

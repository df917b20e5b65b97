/*
 * Appends each address to a list, in call order, duplicates included.
 */
#include "runtime/net/RecordingUrlOpener.h"

namespace rt {

void RecordingUrlOpener::open(const std::string& url) { opened_.push_back(url); }

}  // namespace rt

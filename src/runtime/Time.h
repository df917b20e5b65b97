#pragma once

#include <chrono>

namespace rt {

// The runtime clock counts microseconds so that 30 fps frame boundaries stay exact.
using Micros = std::chrono::microseconds;
using Millis = std::chrono::milliseconds;
using Seconds = std::chrono::duration<double>;

using namespace std::chrono_literals;

}  // namespace rt

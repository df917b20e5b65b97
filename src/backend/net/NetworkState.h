#pragma once

namespace backend {

// Whether an interface other than the loopback is up and running with an address: what a
// platform's "no network" means before any request is tried.
bool systemHasNetwork();

}  // namespace backend

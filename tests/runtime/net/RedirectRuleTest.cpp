#include <gtest/gtest.h>

#include "runtime/net/Http.h"

namespace {

// Hosts that only look like the loopback must not pass for it: a plain-HTTP redirect to one of
// them would carry the request off the machine in the clear.
TEST(RedirectRule, PlainHttpGoesOnlyToTheLoopbackAndHttpsOnlyToHttps) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/a", "http://127.0.0.1:9090/b", true},
      {"http://127.0.0.1/a", "http://localhost/b", true},
      {"http://localhost/a", "https://[::1]:4443/b", true},
      {"http://127.0.0.1/a", "http://127.9.8.7/b", true},
      {"http://127.0.0.1/a", "http://promo.example/b", false},
      {"http://127.0.0.1/a", "https://promo.example/b", false},
      {"http://127.0.0.1/a", "http://127.0.0.1.promo.example/b", false},
      {"http://127.0.0.1/a", "http://localhost.promo.example/b", false},
      {"http://127.0.0.1/a", "http://127.0.0.1@promo.example/b", false},
      {"http://127.0.0.1/a", "http://promo.example/127.0.0.1", false},
      {"http://127.0.0.1/a", "http://[::1].promo.example/b", false},
      {"http://127.0.0.1/a", "ftp://127.0.0.1/b", false},
      {"https://promo.example/a", "https://cdn.example/b", true},
      {"https://promo.example/a", "http://cdn.example/b", false},
      {"https://localhost/a", "http://localhost/b", false},
      {"HTTPS://promo.example/a", "HtTpS://cdn.example/b", true},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::redirectAllowed(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

}  // namespace

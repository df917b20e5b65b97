#include <dlfcn.h>
#include <gtest/gtest.h>

#include "BackendTestSupport.h"

namespace backend::test {
namespace {

std::unique_ptr<PangoTextMetrics> gMetrics;

// Mesa's GL driver makes one-time allocations that LeakSanitizer reports once SDL has unloaded
// the driver, when they can no longer be told apart from ours (lsan.supp can only name loaded
// libraries). So the driver stays loaded for the whole run.
class BackendEnvironment : public testing::Environment {
 public:
  BackendEnvironment() {
    for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGL.so.1", "libGLX_mesa.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  }
  void TearDown() override { gMetrics.reset(); }
};

[[maybe_unused]] testing::Environment* const gEnvironment = testing::AddGlobalTestEnvironment(new BackendEnvironment);

}  // namespace

const PangoTextMetrics& sharedMetrics() {
  if (!gMetrics) gMetrics = std::make_unique<PangoTextMetrics>();
  return *gMetrics;
}

}  // namespace backend::test

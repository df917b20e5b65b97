#pragma once

#include <filesystem>
#include <memory>

#include "backend/extension/DesktopDeviceId.h"
#include "backend/images/SdlImageCodec.h"
#include "backend/net/CurlHttpClient.h"
#include "runtime/Runtime.h"
#include "runtime/net/RecordingUrlOpener.h"
#include "runtime/storage/Storage.h"

namespace netfaults {

// A runtime over the game's real network and picture backends, its storage below `dir` and the
// game's art, as the game makes one; addresses opened are only recorded. `http` is set to the
// HTTP client, for the QA scripts' sync command.
inline std::unique_ptr<rt::Runtime> realRuntime(const std::filesystem::path& dir, backend::CurlHttpOptions options,
                                                backend::CurlHttpClient*& http) {
  for (const char* sub : {"data/records", "docs", "home"}) std::filesystem::create_directories(dir / sub);
  rt::RuntimeServices s;
  auto client = std::make_unique<backend::CurlHttpClient>(options);
  http = client.get();
  s.http = std::move(client);
  auto images = std::make_unique<backend::SdlImageCodec>();
  auto* codec = images.get();
  s.images = std::move(images);
  s.urls = std::make_unique<rt::RecordingUrlOpener>();
  s.records = std::make_unique<rt::LocalRecords>(dir / "data/records");
  s.files = std::make_unique<rt::FileStorage>(dir / "data", dir / "docs", dir / "home");
  s.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
  s.device.language = "en-US";
  auto runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(s));
  http->attach(*runtime);
  codec->attach(*runtime);
  backend::DesktopDeviceId::provide(runtime->extensions(), runtime->files());
  return runtime;
}

}  // namespace netfaults

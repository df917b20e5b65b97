// Answers of the cross-promotion service, read as the client reads them: every field it asks
// for, the impression lists, and every listed game through its cached form and back.
#include "FuzzSupport.h"
#include "crosspromo/GameInfo.h"
#include "crosspromo/Protocol.h"

namespace pr = crosspromo::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pr::Answer answer = pr::parseAnswer(fuzz::bytes(data, size));
  if (!answer.ok()) {
    fuzz::require(answer.value.is_null(), "a refused answer holds no value");
    return 0;
  }
  fuzz::require(answer.value.is_object(), "an answer is an object");
  const nlohmann::json& v = answer.value;
  pr::succeeded(v);
  for (const char* field : {"master_id", "udid", "status", "layout", "total", "campaign_id", "id_game"}) {
    pr::integerField(v, field);
    pr::textField(v, field);
  }
  pr::moreAppsImpressionList(v);
  pr::bannerImpressionList(v);
  if (auto games = v.find("games"); games != v.end() && games->is_array())
    for (const auto& game : *games)
      if (auto info = crosspromo::GameInfo::fromJson(game)) {
        auto again = crosspromo::GameInfo::fromJson(info->toJson());
        fuzz::require(again && again->toJson() == info->toJson(), "a cached game reads back the same");
        info->key();
      }
  return 0;
}

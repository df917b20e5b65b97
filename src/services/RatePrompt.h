#pragma once

namespace services {

// The rate-us controller over the native rate-prompt extension.
class RatePrompt {
 public:
  virtual ~RatePrompt() = default;
  virtual bool areRatingConditionsMet() = 0;
  virtual bool didRateCurrentVersion() = 0;
  virtual void showRatingDialog() = 0;
  virtual void incrementEventCounter() = 0;
};

// How the start-up asks for the controller: on iOS with an empty app id and the store shown
// inline, elsewhere with all its defaults.
enum class RatePromptKind { Defaults, IosInlineStore };

}  // namespace services

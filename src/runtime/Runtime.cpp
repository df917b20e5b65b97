#include "runtime/Runtime.h"

#include "runtime/Trace.h"

namespace rt {

Runtime::Runtime(RuntimeConfig config, RuntimeServices services)
    : config_(config), services_(std::move(services)),
      stage_(std::make_shared<Stage>(config.stageWidth, config.stageHeight, config.frameRate)) {
  if (!services_.sound) services_.sound = std::make_unique<RecordingSoundOutput>();
  if (services_.records) services_.records->saver().setPoster(poster());
  context_.enter();
}

Runtime::~Runtime() {
  // Clips may hold timers and listeners into the runtime: take the tree down first.
  stage_->removeChildren();
  // The run's singletons may cancel requests and timers: while the services still work.
  context_.clear();
  context_.leave();
  // The workers may be in the middle of a job that ends in a post: from here on it is refused.
  // Joining them drops their handlers on this thread; the completions that were waiting go last.
  std::vector<std::function<void()>> dropped = posted_->close();
  services_.images.reset();
  services_.http.reset();
  // Every record asked for is on disk before the game ends; failures refused above are traced here.
  if (services_.records) services_.records->saver().finish();
}

Micros Runtime::frameTime(uint64_t index) const {
  // Computed from the index rather than summed, so rounding does not build up: at 30 frames per
  // second the instants are 33333, 66666 and 100000 microseconds.
  return Micros(static_cast<int64_t>(static_cast<double>(index) * 1e6 / config_.frameRate));
}

Micros Runtime::frameDuration() const { return frameTime(frameCount_ + 1) - frameTime(frameCount_); }

void Runtime::frame() {
  // Counting first makes frameCount_ + 1 mean the following frame for everything run below.
  ++frameCount_;
  stage_->advancePlayheads();
  Event e{std::string(Event::ENTER_FRAME)};
  frames_.dispatchEvent(e);
  juggler_.advanceFrame(Seconds(1.0 / config_.frameRate));
}

void Runtime::advance(Micros dt) {
  runPosted();
  const Micros end = juggler_.now() + dt;
  while (true) {
    Micros nextFrame = frameTime(frameCount_ + 1);
    Micros nextDue = juggler_.nextDue();
    Micros t = std::min(nextFrame, nextDue);
    if (t > end) break;
    // On a tie the timed calls run first, and the frame follows in a later pass.
    if (nextDue <= nextFrame) {
      juggler_.runDue(t);
    } else {
      juggler_.runDue(t);  // moves the clock to the frame instant
      frame();
    }
    runPosted();
    // Leaves the clock at the instant reached, not at the end of the interval.
    if (app_.exitRequested()) return;
  }
  juggler_.runDue(end);
}

void Runtime::advanceFrames(int frames) {
  for (int i = 0; i < frames && !app_.exitRequested(); ++i) advance(frameTime(frameCount_ + 1) - juggler_.now());
}

bool Runtime::post(std::function<void()> fn) { return posted_->post(std::move(fn)); }

bool Runtime::hasPosted() const { return !posted_->empty(); }

Runtime::Poster Runtime::poster() const {
  return [queue = posted_](std::function<void()> fn) { return queue->post(std::move(fn)); };
}

void Runtime::runPosted() {
  for (auto& fn : posted_->take()) guarded("posted completion", fn);
}

}  // namespace rt

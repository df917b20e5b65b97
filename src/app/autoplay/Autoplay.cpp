#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace autoplay {
namespace {

// Rub passes over one spot that leave the bar where it was before the bot tries the next spot.
constexpr int kMissesBeforeNextSpot = 2;
constexpr int kRubMovesPerPass = 12;
// A button that led nowhere yet is not pressed again at once: the game may be on its way (the
// play button slides the start page away for 1.8 s).
constexpr rt::Micros kPressAgainAfter{3'000'000};

rt::Point centre(const rt::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

double distance(rt::Point a, rt::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// From a point to the nearest point of a box: an arrow sits on or at the edge of its target.
double distance(rt::Point p, const rt::Rect& r) {
  double dx = std::max({r.x - p.x, 0.0, p.x - r.right()});
  double dy = std::max({r.y - p.y, 0.0, p.y - r.bottom()});
  return std::hypot(dx, dy);
}

// A clip at rest may still pulse about its centre (pieces ready to take do); one that slides
// in moves its centre.
bool atRest(const rt::Rect& before, const rt::Rect& now) {
  constexpr double kTolerance = 1.0;
  return distance(centre(before), centre(now)) < kTolerance;
}

// Van der Corput sequence: spreads retries over a region without repeating a point.
double radicalInverse(int k, int base) {
  double inv = 1.0 / base, f = inv, r = 0;
  while (k > 0) {
    r += f * (k % base);
    k /= base;
    f *= inv;
  }
  return r;
}

bool isPick(Pressable::Kind k) {
  return k == Pressable::Kind::Icon || k == Pressable::Kind::LooseIcon || k == Pressable::Kind::Piece ||
         k == Pressable::Kind::StrokePiece;
}

bool isCarried(Pressable::Kind k) { return k == Pressable::Kind::Piece || k == Pressable::Kind::StrokePiece; }

// Where rubbing may count when the hint names no area: the targets themselves, those an arrow
// points at first (measured from the arrow's registration point, which an arrow's art puts at
// its tip), then the others nearest the hint.
std::vector<Region> ownBoundsCandidates(const Scene& s) {
  std::vector<Region> out;
  std::vector<bool> taken(s.dirtyTargets.size(), false);
  for (const Region& arrow : s.arrows) {
    size_t best = s.dirtyTargets.size();
    double bestDistance = 0;
    for (size_t i = 0; i < s.dirtyTargets.size(); ++i) {
      if (taken[i]) continue;
      double d = distance(arrow.origin, s.dirtyTargets[i].bounds);
      if (best == s.dirtyTargets.size() || d < bestDistance) {
        best = i;
        bestDistance = d;
      }
    }
    if (best < s.dirtyTargets.size()) {
      taken[best] = true;
      out.push_back(s.dirtyTargets[best]);
    }
  }
  std::vector<Region> rest;
  for (size_t i = 0; i < s.dirtyTargets.size(); ++i)
    if (!taken[i]) rest.push_back(s.dirtyTargets[i]);
  if (!s.hintBounds.isEmpty()) {
    rt::Point h = centre(s.hintBounds);
    std::stable_sort(rest.begin(), rest.end(), [h](const Region& a, const Region& b) {
      return distance(centre(a.bounds), h) < distance(centre(b.bounds), h);
    });
  }
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

std::string screenName(const std::string& label) { return label.empty() ? "the preloader" : label; }

}  // namespace

class Autoplay::Ticker : public rt::Animatable {
 public:
  explicit Ticker(Autoplay* bot) : bot(bot) {}
  void advanceTime(rt::Seconds dt) override {
    if (bot) bot->tick(dt);
  }
  bool isComplete() const override { return !bot || bot->finished(); }
  Autoplay* bot;
};

Options Options::window() {
  Options o;
  o.pace = Pace::human();
  o.exitWhenDone = true;
  return o;
}

Options Options::headless() { return Options{}; }

Autoplay::Autoplay(rt::Runtime& runtime, rt::Clip& root, Options options)
    : runtime_(runtime),
      root_(root),
      options_(options),
      levels_(options.levels.empty() ? levelsOf(root) : options.levels),
      pointer_(runtime.stage()),
      watch_(std::chrono::duration_cast<rt::Micros>(options.stuckAfter)),
      detours_(runtime, root, options.detours) {}

Autoplay::~Autoplay() { detach(); }

void Autoplay::attach() {
  if (ticker_) return;
  ticker_ = std::make_shared<Ticker>(this);
  tickerId_ = runtime_.juggler().add(ticker_);
}

void Autoplay::detach() {
  if (!ticker_) return;
  ticker_->bot = nullptr;
  runtime_.juggler().remove(tickerId_);
  ticker_.reset();
}

std::ostream& Autoplay::out() const { return options_.out ? *options_.out : std::cout; }
std::ostream& Autoplay::err() const { return options_.err ? *options_.err : std::cerr; }

void Autoplay::finish(int status, const std::string& failure, bool quit) {
  finished_ = true;
  status_ = status;
  failure_ = failure;
  pointer_.clear();
  if (!failure.empty()) err() << failure << std::endl;
  if (quit && options_.exitWhenDone) runtime_.app().exit();
}

int Autoplay::end() {
  // The application is on its way out already: no need to ask it to quit.
  if (!finished_)
    finish(1,
           "autoplay: stopped on " + screenName(screen_) + " before the end page, while " +
               (intent_.empty() ? std::string("starting") : intent_),
           false);
  return status_;
}

void Autoplay::tick(rt::Seconds dt) {
  if (finished_) return;
  const rt::Micros now = runtime_.now();
  const bool first = !started_;
  if (first) {
    started_ = true;
    startedAt_ = now;
  }
  Scene scene = look(runtime_.stage(), root_, levels_);
  if (first || scene.label != screen_) screenChanged(scene);
  lastBounds_ = std::move(bounds_);
  bounds_.clear();
  for (const Pressable& p : scene.pressables) bounds_[p.name] = p.bounds;
  watch_.observe(scene.label, progressState(scene), now);

  if (runtime_.app().exitRequested()) {
    finish(1, "autoplay: the game quit on " + screenName(scene.label) + " while " + intent_);
    return;
  }
  if (!options_.until.empty() && scene.label == options_.until) {
    finish(0, "", false);
    return;
  }
  if (scene.label == "endpage" && now - screenSince_ >= options_.endSettle && !endCounted_) {
    endOfGame();
    if (finished_) return;
  }
  if (watch_.stuck(now)) {
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(watch_.patience()).count();
    finish(1, "autoplay: stuck on " + screenName(scene.label) + ": nothing advanced for " + std::to_string(secs) +
                  " s of game time while " + intent_ + " (" + progressState(scene) + ")");
    return;
  }
  if (now - startedAt_ >= options_.giveUpAfter) {
    finish(1, "autoplay: gave up on " + screenName(scene.label) + " after " +
                  std::to_string(int(options_.giveUpAfter.count())) + " s of game time while " + intent_);
    return;
  }

  rt::Seconds budget = dt;
  bool decided = false;
  long seen = pointer_.events();
  while (true) {
    if (pointer_.idle()) {
      if (decided) break;
      decided = true;
      // Decide on what the last moves left behind, not on the look from before them.
      if (pointer_.events() != seen) scene = look(runtime_.stage(), root_, levels_);
      decide(scene);
      if (pointer_.idle()) break;
    }
    budget = pointer_.run(budget);
    if (!pointer_.idle()) break;
  }
}

void Autoplay::endOfGame() {
  endCounted_ = true;
  ++gamesDone_;
  if (options_.gameDone) options_.gameDone(gamesDone_);
  if (gamesDone_ < options_.games) return;
  if (options_.until.empty()) finish(0, "");
  else finish(1, "autoplay: played to the end page and never reached " + options_.until);
}

void Autoplay::screenChanged(const Scene& scene) {
  // Each game has its own time to give up in, counted from its start page.
  if (scene.label == "startpage" && gamesDone_ > 0 && screen_ != "startpage") startedAt_ = runtime_.now();
  endCounted_ = false;
  screen_ = scene.label;
  screenSince_ = runtime_.now();
  detours_.screenChanged();
  if (!screen_.empty()) out() << "autoplay: " << screen_ << std::endl;
  pointer_.clear();
  if (pointer_.pressed()) pointer_.push(Action::up());
  pick_.reset();
  toolKey_ = {0, 0};
  misses_.clear();
  dead_.clear();
  rubMark_.reset();
  carryTries_.clear();
  pressedAt_.clear();
  lastBounds_.clear();
  bounds_.clear();
}

void Autoplay::setIntent(std::string what) {
  if (what == intent_) return;
  intent_ = std::move(what);
  if (options_.narrate) {
    char at[32];
    std::snprintf(at, sizeof at, "%9.3f ", static_cast<double>(runtime_.now().count()) / 1e6);
    *options_.narrate << at << screenName(screen_) << ": " << intent_ << std::endl;
  }
}

void Autoplay::waitFor(const std::string& what) {
  setIntent(what);
  if (options_.pace.idle > rt::Seconds(0)) pointer_.push(Action::wait(options_.pace.idle));
}

rt::Point Autoplay::clampToStage(rt::Point p) const {
  // What the screen shows, which may be more than the stage.
  const rt::Rect s = runtime_.stage().screenRect();
  return {std::clamp(p.x, s.left() + 1, s.right() - 1), std::clamp(p.y, s.top() + 1, s.bottom() - 1)};
}

void Autoplay::moveTo(rt::Point p) {
  double d = distance(pointer_.position(), p);
  pointer_.push(Action::move(p, travelTime(options_.pace, d), options_.pace.instantMoveEvents));
}

rt::Point Autoplay::aimInto(const Scene& scene, const Region& region, int attempt, bool press) const {
  const rt::Rect& b = region.bounds;
  auto pointAt = [&](int k) {
    rt::Point p = centre(b);
    if (k > 0)
      p = {b.x + b.width * (0.15 + 0.7 * radicalInverse(k, 2)), b.y + b.height * (0.15 + 0.7 * radicalInverse(k, 3))};
    return clampToStage({p.x - scene.hand.offset.x, p.y - scene.hand.offset.y});
  };
  rt::Point first = pointAt(attempt);
  if (!press) return first;
  constexpr int kTries = 16;
  for (int k = attempt; k < attempt + kTries; ++k) {
    rt::Point p = pointAt(k);
    if (!onShellControl(runtime_.stage(), root_, p)) return p;
  }
  return first;
}

bool Autoplay::settled(const Pressable& p) const {
  auto it = lastBounds_.find(p.name);
  return it != lastBounds_.end() && atRest(it->second, p.bounds);
}

bool Autoplay::coolingDown(const Pressable& p) const {
  auto it = pressedAt_.find(p.name);
  return it != pressedAt_.end() && runtime_.now() - it->second < kPressAgainAfter;
}

const Pressable* Autoplay::choose(const Scene& scene) const {
  const Pressable* first = nullptr;
  for (const Pressable& p : scene.pressables)
    if (!coolingDown(p)) {
      first = &p;
      break;
    }
  if (!first || first->kind != Pressable::Kind::LevelButton) return first;
  // The next level to play is the open one not yet finished (frame 2); with every level
  // finished (the kept progress leaves them so after a replay), the first after those played
  // since the start page, so that a game plays them all in turn; else the last one.
  const Pressable* after = nullptr;
  const Pressable* next = nullptr;
  const Pressable* last = nullptr;
  for (const Pressable& p : scene.pressables) {
    if (p.kind != Pressable::Kind::LevelButton || coolingDown(p)) continue;
    if (p.level > playedUpTo_ && (!after || p.level < after->level)) after = &p;
    if (p.frame == 2 && (!next || p.level < next->level)) next = &p;
    if (!last || p.level > last->level) last = &p;
  }
  return next ? next : after ? after : last;
}

void Autoplay::decide(const Scene& scene) {
  if (scene.label != screen_) return;  // the next tick announces the new screen first
  if (scene.label == "startpage") playedUpTo_ = 0;
  else if (scene.level() > 0) playedUpTo_ = std::max(playedUpTo_, scene.level());
  // A dialog or an ad over the game goes first: until it is closed the game below waits, and
  // a press meant for the game would land on it (the leave panel's yes quits). A window a
  // detour opened is the detour's.
  for (const Pressable& cover : scene.pressables) {
    if (cover.kind != Pressable::Kind::Dismiss && cover.kind != Pressable::Kind::AdClose) break;
    if (cover.kind == Pressable::Kind::Dismiss && detours_.owns(scene, *cover.object)) continue;
    if (pointer_.pressed()) pointer_.push(Action::up());
    planPress(scene, cover);
    return;
  }
  if (!pointer_.pressed() && detours_.step(scene, pointer_, options_.pace, out())) {
    setIntent(detours_.intent());
    return;
  }
  if (scene.label == "endpage") {
    const Pressable* replay = scene.firstPressable();
    if (!endCounted_ || !replay || replay->kind != Pressable::Kind::Replay)
      waitFor("watching the end page");
    else if (coolingDown(*replay))
      waitFor("waiting for the start page after replay");
    else if (!settled(*replay))
      waitFor("waiting for the replay button to come to rest");
    else
      planPress(scene, *replay);
    return;
  }
  if (!scene.hand.empty()) {
    if (pick_ && pick_->handFrame == 0) pick_->handFrame = scene.hand.frame;
    if (scene.stroke)
      planStroke(scene);
    else if (pick_ && isCarried(pick_->kind) && pick_->handFrame == scene.hand.frame)
      planCarry(scene);
    else
      planTool(scene);
    return;
  }
  // A tool picked again later, even on the same hint frame, starts with a drop.
  toolKey_ = {0, 0};
  if (pointer_.pressed()) {
    setIntent("letting go");
    pointer_.push(Action::up());
    return;
  }
  const Pressable* p = choose(scene);
  if (!p) {
    if (scene.label == "startpage")
      waitFor("waiting for the play button");
    else if (scene.label == "selectionpage")
      waitFor("waiting for an open level button");
    else if (scene.level() > 0)
      waitFor("waiting for something to press (an icon, a piece, a hotspot or the done button)");
    else
      waitFor("waiting on " + screenName(scene.label));
    return;
  }
  if (!settled(*p)) {
    waitFor("waiting for " + p->name + " to come to rest");
    return;
  }
  planPress(scene, *p);
}

void Autoplay::planPress(const Scene&, const Pressable& p) {
  setIntent("pressing the " + kindName(p.kind) + " " + p.name);
  moveTo(p.at);
  pointer_.push(Action::wait(options_.pace.beforePress));
  pointer_.push(Action::down(p.object->weak_from_this()));
  if (isPick(p.kind)) {
    // Held down: the tool or piece is dragged from here.
    pick_ = Pick{p.kind, p.name, 0};
    return;
  }
  pick_.reset();
  pressedAt_[p.name] = runtime_.now();
  pointer_.push(Action::up());
  pointer_.push(Action::wait(options_.pace.afterRelease));
}

void Autoplay::planTool(const Scene& scene) {
  const std::pair<int, int> key{scene.hand.frame, scene.hintFrame};
  if (key != toolKey_) {
    toolKey_ = key;
    dropTries_ = 0;
    dropDue_ = true;
    misses_.clear();
    dead_.clear();
    rubMark_.reset();
  }
  const std::string tool = "the tool of hand frame " + std::to_string(scene.hand.frame);
  // Whether a tool is dropped or rubbed shows only in what it does: a release over the hint's
  // spot drops a drop tool and leaves a rub tool in the hand.
  std::optional<Region> spot =
      !scene.hintAreas.empty() ? std::optional<Region>(scene.hintAreas.front()) : scene.hintHit;
  if (dropDue_ && spot) {
    dropDue_ = false;
    bool press = !pointer_.pressed();
    rt::Point aim = aimInto(scene, *spot, dropTries_++, press);
    setIntent("dropping " + tool + " on " + spot->name);
    moveTo(aim);
    pointer_.push(Action::wait(options_.pace.beforePress));
    if (press) pointer_.push(Action::down());
    pointer_.push(Action::up());
    pointer_.push(Action::wait(options_.pace.afterRelease));
    return;
  }

  std::string lastGood;
  if (rubMark_) {
    bool advanced = scene.bar.outer != rubMark_->outer || scene.bar.inner != rubMark_->inner;
    if (advanced) {
      lastGood = rubMark_->candidate;
      misses_[lastGood] = 0;
    } else if (++misses_[rubMark_->candidate] >= kMissesBeforeNextSpot) {
      dead_.insert(rubMark_->candidate);
    }
    rubMark_.reset();
  }
  std::vector<Region> candidates = scene.hintAreas;
  if (scene.hintHit) candidates.push_back(*scene.hintHit);
  for (Region& r : ownBoundsCandidates(scene)) candidates.push_back(std::move(r));
  // Keep rubbing where it works, as a player does, until that spot gives no more.
  std::stable_partition(candidates.begin(), candidates.end(), [&](const Region& r) { return r.name == lastGood; });
  for (const Region& r : candidates) {
    if (dead_.count(r.name)) continue;
    planRub(scene, r);
    return;
  }
  // Nothing took the tool: start over, releasing elsewhere on the spot first.
  dead_.clear();
  misses_.clear();
  dropDue_ = true;
  if (spot)
    planTool(scene);
  else
    waitFor("rubbing with " + tool + ": no spot takes it");
}

void Autoplay::planRub(const Scene& scene, const Region& region) {
  rubMark_ = RubMark{region.name, scene.bar.outer, scene.bar.inner};
  setIntent("rubbing with the tool of hand frame " + std::to_string(scene.hand.frame) + " over " + region.name);
  rt::Point c = centre(region.bounds);
  c = {c.x - scene.hand.offset.x, c.y - scene.hand.offset.y};
  // Within the spot's own extent the working area always overlaps it.
  double ax = std::clamp(region.bounds.width * 0.3, 2.0, 50.0);
  double ay = std::clamp(region.bounds.height * 0.15, 0.0, 12.0);
  moveTo(clampToStage(c));
  for (int k = 1; k <= kRubMovesPerPass; ++k)
    pointer_.push(Action::move(clampToStage({c.x + ax * std::sin(k * 1.1), c.y + ay * std::cos(k * 1.7)}),
                               options_.pace.rubStep));
}

void Autoplay::planCarry(const Scene& scene) {
  std::optional<Region> place = scene.hintHit;
  if (!place && !scene.highlightedSlots.empty()) place = scene.highlightedSlots.front();
  if (!place) {
    waitFor("carrying " + pick_->name + ": no place for it is shown");
    return;
  }
  int attempt = carryTries_[pick_->name]++;
  rt::Point aim = aimInto(scene, *place, attempt, false);
  setIntent("carrying " + pick_->name + " to " + place->name);
  moveTo(aim);
  pointer_.push(Action::wait(options_.pace.beforePress));
  pointer_.push(Action::up());
  pointer_.push(Action::wait(options_.pace.afterRelease));
}

void Autoplay::planStroke(const Scene& scene) {
  const Stroke& s = *scene.stroke;
  int attempt = carryTries_["stroke " + s.spot]++;
  rt::Point from = aimInto(scene, s.from, attempt, true);
  rt::Point to = aimInto(scene, s.to, attempt, false);
  setIntent("stroking " + s.spot + " from hit01 to hit02");
  if (pointer_.pressed()) pointer_.push(Action::up());
  moveTo(from);
  pointer_.push(Action::wait(options_.pace.beforePress));
  pointer_.push(Action::down());
  // The first move after the press must still be over the first mark.
  double d = distance(from, to);
  rt::Point nudge =
      d > 0 ? rt::Point{from.x + (to.x - from.x) / d, from.y + (to.y - from.y) / d} : rt::Point{from.x + 1, from.y};
  pointer_.push(Action::move(nudge, options_.pace.rubStep));
  int events = std::max(6, int(d / 15));
  pointer_.push(Action::move(to, travelTime(options_.pace, d), events));
  pointer_.push(Action::wait(options_.pace.beforePress));
  pointer_.push(Action::up());
  pointer_.push(Action::wait(options_.pace.afterRelease));
}

int runHeadless(rt::Runtime& runtime, rt::Clip& root, Options options) {
  Autoplay bot(runtime, root, options);
  bot.attach();
  while (!bot.finished() && !runtime.app().exitRequested()) runtime.advanceFrames(1);
  return bot.end();
}

}  // namespace autoplay

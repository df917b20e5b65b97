/*
 * Throws seeded random input at the running game, checks after the frames that it is still on a
 * known screen without handler errors, and finally has the bot finish it from wherever that left
 * it. play() covers one launch: act() picks an event, note() logs it before it is carried out, and
 * frames() moves the game on. The random generator, time played, log, digest and list of screens
 * seen belong to the Monkey and carry over launches, while Launch holds what one launch needs. If
 * the game quits, play() sets relaunch_ and returns 0, and the remaining time is left for another
 * call.
 */
#include "app/autoplay/Monkey.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/autoplay/Autoplay.h"
#include "runtime/Event.h"
#include "runtime/Trace.h"

namespace autoplay {
namespace {

// The root's labelled screens besides the levels'; frame 1, unlabelled, is the preloader.
constexpr std::array<std::string_view, 4> kShellScreens = {"startpage", "selectionpage", "endpage", "loaderpage"};

bool isScreen(std::string_view label, const std::vector<LevelSign>& levels) {
  return std::find(kShellScreens.begin(), kShellScreens.end(), label) != kShellScreens.end() ||
         std::any_of(levels.begin(), levels.end(), [&](const LevelSign& l) { return l.label == label; });
}

std::string at(rt::Point p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f,%.0f", p.x, p.y);
  return buf;
}

// Whole milliseconds, the remainder cut off: 1999 microseconds give "1 ms".
std::string ms(rt::Micros t) { return std::to_string(t.count() / 1000) + " ms"; }

// Whether a press on `o` reaches a handler of the game's: a button, or a clip that listens.
bool answersPresses(const rt::DisplayObject& o) {
  if (auto* c = dynamic_cast<const rt::Clip*>(&o); c && c->buttonMode()) return true;
  return o.hasEventListener(rt::MouseEvent::MOUSE_DOWN) || o.hasEventListener(rt::MouseEvent::CLICK) ||
         o.hasEventListener(rt::MouseEvent::MOUSE_UP);
}

// What is up on the stage: its children and the root's, the hidden ones left out, each with its
// frame; enough to see a dialog, a panel or a wipe left standing.
std::string shown(const rt::Stage& stage) {
  std::string out;
  auto describe = [&out](const rt::DisplayObject& o) {
    auto* c = dynamic_cast<const rt::Clip*>(&o);
    out += " " + (o.name().empty() ? (c ? c->className() : std::string("?")) : o.name());
    if (c && c->totalFrames() > 1) out += "@" + std::to_string(c->currentFrame());
  };
  for (size_t i = 0; i < stage.numChildren(); ++i) {
    const rt::DisplayObject& child = stage.getChildAt(i);
    if (!child.visible()) continue;
    describe(child);
    // Only the stage's first child is opened up, and only one level deep; other children appear by
    // name and frame alone.
    if (auto* c = dynamic_cast<const rt::Clip*>(&child); c && i == 0) {
      out += " [";
      for (size_t j = 0; j < c->numChildren(); ++j)
        if (c->getChildAt(j).visible()) describe(c->getChildAt(j));
      out += " ]";
    }
  }
  return out;
}

}  // namespace

// The state of one launch. The trace tap's callback captures this object's address and appends to
// handlerErrors, so a Launch has to stay where it was built.
struct Monkey::Launch {
  Launch(rt::Runtime& runtime, rt::Clip& root, std::function<void()> settle)
      : runtime(runtime), root(root), settle(std::move(settle)), tap([this](std::string_view line) {
          if (line.substr(0, rt::kHandlerErrorPrefix.size()) == rt::kHandlerErrorPrefix) handlerErrors.emplace_back(line);
        }) {}

  rt::Runtime& runtime;
  rt::Clip& root;
  std::function<void()> settle;
  std::vector<std::string> handlerErrors;
  std::string problem;  // the first check that failed, at any frame
  // Declared last so that handlerErrors exists before the tap can deliver a line, and is still
  // there when the tap is destroyed.
  rt::TraceTap tap;
};

// The seed is in the header, so even a crash or hang report says which run to repeat.
Monkey::Monkey(MonkeyOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      lastWords_("monkey: seed " + std::to_string(options_.seed) + ": ", log_, options_.hangAfter) {}

Monkey::~Monkey() = default;

std::ostream& Monkey::out() const { return options_.out ? *options_.out : std::cout; }
std::ostream& Monkey::err() const { return options_.err ? *options_.err : std::cerr; }

// Returns 1 on the first failed check, 0 with relaunch_ set when the game quit, and otherwise the
// result of the bot's closing game.
int Monkey::play(rt::Runtime& runtime, rt::Clip& root, std::function<void()> settle) {
  Launch l(runtime, root, std::move(settle));
  ++launches_;
  relaunch_ = false;
  log_.add("launch " + std::to_string(launches_) + " at " + std::to_string(played_.count() / 1'000'000) +
           " s of the monkey's time");
  const rt::Micros start = runtime.now();
  // Time left over all launches: with a duration of 600 s, 200 s played earlier and 50 s into this
  // launch, 350 s remain.
  auto left = [&] { return options_.duration - played_ - (runtime.now() - start); };
  if (std::string problem = check(l); !problem.empty()) return fail(l, problem);
  // A frame before the first event, so that even a game that quits at the first key uses up
  // the monkey's time and the launches end.
  frames(l, 1);
  while (left() > rt::Micros(0) && !runtime.app().exitRequested()) {
    act(l, left());
    // frames() runs nothing once an exit is requested, so an error raised by the very event that
    // quit the game is caught here.
    if (l.problem.empty()) l.problem = check(l);
    if (!l.problem.empty()) return fail(l, l.problem);
  }
  // Booked before the branches below: the next launch counts its time from this sum and the bot's
  // report prints it. The bot's closing game is not included.
  played_ += runtime.now() - start;
  if (runtime.app().exitRequested()) {
    relaunch_ = true;
    return 0;
  }
  return finishWithTheBot(l);
}

void Monkey::note(Launch& l, const std::string& what) {
  ++events_;
  // Folds in the event text byte by byte, so the order of events matters as well as their content.
  // Launch number and time stamp stay out of it. The unsigned char keeps bytes above 127 from
  // being sign-extended.
  for (unsigned char c : what) digest_ = (digest_ ^ c) * 1099511628211ull;
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%d/%.3f s: ", launches_, static_cast<double>(l.runtime.now().count()) / 1e6);
  log_.add(stamp + what);
  rt::trace("[monkey] " + (stamp + what));
  lastWords_.progress();
}

// Goes on to the end even after a check fails, but keeps the first problem, which is the one
// reported. An exit request ends it early.
void Monkey::frames(Launch& l, int n) {
  for (int i = 0; i < n && !l.runtime.app().exitRequested(); ++i) {
    l.runtime.advanceFrames(1);
    if (l.settle) l.settle();
    if (l.problem.empty()) l.problem = check(l);
    lastWords_.progress();
  }
}

// In whole frames, so that work in flight settles at each.
void Monkey::wait(Launch& l, rt::Micros dt) {
  const double frameRate = l.runtime.config().frameRate;
  // Rounds to the nearest frame and runs at least one. At 30 frames a second, 250 ms become 8
  // frames, and 10 ms, which round to 0, still take 1.
  frames(l, std::max(1, static_cast<int>(static_cast<double>(dt.count()) * frameRate / 1e6 + 0.5)));
}

// Most presses go where the game listens (its buttons and pieces), some on anything shown, the
// rest anywhere at all.
rt::Point Monkey::somewhere(Launch& l) {
  rt::Stage& stage = l.runtime.stage();
  std::uniform_real_distribution<double> unit(0, 1);
  const double roll = unit(random_);
  // Below 0.5 the point is drawn from the listening boxes, from 0.5 to 0.7 from the shown ones,
  // and above that from the whole screen. An empty listening list falls back to the shown boxes,
  // an empty shown list to the whole screen.
  if (roll < 0.7) {
    std::vector<rt::Rect> listening, shown;
    const rt::Rect stageRect = stage.screenRect();
    std::vector<const rt::Clip*> todo{&stage};
    while (!todo.empty()) {
      const rt::Clip* clip = todo.back();
      todo.pop_back();
      for (size_t i = 0; i < clip->numChildren(); ++i) {
        const rt::DisplayObject& child = clip->getChildAt(i);
        // A hidden clip is not put on the list either, so its whole subtree is left out.
        if (!child.visible()) continue;
        rt::Rect b = child.getBounds();
        if (b.width > 0 && b.height > 0 && b.intersects(stageRect)) {
          shown.push_back(b);
          if (child.mouseEnabled() && answersPresses(child)) listening.push_back(b);
        }
        if (auto* c = dynamic_cast<const rt::Clip*>(&child)) todo.push_back(c);
      }
    }
    const std::vector<rt::Rect>& pool = roll < 0.5 && !listening.empty() ? listening : shown;
    if (!pool.empty()) {
      const rt::Rect& b = pool[std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random_)];
      // A box may hang over the stage's edge, so the point is clamped back: x -40, width 100 and a
      // draw of 0.2 give -20, which becomes 0 on a stage starting at 0. The braces fix the order
      // of the two draws, x before y, which keeps a seed repeatable.
      return {std::clamp(b.x + unit(random_) * b.width, stageRect.left(), stageRect.right() - 1),
              std::clamp(b.y + unit(random_) * b.height, stageRect.top(), stageRect.bottom() - 1)};
    }
  }
  const rt::Rect screen = stage.screenRect();
  return {screen.x + unit(random_) * screen.width, screen.y + unit(random_) * screen.height};
}

// Press and release come within the same frame; no game time passes between them.
void Monkey::tap(Launch& l, rt::Point p) {
  rt::Stage& stage = l.runtime.stage();
  stage.pointerMove(p);
  stage.pointerDown(p);
  stage.pointerUp(p);
}

// The bot plays for a while from wherever the game is, so the monkey also gets to the screens
// random presses alone seldom reach, and breaks into them at any point.
void Monkey::botStretch(Launch& l, rt::Micros span) {
  std::ostringstream quiet;
  Options o = Options::headless();
  o.out = &quiet;
  o.err = &quiet;
  o.levels = options_.levels;
  {
    // The inner block destroys the bot before the pointer is lifted below. Its status is not
    // looked at: getting stuck in this short stretch is no failure, though frames() still runs the
    // checks.
    Autoplay bot(l.runtime, l.root, o);
    bot.attach();
    const rt::Micros until = l.runtime.now() + span;
    while (l.runtime.now() < until && !bot.finished() && !l.runtime.app().exitRequested()) frames(l, 1);
  }
  // A finger that was down when the bot stopped is lifted.
  l.runtime.stage().pointerUp(l.runtime.stage().pointer());
}

// `left`: of the monkey's time; the long events end with it.
void Monkey::act(Launch& l, rt::Micros left) {
  rt::Runtime& runtime = l.runtime;
  rt::Stage& stage = runtime.stage();
  auto between = [&](int lo, int hi) {
    return rt::Micros(int64_t{std::uniform_int_distribution<int>(lo, hi)(random_)} * 1000);
  };
  // One roll of 0 to 99, so the distance between two limits is the event's share in percent: 38
  // for a tap, 20 for a drag (56 to 75), 1 for a network change.
  const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
  if (roll < 38) {
    rt::Point p = somewhere(l);
    note(l, "tap " + at(p));
    tap(l, p);
  } else if (roll < 48) {
    rt::Point p = somewhere(l);
    const rt::Micros gap = between(30, 250);
    note(l, "double tap " + at(p) + ", " + ms(gap) + " apart");
    tap(l, p);
    wait(l, gap);
    tap(l, p);
  } else if (roll < 56) {
    rt::Point p = somewhere(l);
    const rt::Micros hold = between(500, 3000);
    note(l, "long press " + at(p) + " for " + ms(hold));
    stage.pointerMove(p);
    stage.pointerDown(p);
    wait(l, hold);
    stage.pointerUp(p);
  } else if (roll < 76) {
    rt::Point from = somewhere(l), to = somewhere(l);
    const int steps = std::uniform_int_distribution<int>(1, 45)(random_);
    note(l, "drag " + at(from) + " to " + at(to) + " in " + std::to_string(steps) + " frames");
    stage.pointerMove(from);
    stage.pointerDown(from);
    for (int i = 1; i <= steps && !runtime.app().exitRequested(); ++i) {
      frames(l, 1);
      // Runs from 1/steps to exactly 1, so an uninterrupted drag has reached its target before the
      // release.
      const double t = static_cast<double>(i) / steps;
      stage.pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    stage.pointerUp(to);
  } else if (roll < 86) {
    // The back key most: the leave dialog is where the game can be quit.
    static constexpr std::array<rt::Key, 5> kKeys = {rt::Key::Back, rt::Key::Back, rt::Key::Menu, rt::Key::Search,
                                                     rt::Key::Other};
    const rt::Key key = kKeys[std::uniform_int_distribution<size_t>(0, kKeys.size() - 1)(random_)];
    note(l, "key " + std::string(rt::keyName(key)));
    runtime.app().keyDown(key);
  } else if (roll < 93) {
    const rt::Micros away = between(20, 8000);
    note(l, "focus lost for " + ms(away));
    runtime.app().deactivate();
    wait(l, away);
    // The game may quit while it is in the background; it is then not activated again.
    if (!runtime.app().exitRequested()) runtime.app().activate();
  } else if (roll < 97) {
    // Cut to the time left: a draw of 45 s with 12 s remaining plays 12 s.
    const rt::Micros span = std::min(between(2000, 45000), left);
    note(l, "the bot plays for " + ms(span));
    botStretch(l, span);
  } else if (roll < 98) {
    // The phone's network came or went: the game asks the service again.
    note(l, "network change");
    runtime.app().networkChange();
  } else {
    const rt::Micros span = std::min(between(1000, 10000), left);
    note(l, "nothing for " + ms(span));
    wait(l, span);
    // This event is itself a pause, so the one below is skipped.
    return;
  }
  // A pause between two events: mostly short, now and then long enough for animations to end.
  const bool longPause = std::uniform_int_distribution<int>(0, 9)(random_) == 0;
  // Even a drawn pause of 0 ms runs one frame, so game time advances between events and the loop
  // in play() comes to its end.
  if (!runtime.app().exitRequested()) wait(l, longPause ? between(300, 4000) : between(0, 300));
}

// Returns the first problem found, or an empty string. Handler errors stay in the list, so a later
// call reports them again. On success it also records the screen, in order of first sight.
std::string Monkey::check(Launch& l) {
  if (!l.handlerErrors.empty()) {
    std::string all;
    for (const auto& e : l.handlerErrors) all += (all.empty() ? "" : "; ") + e;
    return "a handler ended in an error: " + all;
  }
  if (!l.root.onStage()) return "the game's root is no longer on the stage";
  const int frame = l.root.currentFrame();
  const std::string label = l.root.currentFrameLabel();
  // Frame 1 passes only without a label, and a later frame only with a known one: frame 7 labelled
  // "endpage" passes, frame 7 without a label does not.
  const bool known = frame == 1 ? label.empty()
                                : isScreen(label, options_.levels.empty() ? levelsOf(l.root) : options_.levels);
  if (!known)
    return "the root shows frame " + std::to_string(frame) + " (label '" + label + "'), not one of the game's screens";
  const std::string screen = frame == 1 ? "preloader" : label;
  if (std::find(screens_.begin(), screens_.end(), screen) == screens_.end()) screens_.push_back(screen);
  return {};
}

int Monkey::fail(Launch& l, const std::string& problem) {
  err() << "monkey: seed " << options_.seed << ": " << problem << "\nmonkey: on the stage:" << shown(l.runtime.stage())
        << "\nmonkey: seed " << options_.seed << ": the last events (launch/game time):\n";
  for (const auto& e : log_.lines()) err() << "  " << e << "\n";
  err().flush();
  return 1;
}

int Monkey::finishWithTheBot(Launch& l) {
  const std::string from = l.root.currentFrame() == 1 ? "the preloader" : l.root.currentFrameLabel();
  char digest[24];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(digest_));
  out() << "monkey: seed " << options_.seed << ": " << events_ << " events in " << played_.count() / 1'000'000
        << " s of game time over " << launches_ << " launch(es), digest " << digest << "; screens seen:";
  for (const auto& s : screens_) out() << " " << s;
  out() << "\nmonkey: the bot plays on from " << from << std::endl;
  log_.add("the bot plays on from " + from);

  std::ostringstream botOut, botErr;
  Options o = Options::headless();
  o.out = &botOut;
  o.err = &botErr;
  o.levels = options_.levels;
  Autoplay bot(l.runtime, l.root, o);
  bot.attach();
  // The checks go on while the bot plays. If the game quits before the bot is done, the loop ends
  // and bot.end() returns 1, which counts as a failure.
  while (!bot.finished() && !l.runtime.app().exitRequested()) {
    frames(l, 1);
    if (!l.problem.empty()) return fail(l, l.problem + " (while the bot played)");
  }
  if (bot.end() != 0) {
    // fail() adds its own line break after the problem, so the bot's trailing ones are dropped.
    std::string why = botErr.str();
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return fail(l, "the bot could not finish the game after the monkey: " + why);
  }
  out() << "monkey: seed " << options_.seed << ": the bot finished the game at " << l.runtime.now().count() / 1'000'000
        << " s of this launch's game time" << std::endl;
  return 0;
}

}  // namespace autoplay

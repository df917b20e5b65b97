// Language changes on a screen of 30 labels, fitted with the real text engine (pango, Noto), timed
// whole as the player waits for them: the choice saved, the texts looked up, every label refitted
// and laid out in the new language's fonts.
//   SwitchBack           a change into a language used before: every fit is remembered
//   SwitchBackUncached   the same with the fits worked out afresh, for comparison
//   FirstSwitch          a change into a language not used before, in a game started afresh on a
//                        text engine of its own (the process's font caches may hold the script)
//   FirstSwitchNewGame   the first change of a game in a process of its own, right after its first
//                        frame: nothing of the new language's script is loaded anywhere
//   FirstSwitchNewGameRehearsed  the same after the frames on which the game rehearses its
//                        languages while the picker is shown (worst_rehearsal_frame_ms: the most a
//                        frame spent rehearsing)
//   FirstSwitchFontsLoaded  the same on one text engine that has drawn those sizes before
//   LongQuestion         fitting a leave question of 525 bytes and of 1 KB into the dialog's box
// Before timing, SwitchBack checks every label in every language against the uncached fit.
// Times are wall times per change: `worst_ms` the slowest change (what a player notices),
// `median_ms` the median, `cpu_ms` the mean processor time of a change (what it costs when the
// machine is not busy with other work).
//   build/bench/sudsy_bench_localization --benchmark_filter='SwitchBack/|FirstSwitch'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/text/PangoTextMetrics.h"
#include "languages/LanguageTable.h"
#include "localization/TranslateClass.h"
#include "runtime/Clip.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"

namespace {

namespace fs = std::filesystem;
using localization::TranslateClass;

struct Label {
  std::string_view key;
  double width, height, size;
  int maxLines;
  std::string_view toCase;
};

constexpr std::string_view UP = TranslateClass::CASE_UP, LOW = TranslateClass::CASE_LOW,
                           FIRST = TranslateClass::CASE_UP_FIRST;

// The boxes and modes of the game's own labels: the leave dialog, the loading overlay, the menu
// bar's and the pages' buttons, the praise ribbons, and buttons of the other keys.
const Label kScreen[] = {
    {TranslateClass::IDS_TR_LEAVE_THE_GAME, 1001, 170, 66, 2, FIRST},
    {TranslateClass::IDS_TR_TAP_HERE_TO_RESUME, 1001, 170, 66, 2, FIRST},
    {TranslateClass::IDS_TR_YES, 272, 64, 44, 1, UP},
    {TranslateClass::IDS_TR_NO, 272, 64, 44, 1, UP},
    {TranslateClass::IDS_TR_LOADING, 800, 110, 76, 1, UP},
    {TranslateClass::IDS_TR_PLEASE_WAIT, 700, 70, 40, 1, LOW},
    {TranslateClass::IDS_TR_MORE_GAMES, 156, 80, 26, 2, UP},
    {TranslateClass::IDS_TR_REPLAY, 200, 92, 34, 2, UP},
    {TranslateClass::IDS_TR_DONE, 180, 84, 32, 2, UP},
    {TranslateClass::IDS_TR_LOADING, 600, 84, 40, 2, UP},
    {TranslateClass::IDS_TR_FANTASTIC, 280, 48, 30, 2, UP},
    {TranslateClass::IDS_TR_FABULOUS, 280, 48, 30, 2, UP},
    {TranslateClass::IDS_TR_AWESOME, 280, 48, 30, 2, UP},
    {TranslateClass::IDS_TR_GREAT_JOB, 280, 48, 30, 2, UP},
    {TranslateClass::IDS_TR_WELL_DONE, 280, 48, 30, 2, UP},
    {TranslateClass::IDS_TR_PLAY, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_NEXT, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_SKIP, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_BACK, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_TRY_AGAIN, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_PLAY_AGAIN, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_LEVEL, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_CONTINUE, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_CLOSE, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_OK, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_EASY, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_MEDIUM, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_HARD, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_VERY_GOOD, 200, 60, 30, 2, UP},
    {TranslateClass::IDS_TR_EXCELLENT, 200, 60, 30, 2, UP},
};

struct TempDir {
  fs::path path;
  TempDir() {
    std::random_device rd;
    path = fs::temp_directory_path() / ("sudsy-locbench-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A game's localization on its own text engine, with the 30 labels placed on the stage.
struct Screen {
  TempDir dir;
  std::unique_ptr<backend::PangoTextMetrics> ownMetrics;
  const backend::PangoTextMetrics* metrics;
  std::unique_ptr<rt::Runtime> runtime;
  std::unique_ptr<TranslateClass> loc;
  std::vector<std::shared_ptr<rt::TextField>> fields;

  // Without `shared` the screen has a text engine of its own, with nothing loaded yet.
  explicit Screen(bool rememberFits = true, const backend::PangoTextMetrics* shared = nullptr)
      : ownMetrics(shared ? nullptr : std::make_unique<backend::PangoTextMetrics>()),
        metrics(shared ? shared : ownMetrics.get()) {
    rt::TextField::setMetrics(metrics);
    rt::RuntimeServices services;
    services.records = std::make_unique<rt::LocalRecords>(dir.path / "records");
    services.embedded = std::make_unique<rt::EmbeddedData>(SUDSY_ASSETS_DIR);
    services.device.language = "en-GB";
    runtime = std::make_unique<rt::Runtime>(rt::RuntimeConfig{}, std::move(services));
    loc = std::make_unique<TranslateClass>(*runtime);
    loc->setFitCacheEnabled(rememberFits);
    auto holder = std::make_shared<rt::Clip>();
    runtime->stage().addChild(holder);
    for (const Label& label : kScreen) {
      auto field = std::make_shared<rt::TextField>();
      field->setWidth(label.width);
      field->setHeight(label.height);
      rt::TextFormat format;
      format.size = label.size;
      field->setTextFormat(format);
      field->setY(static_cast<double>(fields.size()) * 20);
      holder->addChild(field);
      loc->locText(*field, label.key, label.maxLines, true, label.toCase);
      fields.push_back(std::move(field));
    }
  }
  ~Screen() {
    fields.clear();
    loc.reset();
    runtime.reset();
    if (ownMetrics) rt::TextField::setMetrics(nullptr);
  }
  const localization::core::Language& language(size_t i) const { return *loc->languages()[i % loc->languages().size()]; }
  size_t languageCount() const { return loc->languages().size(); }
  std::string shown() const {
    std::string out;
    for (const auto& f : fields)
      out += f->text() + "|" + std::to_string(f->getTextFormat().size) + "|" + std::to_string(f->y()) + "\n";
    return out;
  }
};

// The processor time of the process (the text engine sorts fonts on a thread of its own): on a
// busy machine the wall time also counts other programs.
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The wall times of a case's changes, reported as the slowest, the median and the mean
// processor time: one slow change is what a player notices, however fast the others are.
struct Times {
  std::vector<double> wall;
  double cpu = 0;

  void add(benchmark::State& state, double wallSeconds, double cpuSeconds) {
    wall.push_back(wallSeconds);
    cpu += cpuSeconds;
    state.SetIterationTime(wallSeconds);
  }
  void report(benchmark::State& state) {
    if (wall.empty()) return;
    std::sort(wall.begin(), wall.end());
    state.counters["worst_ms"] = wall.back() * 1000;
    state.counters["median_ms"] = wall[wall.size() / 2] * 1000;
    state.counters["cpu_ms"] = cpu * 1000 / static_cast<double>(wall.size());
  }
};

// Times each iteration's `change` alone; `prepare` (untimed) gives what the change works on.
template <class Prepare, class Change>
void timeEach(benchmark::State& state, Prepare&& prepare, Change&& change) {
  Times times;
  for (auto _ : state) {
    auto subject = prepare();
    const double cpuStart = processSeconds();
    const auto start = std::chrono::steady_clock::now();
    change(*subject);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.add(state, seconds, processSeconds() - cpuStart);
  }
  times.report(state);
}

// Every change on the one screen, into the languages in turn.
void switchInTurn(benchmark::State& state, Screen& screen) {
  size_t next = 0;
  timeEach(state, [&] { return &screen; }, [&](Screen& s) { s.loc->changeLang(s.language(next++)); });
}

void SwitchBack(benchmark::State& state) {
  Screen screen;
  {
    // Every fit, remembered or not, is what fitting afresh gives.
    Screen fresh(false, screen.metrics);
    for (size_t i = 0; i < screen.languageCount(); ++i) {
      screen.loc->changeLang(screen.language(i));
      fresh.loc->changeLang(fresh.language(i));
      if (screen.shown() != fresh.shown()) {
        state.SkipWithError(("remembered fits differ from fresh ones in " + screen.language(i).iconLabel).c_str());
        return;
      }
    }
  }
  rt::TextField::setMetrics(screen.metrics);
  switchInTurn(state, screen);
}

void SwitchBackUncached(benchmark::State& state) {
  Screen screen(false);
  for (size_t i = 0; i < screen.languageCount(); ++i) screen.loc->changeLang(screen.language(i));
  switchInTurn(state, screen);
}

void FirstSwitch(benchmark::State& state) {
  size_t next = 0;
  timeEach(
      state, [] { return std::make_unique<Screen>(); },  // starts in British English, row 4
      [&](Screen& screen) {
        if (next % screen.languageCount() == 3) ++next;
        screen.loc->changeLang(screen.language(next++));
      });
}

// The same, on one text engine for all iterations: its fonts are loaded at the sizes earlier
// games used, so this is the fitting's own cost of a new language, without the text engine's
// set-up of a font size it has not drawn before.
void FirstSwitchFontsLoaded(benchmark::State& state) {
  backend::PangoTextMetrics shared;
  size_t next = 0;
  timeEach(
      state, [&] { return std::make_unique<Screen>(true, &shared); },
      [&](Screen& screen) {
        if (next % screen.languageCount() == 3) ++next;
        screen.loc->changeLang(screen.language(next++));
      });
  rt::TextField::setMetrics(nullptr);
}

// A change as a player makes it first after starting the game: each change in a process of its
// own (started by this program), so nothing of the new language's script is loaded yet, neither
// by the text engine nor by the process's font caches. The screen is set up and one frame run
// before the change, untimed.
constexpr std::string_view kNewGameChild = "--new-game-change";

struct ChildTimes {
  double wall = -1, cpu = -1;
  double slowestRehearsal = 0;  // the slowest frame's rehearsal, wall time
};

ChildTimes changeInNewGame(size_t languageIndex, bool rehearsed) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string command = "'" + self + "' " + std::string(kNewGameChild) + " " + std::to_string(languageIndex) +
                              (rehearsed ? " rehearsed" : " at-once");
  ChildTimes times;
  if (FILE* child = ::popen(command.c_str(), "r")) {
    if (std::fscanf(child, "%lf %lf %lf", &times.wall, &times.cpu, &times.slowestRehearsal) != 3) times = {};
    if (::pclose(child) != 0) times = {};
  }
  return times;
}

int newGameChild(size_t languageIndex, bool rehearsed) {
  Screen screen;
  screen.runtime->advanceFrames(1);
  double slowestRehearsal = 0;
  if (rehearsed) {
    // What the game does while the picker is shown: a language a frame after the first.
    screen.loc->rehearseOnIdleFrames();
    while (screen.loc->rehearsalsLeft() > 0) {
      const auto start = std::chrono::steady_clock::now();
      screen.runtime->advanceFrames(1);
      slowestRehearsal =
          std::max(slowestRehearsal, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
  const double cpuStart = processSeconds();
  const auto start = std::chrono::steady_clock::now();
  screen.loc->changeLang(screen.language(languageIndex));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.9f %.9f %.9f\n", wall, processSeconds() - cpuStart, slowestRehearsal);
  return 0;
}

void newGameChanges(benchmark::State& state, bool rehearsed) {
  Times times;
  double slowestRehearsal = 0;
  size_t next = 0;
  for (auto _ : state) {
    if (next % languages::gameLanguageCount() == 3) ++next;  // British English, where the game starts
    const ChildTimes child = changeInNewGame(next++, rehearsed);
    if (child.wall < 0) {
      state.SkipWithError("the game of a change did not report its time");
      return;
    }
    times.add(state, child.wall, child.cpu);
    slowestRehearsal = std::max(slowestRehearsal, child.slowestRehearsal);
  }
  times.report(state);
  // What the change's cost became: a frame that rehearses a language while the game idles.
  if (rehearsed) state.counters["worst_rehearsal_frame_ms"] = slowestRehearsal * 1000;
}

// The change as soon as the first frame is shown, and after the frames that rehearse it.
void FirstSwitchNewGame(benchmark::State& state) { newGameChanges(state, false); }
void FirstSwitchNewGameRehearsed(benchmark::State& state) { newGameChanges(state, true); }

void LongQuestion(benchmark::State& state) {
  Screen screen;
  std::string question;
  while (question.size() < static_cast<size_t>(state.range(0))) question += "do you really want to leave the game now? ";
  question.resize(static_cast<size_t>(state.range(0)));
  timeEach(
      state,
      [] {
        auto field = std::make_shared<rt::TextField>();
        field->setWidth(1001);
        field->setHeight(170);
        rt::TextFormat format;
        format.size = 66;
        field->setTextFormat(format);
        return field;
      },
      [&](rt::TextField& field) {
        screen.loc->writeInArea(field, question, 2, 67, true, false, true);
        benchmark::DoNotOptimize(field.text());
      });
}

}  // namespace

BENCHMARK(SwitchBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(260);
BENCHMARK(SwitchBackUncached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(52);
BENCHMARK(FirstSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(FirstSwitchNewGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(FirstSwitchNewGameRehearsed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(FirstSwitchFontsLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(104);
BENCHMARK(LongQuestion)->Arg(525)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
  if (argc == 4 && argv[1] == kNewGameChild) return newGameChild(std::stoul(argv[2]), argv[3] == std::string_view("rehearsed"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

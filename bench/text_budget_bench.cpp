// What one text field's layout costs the main thread at the edges of the shaping budget: the
// privacy policy view at its longest allowed page, and a letter under combining marks (as
// capped by rt::TextBudget, and as a hostile page would send it uncapped).
#include <benchmark/benchmark.h>

#include <string>

#include "backend/text/PangoTextMetrics.h"
#include "dialogs/PolicyHtml.h"
#include "runtime/TextBudget.h"
#include "runtime/TextFormat.h"

namespace {

const backend::PangoTextMetrics& metrics() {
  static backend::PangoTextMetrics m;
  return m;
}

// Paragraphs of ordinary words, `chars` characters in all.
std::string policyText(size_t chars) {
  const std::string sentence = "We keep no personal data about the children who play, and nothing is sold. ";
  std::string html;
  while (html.size() < chars) html += "<p>" + sentence + sentence + sentence + "</p>";
  return html;
}

std::string marks(size_t perBase, size_t bases) {
  std::string s;
  for (size_t b = 0; b < bases; ++b) {
    s += 'a';
    for (size_t i = 0; i < perBase; ++i) s += "\xCC\x81";  // U+0301
  }
  return s;
}

void layout(benchmark::State& state, const std::string& text, bool html) {
  rt::TextFormat format;
  format.size = 24;
  rt::TextLayoutRequest request;
  request.text = text;
  request.html = html;
  request.format = &format;
  request.wordWrap = true;
  request.multiline = true;
  int round = 0;
  for (auto _ : state) {
    // The policy view's width, nudged so that no layout is answered from the metrics' cache.
    request.boxWidth = 1000 + 1e-3 * (++round % 100'000);
    benchmark::DoNotOptimize(metrics().measure(request));
  }
  state.counters["chars"] = static_cast<double>(text.size());
}

void PolicyAtItsLimit(benchmark::State& state) {
  layout(state, policyText(dialogs::PolicyHtmlLimits::kMaxClusters), true);
}
void PolicyOfTheDemoServiceSize(benchmark::State& state) { layout(state, policyText(6000), true); }
// What a field is left with of a letter under 250,000 accents: kMaxMarksPerBase of them.
void MarksCapped(benchmark::State& state) {
  layout(state, rt::withinTextBudget(marks(250'000, 1)), false);
}
// A 60 KB page of them reaching the shaper uncapped (the fault the budget mends), on a cut
// scale so the benchmark ends: 2,000 accents.
void MarksUncapped(benchmark::State& state) { layout(state, marks(2'000, 1), false); }

}  // namespace

BENCHMARK(PolicyAtItsLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(PolicyOfTheDemoServiceSize)->Unit(benchmark::kMillisecond);
BENCHMARK(MarksCapped)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarksUncapped)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

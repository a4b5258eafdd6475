// The undo step a knife stroke makes at its end, on a 600 x 600 layer: 151 working windows of
// 256 x 256 along a 157-cell line, each moved about one cell from the last, so that all of them
// overlap one another. Timed: save(), the grouping and the snapshots, with the history holding
// nothing and with it holding 2 GB of snapshots of earlier strokes (written, so that they are the
// machine's memory). Beside it, the machine's limit for the same bytes: 8 threads copying them
// with memcpy.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Limits.h"
#include "TestCanvas.h"
#include "commands/CommandManager.h"
#include "commands/DrawingArtworkDrawingOperation.h"
#include "components/ArtworkData.h"
#include "foundation/Console.h"
#include "kernels/Kernels.h"
#include "tools/ApplicationManager.h"

namespace {

using namespace tessivarium;

constexpr std::int64_t kSide = 600;
constexpr int kWindows = 151;
constexpr std::int64_t kMegabyte = 1 << 20;

struct History {
  History() = default;
  History(const History&) = delete;
  History& operator=(const History&) = delete;
  ~History() {
    if (canvas) canvas->cleanResources();
    AppManager().setCurrentPaint(nullptr);
  }
  std::shared_ptr<testsupport::TestCanvas> canvas;
};

std::vector<graphics::Rect> knifeLine() {
  std::vector<graphics::Rect> rects;
  for (int i = 0; i < kWindows; ++i) rects.emplace_back(std::floor(94 + 156.0 * i / (kWindows - 1)), 172, 256, 256);
  return rects;
}

// A canvas whose history holds at least `heldMegabytes` of snapshots of one working window each,
// as many as the knife's strokes held before their windows were kept once.
void makeHistory(History& history, std::int64_t heldMegabytes) {
  foundation::setConsoleSink([](std::string_view) {});
  kernels::registerAll();
  AppManager().setLimitedHeap(heldMegabytes + 1024);
  history.canvas = testsupport::makeCanvas(kSide, kSide);
  AppManager().setCurrentPaint(history.canvas);
  history.canvas->saveBefore(history.canvas->currentLayer());
  auto& manager = *history.canvas->commandManager();
  std::int64_t held = 0;
  while (held < heldMegabytes * kMegabyte) {
    auto step = std::make_shared<DrawingArtworkDrawingOperation>(history.canvas->currentLayer());
    step->rects().emplace_back(static_cast<double>(held % 300), 172, 256, 256);
    step->save(*history.canvas->before());
    if (!step->operations()) return;
    held += step->heldBytes();
    manager.append(std::shared_ptr<ArtworkDrawingOperation>(step));
  }
}

void BM_SaveKnifeStrokeOf151Windows(benchmark::State& state) {
  History history;
  makeHistory(history, state.range(0));
  const auto rects = knifeLine();
  std::int64_t bytes = 0;
  for (auto _ : state) {
    auto step = std::make_shared<DrawingArtworkDrawingOperation>(history.canvas->currentLayer());
    step->rects() = rects;
    step->save(*history.canvas->before());
    state.PauseTiming();
    if (!step->operations()) return state.SkipWithError("the stroke's snapshots could not be made");
    bytes = step->heldBytes();
    step->release();
    state.ResumeTiming();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_SaveKnifeStrokeOf151Windows)
    ->ArgName("heldMB")
    ->Arg(0)
    ->Arg(2048)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The bytes the save writes (its snapshots) copied by 8 threads, each with its own eighth.
void BM_Limit8ThreadMemcpyOfTheSavedBytes(benchmark::State& state) {
  std::int64_t bytes = 0;
  {
    History history;
    makeHistory(history, 0);
    auto step = std::make_shared<DrawingArtworkDrawingOperation>(history.canvas->currentLayer());
    step->rects() = knifeLine();
    step->save(*history.canvas->before());
    if (!step->operations()) return state.SkipWithError("the stroke's snapshots could not be made");
    bytes = step->heldBytes();
    step->release();
  }
  benchsupport::memcpyEightThreads(state, static_cast<std::size_t>(bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Limit8ThreadMemcpyOfTheSavedBytes)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

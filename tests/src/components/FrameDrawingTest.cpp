// A layer's frames by drawing mode and the tiled rebuild of its picture, on real canvases with a
// recording tool whose surface loads regions as the stroke window does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "ConsoleCapture.h"
#include "ErrorMessage.h"
#include "FramesTestSupport.h"
#include "LayerTestSupport.h"
#include "gpu/Gpu.h"
#include "imaging/Context.h"
#include "tools/DebugSwitches.h"
#include "tools/SurfaceWorkingTextures.h"
#include "ui/GPUView.h"
#include "utils/CoreImageUtil.h"

namespace tessivarium {
namespace {

using framestest::framesUntilIdle;
using framestest::makePaint;
using framestest::start;
using testsupport::Journal;

// Returns the count that the main frame source's displayFrame() reports; the tests compare it with
// how many layer views drew in that frame, so 0 means every view was paused.
std::size_t displayFrame() { return ui::FrameSource::main().displayFrame(); }

// Builds `count` touch samples along y = 7 starting at x = 5 with 0.5 as the first scalar, so
// samples(2) gives (5, 7) and (6, 7); a count of 0 gives an empty list, which leaves the tool
// nothing to draw.
TouchInputs samples(int count) {
  TouchInputs inputs;
  for (int i = 0; i < count; ++i) inputs.push_back(std::make_shared<TouchInput>(graphics::Point{5.0 + i, 7.0}, 0.5f, 0.f, 0.f));
  return inputs;
}

// The member initializer installs the recording frame tool before each test body runs, so every
// canvas made in a test draws through it and its journal.
class FrameDrawing : public ::testing::Test {
 protected:
  std::shared_ptr<testsupport::FrameTool> tool = framestest::useFrameTool();
};

// --- The rebuild's tiling ------------------------------------------------------------------------

// `count` corners 254 cells apart, then `clamped` repeated `repeats` times.
std::vector<std::size_t> corners(std::size_t count, std::size_t clamped, std::size_t repeats = 1) {
  // For corners(8, 1792) this gives 0, 254, …, 1778 and then 1792, which is 2048 − 256, so the
  // last window ends on the picture's right edge; corners(7, 1664, 2) ends with 1664 twice.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(i * 254);
  out.insert(out.end(), repeats, clamped);
  return out;
}

// A picture size and the x and y corners its rebuild is expected to load, the x corners per row
// and the y corners per column.
struct TilingCase {
  std::int64_t width, height;
  std::vector<std::size_t> columns, rows;
};

// Runs the same rebuild check once per TilingCase listed in the instantiation below.
class FrameDrawingRecreateTiling : public FrameDrawing, public ::testing::WithParamInterface<TilingCase> {};

TEST_P(FrameDrawingRecreateTiling, LoadsAndPlacesEachRegionOnItsOwnCommandBufferRowByRow) {
  const TilingCase& c = GetParam();
  auto paint = makePaint(c.width, c.height);
  start(*paint);
  auto& layer = *paint->layers()[0];
  // Recording starts only now, so the renders and command-buffer trace hold nothing from start()
  // and cover just the one recreatedDraw().
  paint->ciContext()->startRecording();
  gpu::commandTrace().start();
  layer.recreatedDraw();

  // Row by row: for every y corner the x corners in order, matching the order the surface logs its
  // loads.
  std::vector<std::optional<gpu::Origin>> expected;
  for (const auto y : c.rows)
    for (const auto x : c.columns) expected.push_back(gpu::Origin{x, y, 0});
  const auto surface = tool->loadingSurface();
  EXPECT_EQ(surface->loads, expected);
  const auto& renders = paint->ciContext()->renders();
  ASSERT_EQ(renders.size(), expected.size());
  for (std::size_t i = 0; i < renders.size(); ++i) {
    // A region's picture leaves out its one-cell border.
    EXPECT_EQ(renders[i].extent.origin, graphics::Point(expected[i]->x + 1.0, expected[i]->y + 1.0)) << i;
    EXPECT_EQ(renders[i].texture, layer.paintingTexture());
  }
  // One commit per loaded region plus one more, which must be the buffer that carries the single
  // present.
  const auto commits = gpu::commandTrace().commits();
  ASSERT_EQ(commits.size(), expected.size() + 1);
  const auto presents = gpu::commandTrace().presents();
  ASSERT_EQ(presents.size(), 1u);
  EXPECT_EQ(presents[0].commandBuffer, commits.back().commandBuffer) << "the copy to the view comes last";
  // After the last region the surface has no open origin but keeps the bottom-right corner as its
  // offset.
  EXPECT_FALSE(surface->origin()) << "no region is left open for a write-back";
  EXPECT_EQ(surface->offset(), (gpu::uint3{static_cast<std::uint32_t>(c.columns.back()),
                                           static_cast<std::uint32_t>(c.rows.back()), 0}));
}

// The small cases: 200 × 100 loads two windows at the origin, and 400 × 350 clamps its extra
// corners to 144 = 400 − 256 and 94 = 350 − 256.
INSTANTIATE_TEST_SUITE_P(
    PictureSizes, FrameDrawingRecreateTiling,
    ::testing::Values(TilingCase{2048, 1080, corners(8, 1792), corners(4, 824)},
                      TilingCase{1920, 1080, corners(7, 1664, 2), corners(4, 824)},
                      TilingCase{4096, 2160, corners(16, 3840), corners(8, 1904, 2)},
                      TilingCase{200, 100, {0, 0}, {0}},
                      TilingCase{400, 350, {0, 144, 144}, {0, 94}}),
    [](const ::testing::TestParamInfo<TilingCase>& info) {
      // Names each case by its size, such as "2048x1080"; the five sizes differ, so the names are
      // unique.
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// At a scale other than 1 the data textures and the picture differ in size; the regions follow the
// data, and their pictures land at cells / scale.
class FrameDrawingRecreateAtScale : public FrameDrawing, public ::testing::WithParamInterface<double> {};

// The placed pictures along one axis, whole pixels, meet from the first pixel one composition of
// the whole layer writes to its last.
void expectCovered(std::set<std::pair<double, double>> spans, CoreImageUtil::PixelSpan whole) {
  // The set orders spans by start, then end. Walk: `reached` begins at the whole span's first
  // pixel, and each span must start on a whole pixel no later than `reached`, which then grows to
  // its end. For a whole of {0, 254}, spans (0, 127) and (127, 254) pass, while (0, 100) and (120,
  // 254) fail at 120.
  ASSERT_FALSE(spans.empty());
  double reached = static_cast<double>(whole.first);
  EXPECT_EQ(spans.begin()->first, reached);
  for (const auto& [begin, end] : spans) {
    EXPECT_EQ(begin, std::floor(begin)) << "a picture starts inside a pixel";
    EXPECT_LE(begin, reached) << "a gap before " << begin;
    reached = std::max(reached, end);
  }
  EXPECT_EQ(reached, static_cast<double>(whole.end));
}

TEST_P(FrameDrawingRecreateAtScale, KeepsEveryLoadAndPictureInsideItsTexturesAndCoversTheLayer) {
  const double scale = GetParam();
  // Halving uses a larger canvas, 1100 × 700, than doubling, 600 × 400.
  auto paint = makePaint(scale < 1 ? 1100 : 600, scale < 1 ? 700 : 400, scale);
  start(*paint);
  auto& layer = *paint->layers()[0];
  const auto& grid = layer.gridTexture();
  const auto& picture = layer.paintingTexture();
  paint->ciContext()->startRecording();
  gpu::commandTrace().start();
  layer.recreatedDraw();

  std::size_t loads = 0;
  // Only blits out of the grid texture count as region loads, and each must stay inside that
  // texture.
  for (const auto& blit : gpu::commandTrace().blits()) {
    if (blit.sourceTexture != grid) continue;
    ++loads;
    EXPECT_LE(blit.sourceOrigin.x + blit.size.width, grid->width());
    EXPECT_LE(blit.sourceOrigin.y + blit.size.height, grid->height());
  }
  EXPECT_GT(loads, 0u);
  std::set<std::pair<double, double>> columns, rows;
  const double w = static_cast<double>(picture->width()), h = static_cast<double>(picture->height());
  // Every placed picture must lie wholly inside the painting texture, and its source bounds must
  // be no larger than it.
  for (const auto& render : paint->ciContext()->renders()) {
    const graphics::Rect e = render.extent;
    EXPECT_GE(e.origin.x, 0.0);
    EXPECT_GE(e.origin.y, 0.0);
    EXPECT_LE(e.origin.x + e.size.width, w);
    EXPECT_LE(e.origin.y + e.size.height, h);
    EXPECT_LE(render.bounds.size.width, w);
    EXPECT_LE(render.bounds.size.height, h);
    columns.insert({e.origin.x, e.origin.x + e.size.width});
    rows.insert({e.origin.y, e.origin.y + e.size.height});
  }
  // Coverage is judged against the pixels that one composition of the whole layer writes at this
  // scale, on each axis.
  expectCovered(columns, CoreImageUtil::regionPixels(0, grid->width(), grid->width(), scale));
  expectCovered(rows, CoreImageUtil::regionPixels(0, grid->height(), grid->height(), scale));
}

INSTANTIATE_TEST_SUITE_P(Scales, FrameDrawingRecreateAtScale, ::testing::Values(0.5, 2.0),
                         [](const ::testing::TestParamInfo<double>& info) { return info.param < 1 ? "Half" : "Double"; });

TEST_F(FrameDrawing, ARecreateWithoutItsWorkingRegionCommitsNothingAndTheMissingMemoryIsReportedOnce) {
  auto paint = makePaint(300, 280);
  start(*paint);
  const auto errors = layertest::countErrors();
  // With the surface's first grid texture gone and every texture of MAC_WIDTH width refused, the
  // rebuild cannot get its working region.
  AppManager().surfaceTextures().setGridTexture0(nullptr);
  gpu::testControls().failTexturesWhere([](const gpu::TextureDescriptor& d) { return d.width == MAC_WIDTH; });
  gpu::commandTrace().start();
  paint->layers()[0]->recreatedDraw();
  // The error list is taken before the rebuild, so exactly one NoMoreHeap report is expected.
  EXPECT_EQ(errors->errors, std::vector<ErrorMessage>{ErrorMessage::NoMoreHeap});
  EXPECT_TRUE(gpu::commandTrace().commits().empty());
}

// Whether the rebuild is asked to display, the knife debug mode, and the expected counts of
// presents and timing lines.
struct FinalCopyCase {
  bool display;
  KnifeDebugMode debug;
  std::size_t presents, timingLines;
};

TEST_F(FrameDrawing, TheFinalCopyPresentsOnlyWhenAskedAndIsTimedOnlyWhileDebugging) {
  for (const auto c : {FinalCopyCase{false, KnifeDebugMode::None, 0, 0}, FinalCopyCase{true, KnifeDebugMode::Trace, 1, 1}}) {
    auto paint = makePaint(64, 48);
    start(*paint);
    DEBUG_DAE_KNIFE = c.debug;
    testsupport::ConsoleCapture console;
    gpu::commandTrace().start();
    paint->layers()[0]->recreatedDraw(c.display);
    // The blur runs once whether or not the copy is presented.
    EXPECT_EQ(gpu::commandTrace().blurs().size(), 1u);
    EXPECT_EQ(gpu::commandTrace().presents().size(), c.presents);
    EXPECT_EQ(console.linesStartingWith("Execution time: ").size(), c.timingLines);
  }
}

// --- Frames by mode ------------------------------------------------------------------------------

TEST_F(FrameDrawing, BeforeTheCanvasStartsEveryFrameOnlySaysSo) {
  // The canvas is never started, so each frame only prints the message and leaves the mode, the
  // view and the command buffers untouched.
  auto paint = makePaint(64, 48);
  auto& layer = *paint->layers()[0];
  layer.setDrawingMode(DrawingMode::Refresh);
  testsupport::ConsoleCapture console;
  gpu::commandTrace().start();
  displayFrame();
  displayFrame();
  EXPECT_EQ(console.lines(), (std::vector<std::string>{"Shading Image missing.", "Shading Image missing."}));
  EXPECT_EQ(layer.drawingMode(), DrawingMode::Refresh);
  EXPECT_FALSE(layer.metalView()->isPaused());
  EXPECT_TRUE(gpu::commandTrace().commits().empty());
}

TEST_F(FrameDrawing, ARefreshWithoutADrawableTriesAgainAtTheNextFrame) {
  auto paint = makePaint(64, 48);
  start(*paint);
  auto& layer = *paint->layers()[0];
  bool withheld = true;
  // The hook reads `withheld` by reference, so flipping it between frames decides whether the next
  // frame gets a drawable.
  ui::GPUView::setDrawableWithheld([&](const ui::GPUView&) { return withheld; });
  testsupport::ConsoleCapture console;
  paint->redraw();
  EXPECT_EQ(displayFrame(), 1u);
  EXPECT_EQ(console.lines(), std::vector<std::string>{"currentDrawable returned nil"});
  EXPECT_EQ(layer.drawingMode(), DrawingMode::Refresh);
  EXPECT_FALSE(layer.metalView()->isPaused());

  // With the drawable back, the same pending Refresh frame presents once, drops to Normal and
  // pauses the view.
  withheld = false;
  EXPECT_EQ(displayFrame(), 1u);
  EXPECT_EQ(layer.metalView()->presentedCount(), 1);
  EXPECT_EQ(layer.drawingMode(), DrawingMode::Normal);
  EXPECT_TRUE(layer.metalView()->isPaused());
}

// In the usual state only the current layer's view has its delegate, so the tool's stroke end runs
// once; after cleanAllLayers() every layer's view has one and it runs for each. The current
// layer's next frame shows the picture the stroke's end left, and pauses its view.
TEST_F(FrameDrawing, AStrokeEndRunsOncePerLayerViewThatDrawsAndOneRefreshFramePausesTheView) {
  for (const bool everyView : {false, true}) {
    auto paint = makePaint(64, 48, 1.0, 3);
    start(*paint);
    if (everyView) paint->cleanAllLayers();
    // Settles the start-up frames first, so the counts below cover only the stroke's end.
    framesUntilIdle();
    auto& current = *paint->currentContent();
    tool->setTouchInputs(samples(2));
    // The journal is cleared so that it records just this End.
    tool->calls.clear();
    paint->redraw(DrawingMode::End);
    EXPECT_EQ(displayFrame(), everyView ? 3u : 1u);
    // The current layer's view was made last, so the other layers' ends come first and leave it
    // no samples to draw.
    EXPECT_EQ(tool->calls, everyView ? (Journal{"updateChange", "handleEnd", "handleEnd", "interactiveDraw 0", "handleEnd"})
                                     : (Journal{"updateChange", "interactiveDraw 2", "handleEnd"}));
    EXPECT_EQ(current.drawingMode(), DrawingMode::Refresh);
    EXPECT_FALSE(current.metalView()->isPaused()) << "one more frame";
    // Layer 0 keeps End in the usual state; when every view has a delegate, its own end has
    // already returned it to Normal.
    EXPECT_EQ(paint->layers()[0]->drawingMode(), everyView ? DrawingMode::Normal : DrawingMode::End);

    tool->calls.clear();
    const auto presented = current.metalView()->presentedCount();
    // The refresh frame calls no tool method, presents once more, returns to Normal and pauses the
    // view; after that no view draws.
    EXPECT_EQ(displayFrame(), everyView ? 3u : 1u);
    EXPECT_EQ(tool->calls, Journal{});
    EXPECT_EQ(current.metalView()->presentedCount(), presented + 1);
    EXPECT_EQ(current.drawingMode(), DrawingMode::Normal);
    EXPECT_TRUE(current.metalView()->isPaused());
    EXPECT_EQ(displayFrame(), 0u);
  }
}

// A label, the mode to set, how many samples are pending, and how many times the handler is
// expected to run.
struct HandlerCase {
  const char* what;
  DrawingMode mode;
  int pending;
  int runs;
};

// The next Refresh or Recreated frame, or the current layer's next Normal frame, takes the handler;
// the tool runs it only with a frame it draws.
TEST_F(FrameDrawing, TheDrawHandlerIsTakenByTheNextFrameAndRunsAtMostOnce) {
  for (const auto c : {HandlerCase{"refresh", DrawingMode::Refresh, 0, 1},
                       HandlerCase{"recreate", DrawingMode::Recreated, 0, 1},
                       HandlerCase{"normal, nothing to draw", DrawingMode::Normal, 0, 0},
                       HandlerCase{"normal, two samples", DrawingMode::Normal, 2, 1}}) {
    auto paint = makePaint(64, 48);
    start(*paint);
    auto& layer = *paint->layers()[0];
    int runs = 0;
    layer.setDrawHandler([&] { ++runs; });
    tool->setTouchInputs(samples(c.pending));
    layer.setDrawingMode(c.mode);
    framesUntilIdle();
    EXPECT_EQ(runs, c.runs) << c.what;
    // The handler is cleared even in the case where it never ran.
    EXPECT_FALSE(layer.drawHandler()) << c.what;
  }
}

// Command buffers complete as they are committed, so a handler runs inside the frame that took it;
// one it sets for the next frame must survive that frame.
TEST_F(FrameDrawing, AHandlerSetWhileTheFrameRunsIsKeptForTheNextFrame) {
  auto paint = makePaint(64, 48);
  start(*paint);
  auto& layer = *paint->layers()[0];
  int second = 0;
  // The first run replaces the handler from inside itself; the replacement must outlive the frame
  // in which it was set.
  layer.setDrawHandler([&] { layer.setDrawHandler([&] { ++second; }); });
  tool->setTouchInputs(samples(1));
  layer.setDrawingMode(DrawingMode::Normal);
  displayFrame();
  ASSERT_TRUE(layer.drawHandler());
  layer.setDrawingMode(DrawingMode::Refresh);
  displayFrame();
  EXPECT_EQ(second, 1);
}

TEST_F(FrameDrawing, OnlyTheCurrentCanvassBackgroundIsComposedWithTheBackgroundShown) {
  // A second canvas with its own id and its background shown; the canvas made after it is the
  // current one in the checks below.
  auto other = makePaint(64, 48, 1.0, 1, MainPaintId + 1);
  start(*other);
  other->setShowBackground(true);
  auto paint = makePaint(64, 48);
  start(*paint);
  // Each load: the loaded canvas's flag, then the current canvas's.
  std::vector<std::pair<bool, bool>> shown;
  // Records, for each load, the loaded layer's canvas flag and then the current canvas's flag.
  tool->loadingSurface()->onLoad = [&](ArtworkTextures& layer) {
    shown.emplace_back(layer.paint().showBackground(), paint->showBackground());
  };
  for (const auto& canvas : {paint, other}) {
    canvas->background()->setDrawingMode(DrawingMode::Recreated);
    framesUntilIdle();
  }
  // Loading the current canvas sees its flag turned on; loading the other canvas leaves the
  // current canvas's flag off.
  EXPECT_EQ(shown, (std::vector<std::pair<bool, bool>>{{true, true}, {true, false}}));
  // After both rebuilds the current canvas's flag is off again.
  EXPECT_FALSE(paint->showBackground());
  EXPECT_TRUE(other->showBackground()) << "another canvas's flag is left as it was";
}

}  // namespace
}  // namespace tessivarium

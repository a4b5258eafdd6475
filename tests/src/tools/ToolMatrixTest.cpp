// Every tool the application manager gives, through every path a host drives it: loaded, made
// current, filled with a colour (or refusing it), dragged in three frames across two working
// windows through the canvas's touches, the stroke ended, undone and redone; with and without a
// mask, on the main canvas and on a palette, with the debug chain off and on. The close of the
// canvases then leaves counted only the textures the manager and the tool still hold. And every
// tool's head kept up (saved, reset, cleaned, cleaned at a stroke's end) at the starting debug
// value; and every tool's stroke the same however its samples fall into frames and however densely
// they come. One case is one test, so that CTest runs them side by side.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleCapture.h"
#include "RecordedErrors.h"
#include "Sanitized.h"
#include "StrokeTouches.h"
#include "TestCanvas.h"
#include "commands/CommandManager.h"
#include "commands/DrawingArtworkDrawingOperation.h"
#include "components/ArtworkData.h"
#include "components/RawData.h"
#include "gpu/CommandTrace.h"
#include "gpu/Texture.h"
#include "graphics/Bitmap.h"
#include "graphics/Image.h"
#include "imaging/Image.h"
#include "tools/AbstractDAEDrawingTool.h"
#include "tools/ApplicationManager.h"
#include "tools/DAEDialController.h"
#include "tools/DAEPassInputs.h"
#include "tools/DebugSwitches.h"
#include "tools/SoloDAEToolController.h"
#include "tools/SurfaceWorkingTextures.h"
#include "tools/ToolFamilies.h"
#include "tools/ToolModel.h"
#include "tools/ToolViewer.h"
#include "ui/Event.h"
#include "ui/FrameSource.h"
#include "ui/TouchSet.h"
#include "utils/KernelInterface.h"
#include "utils/TextureUtil.h"

namespace tessivarium {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ToolEntry {
  const char* name;
  std::shared_ptr<AbstractDrawingTool> (*get)();
};

// Every tool field of the manager: the registry's 26 and the three it leaves out.
const std::vector<ToolEntry>& allTools() {
  static const std::vector<ToolEntry> tools = {
#define TESS_MATRIX_TOOL(Class, name, Name) \
  {#Name, [] { return std::shared_ptr<AbstractDrawingTool>(AppManager().name()); }},
      TESS_MANAGER_TOOL_FIELDS(TESS_MATRIX_TOOL)
#undef TESS_MATRIX_TOOL
  };
  return tools;
}

// Wide enough that a stroke along it leaves its first 256-cell window.
constexpr std::size_t kWidth = 400, kHeight = 200;
// The mask keeps paint off the columns [kMaskedFrom, kMaskedTo), across the stroke's path.
constexpr std::size_t kMaskedFrom = 180, kMaskedTo = 220;

void runFrames() {
  while (ui::FrameSource::main().displayFrame() > 0) {
  }
}

std::shared_ptr<graphics::Image> maskImage() {
  Bytes rgba(kWidth * kHeight * 4, 255);
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = kMaskedFrom; x < kMaskedTo; ++x) rgba[(y * kWidth + x) * 4 + 3] = 0;
  return std::make_shared<graphics::Image>(
      graphics::Bitmap::make(kWidth, kHeight, std::move(rgba), graphics::AlphaMode::Straight));
}

// A band along the stroke's path of half-wet paint in ridges over dry paint, so that every tool
// finds something to move, stir, wet, dry, wipe or sand: the high ridges orange, the low ones blue.
void layPaint(ArtworkTextures& layer) {
  Bytes grid = TextureUtil::toRawData(*layer.gridTexture()), wet = TextureUtil::toRawData(*layer.wetTexture()),
        dry = TextureUtil::toRawData(*layer.dryTexture());
  for (std::size_t y = 80; y < 120; ++y)
    for (std::size_t x = 20; x < 380; ++x) {
      const std::size_t at = (y * kWidth + x) * 4;
      const bool high = (x / 6 + y / 6) % 2;
      wet[at] = high ? 200 : 40, wet[at + 1] = high ? 60 : 90, wet[at + 2] = high ? 30 : 200, wet[at + 3] = high ? 60 : 20;
      dry[at] = 40, dry[at + 1] = 90, dry[at + 2] = 160, dry[at + 3] = 30;
      grid[at] = 128, grid[at + 3] = TOOL_FLUID;
    }
  TextureUtil::loadRawData(layer.gridTexture(), grid, kWidth, kHeight, 1);
  TextureUtil::loadRawData(layer.wetTexture(), wet, kWidth, kHeight, 1);
  TextureUtil::loadRawData(layer.dryTexture(), dry, kWidth, kHeight, 1);
}

// The layer's grid, wet and dry bytes, one texture after the other.
Bytes layerBytes(ArtworkTextures& layer) {
  Bytes all;
  for (const auto& texture : {layer.gridTexture(), layer.wetTexture(), layer.dryTexture()}) {
    const Bytes bytes = TextureUtil::toRawData(*texture);
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

// Cells under the mask that differ between two layerBytes(), byte B of the grid left out (the
// kernels' own marks).
std::size_t maskedChanges(const Bytes& before, const Bytes& after) {
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    const std::size_t x = i / 4 % kWidth;
    const bool gridMark = i < kWidth * kHeight * 4 && i % 4 == 2;
    changed += x >= kMaskedFrom && x < kMaskedTo && !gridMark && after[i] != before[i];
  }
  return changed;
}

// Eighteen samples from x = 40 to 360 along y = 100, six to a display frame: down, moved, up; then
// the frames that end the stroke.
void drag(DrawingPaint& canvas) {
  const auto finger = testsupport::stylusTouch(40, 100);
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<std::shared_ptr<ui::Touch>> batch;
    for (int i = 0; i < 6; ++i) batch.push_back(testsupport::stylusTouch(40 + 320 * (6 * frame + i) / 17.0, 100));
    ui::Event event;
    event.setCoalescedTouches(finger, batch);
    const auto phase = frame == 0 ? &DrawingPaint::touchesBegan
                       : frame == 2 ? &DrawingPaint::touchesEnded
                                    : &DrawingPaint::touchesMoved;
    (canvas.*phase)(ui::TouchSet{finger}, &event);
    ui::FrameSource::main().displayFrame();
  }
  runFrames();
}

std::int64_t bytesOf(const std::shared_ptr<gpu::Texture>& texture) {
  return texture ? static_cast<std::int64_t>(texture->width() * texture->height() * texture->depth() * 4) : 0;
}

// What stays counted once the canvases are gone: the working textures and the tool's head, each
// made here when it was not yet (so the count grows by what is added to the sum).
std::int64_t keptBytes(AbstractDrawingTool& tool) {
  std::int64_t kept = 0;
  auto& working = AppManager().surfaceTextures();
#define TESS_MATRIX_WORKING(name, Name) kept += bytesOf(working.name());
  TESS_WORKING_TEXTURES(TESS_MATRIX_WORKING)
#undef TESS_MATRIX_WORKING
  if (const auto& model = tool.toolViewer()->toolModel()) {
    for (const auto* texture : {&model->colorTexture0(), &model->colorTexture1(), &model->savedColorTexture(),
                                &model->previewHeightTexture(), &model->previewColorTexture()}) {
      kept += bytesOf(*texture);
    }
  }
  return kept;
}

// The main canvas, set and current, as a host makes it first.
std::shared_ptr<DrawingPaint> currentMainCanvas() {
  const auto main = std::make_shared<DrawingPaint>(MainPaintId, testsupport::flatArtwork(kWidth, kHeight));
  AppManager().setCanvas(main);
  AppManager().setCurrentPaint(main);
  return main;
}

bool actsOnTheWholeLayer(ToolType type) { return type == ToolType::dryer || type == ToolType::wetter; }

struct MatrixCase {
  std::size_t tool;
  bool masked;
  bool palette;
  KnifeDebugMode debug;
};

// How a case reads in a test's name and in CTest's list.
std::string caseName(const MatrixCase& c) {
  return std::string(allTools()[c.tool].name) + (c.masked ? "_Masked" : "") + (c.palette ? "_Palette" : "_Main") +
         (c.debug == KnifeDebugMode::None ? "_None" : "_Height");
}
void PrintTo(const MatrixCase& c, std::ostream* out) { *out << caseName(c); }

class ToolMatrix : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(ToolMatrix, LoadFillStrokeUndoRedoAndClose) {
  const MatrixCase c = GetParam();
  testsupport::ConsoleCapture console;
  DEBUG_DAE_KNIFE = c.debug;
  const auto errors = std::make_shared<testsupport::RecordedErrors>();
  Application().setDelegateHandler(errors);
  const auto shading = imaging::Image::fromTexture(AppManager().makeTexture(4, 4));
  const std::int64_t heap = AppManager().heapSize();

  // As a host starts: the main canvas set and current, then the tool loaded and chosen.
  const auto main = currentMainCanvas();
  const auto canvas = c.palette ? AppManager().createPalette(kWidth, kHeight) : main;
  if (c.masked) canvas->setMaskImage(maskImage());
  const auto tool = allTools()[c.tool].get();
  tool->loads();
  AppManager().setCurrentTool(tool);
  main->setShadingImage(shading);
  if (canvas != main) canvas->setShadingImage(shading);
  runFrames();

  tool->fillColor(graphics::Color::fromRGBA(0.2, 0.5, 0.7, 1.0));
  runFrames();
  const bool refuses = !tool->canFillColor() && dynamic_cast<AbstractDAEDrawingTool*>(tool.get());
  EXPECT_EQ(errors->errors, refuses ? std::vector{ErrorMessage::CannotFillColor} : std::vector<ErrorMessage>{});

  auto& layer = *canvas->currentContent();
  layPaint(layer);
  const Bytes before = layerBytes(layer);
  drag(*canvas);
  const Bytes after = layerBytes(layer);
  ASSERT_NE(after, before) << "the stroke changed nothing";
  if (c.masked && !actsOnTheWholeLayer(tool->toolType())) {
    EXPECT_EQ(maskedChanges(before, after), 0u) << "paint kept off the mask";
  }

  const auto& history = canvas->commandManager()->operationPool().operations();
  if (c.palette) {
    EXPECT_TRUE(history.empty()) << "a palette keeps no history";
  } else {
    ASSERT_EQ(history.size(), 1u);
    const auto step = std::dynamic_pointer_cast<DrawingArtworkDrawingOperation>(history[0]);
    ASSERT_TRUE(step && step->operations());
    // Overlapping windows may share one snapshot of their bounds: what they keep is more than a
    // window (of the canvas's height).
    std::size_t kept = 0;
    for (const auto& snapshot : *step->operations()) kept += snapshot->size().width * snapshot->size().height;
    EXPECT_GT(kept, MAC_WIDTH * kHeight) << "the stroke crossed two working windows";
    ASSERT_TRUE(canvas->commandManager()->undo());
    EXPECT_TRUE(layerBytes(layer) == before) << "undo gives the layer back";
    ASSERT_TRUE(canvas->commandManager()->redo());
    EXPECT_TRUE(layerBytes(layer) == after) << "redo paints the stroke again";
  }

  AppManager().cleanResources();
  const std::int64_t kept = keptBytes(*tool);
  EXPECT_EQ(AppManager().heapSize() - heap, kept);
}

// Eight cases a tool: every combination of the mask (none or one), the canvas (main or palette)
// and the debug chain (None or Height).
std::vector<MatrixCase> everyCase() {
  std::vector<MatrixCase> out;
  for (std::size_t t = 0; t < allTools().size(); ++t) {
    for (const bool masked : {false, true}) {
      for (const bool palette : {false, true}) {
        for (const KnifeDebugMode debug : {KnifeDebugMode::None, KnifeDebugMode::Height}) out.push_back({t, masked, palette, debug});
      }
    }
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolMatrix, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<MatrixCase>& info) { return caseName(info.param); });

// Every tool's head upkeep on a started main canvas at the starting debug value: savePattern, reset
// and clean each act on the head only as far as the tool allows and only where it has a head, and
// clean shows the head's heights where there is one to show; cleaning through setAutoClean and at
// the end of a stroke with autoClean on ends the same way. None of it may stop the program.
class ToolHead : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ToolHead, SaveResetCleanAndAutoCleanKeepTheHeadAsTheToolAllows) {
  testsupport::ConsoleCapture console;
  const auto canvas = currentMainCanvas();
  const auto tool = allTools()[GetParam()].get();
  tool->loads();
  AppManager().setCurrentTool(tool);
  canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(4, 4)));
  runFrames();
  ASSERT_EQ(DEBUG_DAE_KNIFE, KnifeDebugMode::Height);
  const auto model = tool->toolViewer()->toolModel();

  gpu::commandTrace().start();
  tool->clean();
  const auto kernels = gpu::commandTrace().kernelNames();
  EXPECT_EQ(std::count(kernels.begin(), kernels.end(), "DAEToolModel_paint_height"), model ? 1 : 0)
      << "the heights are shown where there is a head";
  if (!model) {
    const Bytes layer = layerBytes(*canvas->currentContent());
    tool->savePattern();
    tool->reset();
    tool->setAutoClean(true);
    EXPECT_TRUE(layerBytes(*canvas->currentContent()) == layer) << "a tool without a head leaves the layer alone";
    drag(*canvas);
    return;
  }

  const auto head = [&] { return TextureUtil::toRawData(*model->colorTexture0()); };
  const Bytes emptied = head();
  // Fills the head with `value` and gives its bytes.
  const auto load = [&](std::uint8_t value) {
    const RawData pattern(model->width(), model->height(), model->depth(), Bytes(emptied.size(), value));
    model->setToolPattern(pattern);
    return pattern.grid();
  };
  const Bytes saving = load(41);
  tool->savePattern();
  const Bytes saved = TextureUtil::toRawData(*model->savedColorTexture());
  EXPECT_EQ(saved == saving, tool->canSavePattern());
  const Bytes loaded = load(42);
  tool->reset();
  EXPECT_EQ(head(), tool->canReset() ? saved : loaded);
  const Bytes cleaning = load(43);
  tool->clean();
  EXPECT_EQ(head(), tool->canClean() ? emptied : cleaning);
  const Bytes autoCleaning = load(44);
  tool->setAutoClean(true);
  EXPECT_EQ(head(), tool->canClean() ? emptied : autoCleaning) << "setAutoClean(true) cleans";

  load(45);
  layPaint(*canvas->currentContent());
  drag(*canvas);
  if (tool->canClean()) {
    EXPECT_EQ(head(), emptied) << "the stroke's end cleans";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolHead, ::testing::Range<std::size_t>(0, allTools().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return allTools()[info.param].name; });

// What a framing stroke is drawn over: a bare layer, layPaint's ridges, thick lines of fully
// wet paint across the path, as a tube lays them, through which a knife cuts and banks, or an even
// film over the whole layer, which a stroke in any direction meets.
enum class Bed { Bare, Ridged, ThickLines, Film };

// A film of fully wet grey paint 26 bytes thick over the whole layer.
void layFilm(ArtworkTextures& layer) {
  Bytes grid(kWidth * kHeight * 4, 0), wet(kWidth * kHeight * 4, 0);
  for (std::size_t at = 0; at < grid.size(); at += 4) {
    wet[at] = wet[at + 1] = wet[at + 2] = 128, wet[at + 3] = 26;
    grid[at] = 252, grid[at + 3] = TOOL_FLUID;
  }
  TextureUtil::loadRawData(layer.gridTexture(), grid, kWidth, kHeight, 1);
  TextureUtil::loadRawData(layer.wetTexture(), wet, kWidth, kHeight, 1);
}

// Lines of fully wet paint 90 bytes thick across the stroke's path, 6 cells wide and 14 apart.
void layThickLines(ArtworkTextures& layer) {
  Bytes grid = TextureUtil::toRawData(*layer.gridTexture()), wet = TextureUtil::toRawData(*layer.wetTexture());
  for (std::size_t y = 70; y < 130; ++y)
    for (std::size_t x = 30; x < 370; ++x) {
      if ((x - 30) % 14 >= 6) continue;
      const std::size_t at = (y * kWidth + x) * 4;
      wet[at] = 30, wet[at + 1] = 60, wet[at + 2] = 200, wet[at + 3] = 90;
      grid[at] = 252, grid[at + 3] = TOOL_FLUID;
    }
  TextureUtil::loadRawData(layer.gridTexture(), grid, kWidth, kHeight, 1);
  TextureUtil::loadRawData(layer.wetTexture(), wet, kWidth, kHeight, 1);
}

// A tool of the manager and what it strokes over, along y = 100 or at `angle` degrees to it (then
// about the layer's middle, pathOf); with `slowest`, also with samples that far apart, one a
// frame, as a slow hand brings them; with `dial`, its head turned so far (radians).
struct ToolOnBed {
  std::size_t tool;
  Bed bed;
  double angle = 0, slowest = 0;
  std::optional<float> dial = std::nullopt;
};

// A stroke's path along y = 100 from x = 40, or at `angle` degrees to it about (200, 100): samples
// `spacing` points apart over `length` points (a tap, one sample, over none), the stylus held at
// `azimuth`; the tool's head turned to `dial`.
struct Path {
  double spacing = 2, length = 320, angle = 0, azimuth = 0.4;
  double force = 0.25;  // the stylus's force, of the most it can sense
  std::optional<float> dial = std::nullopt;
  std::size_t samples() const { return static_cast<std::size_t>(std::lround(length / spacing)) + 1; }
  graphics::Point at(std::size_t j) const {
    const double a = angle * std::numbers::pi / 180, along = spacing * static_cast<double>(j);
    if (angle == 0) return {40.0 + along, 100};
    return {200 + (along - length / 2) * std::cos(a), 100 + (along - length / 2) * std::sin(a)};
  }
};

// The path of a row's strokes with samples `spacing` apart over `length` points; at an angle 220
// points, across the window it starts in, or as many as keep 25 points from the layer's edges.
Path pathOf(const ToolOnBed& c, double spacing, double length) {
  Path path{spacing, length};
  if (c.angle != 0) path = {spacing, std::min(220.0, 150 / std::abs(std::sin(c.angle * std::numbers::pi / 180))), c.angle};
  path.dial = c.dial;
  return path;
}

// How a framing stroke ends: the stylus lifts with its last samples, or in a frame of its own that
// brings none once the frames before have drawn them all, there after a rebuild of the layer's
// picture has written the stroke's window back.
enum class Ending { WithTheLastSamples, Apart, ApartAfterARebuild };

// The layer before and after a stroke along `path` (by default 161 samples 2 cells apart),
// `perFrame` to a display frame, 1/240 s apart; the last sample lifts the stylus in a frame of its
// own when all would otherwise touch down in one (a lone sample, a tap, touches down and lifts in
// two).
std::pair<Bytes, Bytes> strokeInFrames(std::size_t tool, Bed bed, std::size_t perFrame, Path path = {},
                                       Ending ending = Ending::WithTheLastSamples) {
  testsupport::ConsoleCapture console;
  const auto canvas = currentMainCanvas();
  const auto drawing = allTools()[tool].get();
  drawing->loads();
  AppManager().setCurrentTool(drawing);
  // Wet, as a painter has every tool that offers it (the tube's own default is dry).
  if (drawing->canWetDrawing()) drawing->setWetDrawing(true);
  canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(4, 4)));
  runFrames();
  // A head keeps what it took up from one stroke to the next (the towel, the mop, the roller's
  // drum, which the painter cannot clean): emptied, each stroke starts with the same head.
  if (drawing->canClean()) {
    drawing->clean();
  } else if (const auto& model = drawing->toolViewer()->toolModel()) {
    model->clean();
  }
  runFrames();
  drawing->fillColor(graphics::Color::fromRGBA(0.2, 0.5, 0.7, 1.0));
  runFrames();
  // The head turned as the dial turns it (the kernels' descriptor), for this stroke alone.
  const auto& model = drawing->toolViewer()->toolModel();
  DAEDescriptorSource* const head = path.dial && model ? descriptorSourceOf(*model) : nullptr;
  const float unturned = head ? head->descriptorRotation() : 0;
  if (head) head->setDescriptorRotation(*path.dial);
  auto& layer = *canvas->currentContent();
  if (bed == Bed::Ridged) layPaint(layer);
  if (bed == Bed::ThickLines) layThickLines(layer);
  if (bed == Bed::Film) layFilm(layer);
  const Bytes before = layerBytes(layer);
  const std::size_t samples = path.samples();
  std::vector<std::vector<std::size_t>> frames;
  for (std::size_t i = 0; i < samples; i += perFrame) {
    frames.emplace_back();
    for (std::size_t j = i; j < std::min(samples, i + perFrame); ++j) frames.back().push_back(j);
  }
  if (frames.size() == 1 && ending == Ending::WithTheLastSamples) {
    frames.push_back({frames.front().back()});
    if (samples > 1) frames.front().pop_back();
  }
  const auto touchAt = [&path](std::size_t j, ui::TouchPhase phase) {
    ui::TouchState state;
    state.type = ui::TouchType::Stylus, state.phase = phase;
    state.location = path.at(j);
    state.force = 4.0 * path.force, state.maximumPossibleForce = 4.0, state.altitudeAngle = 0.9,
    state.azimuthAngle = path.azimuth;
    state.timestamp = static_cast<double>(j) / 240;
    return state;
  };
  std::shared_ptr<ui::Touch> pen;
  const auto send = [&](auto phase, const std::vector<std::shared_ptr<ui::Touch>>& batch) {
    ui::Event event;
    event.setCoalescedTouches(pen, batch);
    (canvas.get()->*phase)(ui::TouchSet{pen}, &event);
    ui::FrameSource::main().displayFrame();
  };
  for (std::size_t f = 0; f < frames.size(); ++f) {
    const bool first = f == 0, last = ending == Ending::WithTheLastSamples && f + 1 == frames.size();
    std::vector<std::shared_ptr<ui::Touch>> batch;
    for (const std::size_t j : frames[f]) {
      const ui::TouchState state = touchAt(j, first && j == frames[f].front() ? ui::TouchPhase::Began
                                              : last && j == frames[f].back() ? ui::TouchPhase::Ended
                                                                              : ui::TouchPhase::Moved);
      batch.push_back(ui::Touch::make(state));
      if (!pen) {
        pen = ui::Touch::make(state);
      } else {
        pen->update(state);
      }
    }
    send(first ? &DrawingPaint::touchesBegan : last ? &DrawingPaint::touchesEnded : &DrawingPaint::touchesMoved, batch);
  }
  if (ending != Ending::WithTheLastSamples) {
    if (ending == Ending::ApartAfterARebuild) layer.recreatedDraw(false);
    pen->update(touchAt(samples - 1, ui::TouchPhase::Ended));
    send(&DrawingPaint::touchesEnded, {});
  }
  runFrames();
  if (head) head->setDescriptorRotation(unturned);
  return {before, layerBytes(layer)};
}

// A layerBytes() cell's wet and dry thickness bytes.
std::array<int, 2> thicknessAt(const Bytes& layer, std::size_t cell) {
  const std::size_t cells = kWidth * kHeight;
  return {layer[(cells + cell) * 4 + 3], layer[(2 * cells + cell) * 4 + 3]};
}

// The cells of a layerBytes() whose grid texel is held back from the blur.
std::size_t heldCells(const Bytes& layer) {
  std::size_t held = 0;
  for (std::size_t i = 0; i < kWidth * kHeight; ++i) held += layer[i * 4 + 2] == 3;
  return held;
}

// A layerBytes() without the grid's byte B, the kernels' marks.
Bytes withoutMarks(Bytes layer) {
  for (std::size_t i = 0; i < kWidth * kHeight; ++i) layer[i * 4 + 2] = 0;
  return layer;
}

std::int64_t paintOf(const Bytes& layer) {
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < kWidth * kHeight; ++i) sum += thicknessAt(layer, i)[0] + thicknessAt(layer, i)[1];
  return sum;
}

// Whether a stroke changed cell i of a layer: any of its bytes but the grid's mark.
bool changed(const Bytes& before, const Bytes& after, std::size_t i) {
  for (std::size_t b = 0; b < 12; ++b) {
    const std::size_t at = (b / 4 * kWidth * kHeight + i) * 4 + b % 4;
    if (b != 2 && before[at] != after[at]) return true;
  }
  return false;
}

// The share of the cells either stroke changed whose wet or dry thickness differs by more than 8
// between the two.
double shareApart(const Bytes& before, const Bytes& one, const Bytes& other) {
  std::size_t touched = 0, apart = 0;
  for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
    if (!changed(before, one, i) && !changed(before, other, i)) continue;
    ++touched;
    const auto a = thicknessAt(one, i), o = thicknessAt(other, i);
    apart += std::abs(a[0] - o[0]) > 8 || std::abs(a[1] - o[1]) > 8;
  }
  return touched == 0 ? 0 : static_cast<double>(apart) / static_cast<double>(touched);
}

// The same stroke, whatever number of its samples each display frame brings: every tool, in wet
// paint and on a bare layer, dragged at 1 and 4 samples a frame against 1000, lays the same paint
// (within 2%) and leaves the cells it changed alike (no more than 5% of them differ by more than 8
// thickness bytes, wet or dry), so a frame join leaves no mark; the knives whose frames agree
// there too, through thick lines, where what a blade banks beside it must stay held while the
// blade may still come back to it. And a stroke, a tap too, ends with no cell of the layer held
// back from the blur (the grid's byte B at kHeldMark, 3): the stroke's end levels its trail.
class ToolFraming : public ::testing::TestWithParam<ToolOnBed> {};

TEST_P(ToolFraming, TheSameStrokeAtAnyNumberOfSamplesAFrame) {
  const ToolOnBed c = GetParam();
  const Path path = pathOf(c, 2, 320);
  const auto [before, whole] = strokeInFrames(c.tool, c.bed, 1000, path);
  EXPECT_EQ(heldCells(whole), 0u) << "1000 samples a frame";
  const std::int64_t paint = paintOf(whole);
  for (const std::size_t perFrame : {1u, 4u}) {
    const Bytes layer = strokeInFrames(c.tool, c.bed, perFrame, path).second;
    EXPECT_LE(std::abs(paintOf(layer) - paint), paint / 50) << perFrame << " samples a frame: the paint laid";
    EXPECT_LE(shareApart(before, whole, layer), 0.05) << perFrame << " samples a frame: the cells changed";
    EXPECT_EQ(heldCells(layer), 0u) << perFrame << " samples a frame";
    if (c.bed == Bed::Film) {
      // An even film shows the shallowest mark a frame join may leave, and none is left.
      std::size_t apart = 0, touched = 0;
      for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
        apart += thicknessAt(layer, i)[0] != thicknessAt(whole, i)[0];
        touched += changed(before, whole, i) || changed(before, layer, i);
      }
      EXPECT_LE(apart, touched / 100) << perFrame << " samples a frame: cells of another thickness";
    }
  }
  const auto [untapped, tapped] = strokeInFrames(c.tool, c.bed, 1, {2, 0});
  if (c.bed != Bed::Bare) {
    EXPECT_NE(tapped, untapped) << "a tap";
  }
  EXPECT_EQ(heldCells(tapped), 0u) << "a tap";
  // Ended by a frame of its own, after a rebuild of the layer's picture wrote the window back or not.
  const Bytes kept = strokeInFrames(c.tool, c.bed, 4, path, Ending::Apart).second;
  const Bytes rebuilt = strokeInFrames(c.tool, c.bed, 4, path, Ending::ApartAfterARebuild).second;
  EXPECT_EQ(withoutMarks(rebuilt), withoutMarks(kept)) << "the window written back before the end";
  EXPECT_EQ(heldCells(rebuilt), 0u) << "the window written back before the end";
}

const char* bedName(Bed bed) {
  return bed == Bed::Bare ? "_Bare" : bed == Bed::Ridged ? "_Wet" : bed == Bed::Film ? "_Film" : "_ThickLines";
}

std::string toolOnBedName(const ::testing::TestParamInfo<ToolOnBed>& info) {
  const ToolOnBed& c = info.param;
  std::string name = std::string(allTools()[c.tool].name) + bedName(c.bed);
  if (c.angle != 0) name += "_At" + std::to_string(std::lround(c.angle));
  if (c.slowest != 0) name += "_Slow";
  if (c.dial) name += std::string("_Dial") + (*c.dial < 0 ? "Minus" : "") + std::to_string(std::lround(std::abs(*c.dial) * 100));
  return name;
}
void PrintTo(const ToolOnBed& c, std::ostream* out) { *out << toolOnBedName({c, 0}); }

// Every tool on the ridged and the bare layer; through a film at 30 degrees the roller, whose
// drum steps along rows and columns by turns there (at 15 and 60 degrees too for density), and the
// bristle brushes, whose heads the raster turns; for framing (`framing`), knives 1, 2 and 4
// through thick lines too; for density, the tube with samples a tenth of a point apart, one a
// frame. And turned heads: the flat, filbert and fan brushes along the x axis through a film with
// the dial at 45 degrees, and knife 2 with its dial at -1 going forward through a film (45
// degrees; for density) and backward across the ridges (225 degrees; for framing).
std::vector<ToolOnBed> everyToolOnBed(bool framing) {
  std::vector<ToolOnBed> out;
  for (std::size_t t = 0; t < allTools().size(); ++t) {
    for (const Bed bed : {Bed::Ridged, Bed::Bare}) out.push_back({t, bed});
    const std::string name = allTools()[t].name;
    if (framing && (name == "Knife1" || name == "Knife2" || name == "Knife4")) out.push_back({t, Bed::ThickLines});
    if (name == "Roller") {
      for (const double angle : framing ? std::vector<double>{30} : std::vector<double>{15, 30, 60})
        out.push_back({t, Bed::Film, angle});
    }
    if (!framing && name == "Tube") out.push_back({t, Bed::Bare, 0, 0.1});
    const bool bristles = name.find("Flat") != std::string::npos || name.find("Filbert") != std::string::npos ||
                          name.find("Fan") != std::string::npos;
    if (bristles) out.push_back({t, Bed::Film, 30});
    if (name == "FlatBrush" || name == "FilbertBrush" || name == "FanBrush") out.push_back({t, Bed::Film, 0, 0, 0.785398f});
    if (name == "Knife2") out.push_back({t, framing ? Bed::Ridged : Bed::Film, framing ? 225.0 : 45.0, 0, -1.0f});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolFraming, ::testing::ValuesIn(everyToolOnBed(true)), toolOnBedName);

// What a stroke does to the layer: per cell, the thickness bytes that came or went (wet and dry)
// and the bytes of wet paint whose colour changed (as thick as it stayed, times the largest change
// of a channel over 255), so that laying, lifting, grinding and stirring all count; and the cells it
// changed.
struct StrokeWork {
  std::int64_t paint = 0;
  std::size_t cells = 0;
};

// The work a stroke did on cell i (see StrokeWork).
std::int64_t cellWork(const Bytes& before, const Bytes& after, std::size_t i) {
  const std::size_t cells = kWidth * kHeight;
  const auto was = thicknessAt(before, i), is = thicknessAt(after, i);
  int colour = 0;
  for (std::size_t c = 0; c < 3; ++c) colour = std::max(colour, std::abs(before[(cells + i) * 4 + c] - after[(cells + i) * 4 + c]));
  return std::abs(was[0] - is[0]) + std::abs(was[1] - is[1]) + std::min(was[0], is[0]) * colour / 255;
}

StrokeWork workOf(const Bytes& before, const Bytes& after) {
  StrokeWork work;
  for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
    if (!changed(before, after, i)) continue;
    ++work.cells;
    work.paint += cellWork(before, after, i);
  }
  return work;
}

// The same path however densely it is sampled (a slow stroke brings a sample every point or less,
// a quick one every ten or more): every tool, in wet paint and on a bare layer, dragged along 300
// points with samples 1, 3 and 10 points apart (four to a frame; for a slow row, its slowest one a
// frame too) does the work it does with samples half a point apart, within a tenth, and changes as
// many cells, within a tenth. A row at an angle does the work the same stroke does along a row,
// within 5%, and leaves the film as level: no groove along the band.
class ToolDensity : public ::testing::TestWithParam<ToolOnBed> {};

TEST_P(ToolDensity, TheSamePathAtAnySpacing) {
  const ToolOnBed c = GetParam();
  // A slow row draws thousands of frames: under the sanitizer a fifth of the path.
  const double length = c.slowest != 0 && testsupport::kSanitized ? 60 : 300;
  const auto [before, dense] = strokeInFrames(c.tool, c.bed, 4, pathOf(c, 0.5, length));
  const StrokeWork reference = workOf(before, dense);
  std::vector<std::pair<double, std::size_t>> drawn = {{1.0, 4}, {3.0, 4}, {10.0, 4}};
  if (c.slowest != 0) drawn.emplace_back(c.slowest, 1);
  for (const auto& [spacing, perFrame] : drawn) {
    const StrokeWork work = workOf(before, strokeInFrames(c.tool, c.bed, perFrame, pathOf(c, spacing, length)).second);
    EXPECT_LE(std::abs(work.paint - reference.paint), reference.paint / 10)
        << spacing << " points apart: " << work.paint << " bytes of work against " << reference.paint;
    EXPECT_LE(std::abs(static_cast<std::int64_t>(work.cells) - static_cast<std::int64_t>(reference.cells)),
              static_cast<std::int64_t>(reference.cells) / 10)
        << spacing << " points apart: " << work.cells << " cells changed against " << reference.cells;
  }
  if (c.angle == 0) return;
  const auto [flat, along] = strokeInFrames(c.tool, c.bed, 4, {0.5, pathOf(c, 0.5, 0).length});
  const StrokeWork axis = workOf(flat, along);
  EXPECT_LE(std::abs(reference.paint - axis.paint), axis.paint / 20)
      << reference.paint << " bytes of work against " << axis.paint << " along a row";
  // Where the drum lands it lifts a pit and where it leaves it rolls a heap; between, a film stays
  // level, so no more cells end apart from the film than along a row.
  const auto unlevel = [](const Bytes& film, const Bytes& after) {
    std::size_t cells = 0;
    for (std::size_t i = 0; i < kWidth * kHeight; ++i) cells += thicknessAt(after, i)[0] != thicknessAt(film, i)[0];
    return static_cast<std::int64_t>(cells);
  };
  const std::int64_t grooved = unlevel(before, dense), pitted = unlevel(flat, along);
  EXPECT_LE(std::abs(grooved - pitted), pitted / 10) << grooved << " cells left off the film against " << pitted;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolDensity, ::testing::ValuesIn(everyToolOnBed(false)), toolOnBedName);

// The bristle brushes: the flat, filbert and fan brushes of every size.
std::vector<std::size_t> bristleBrushes() {
  std::vector<std::size_t> out;
  for (std::size_t t = 0; t < allTools().size(); ++t) {
    const std::string name = allTools()[t].name;
    if (name.find("Wide") == std::string::npos &&
        (name.find("Flat") != std::string::npos || name.find("Filbert") != std::string::npos ||
         name.find("Fan") != std::string::npos))
      out.push_back(t);
  }
  return out;
}

std::string bristleName(const ::testing::TestParamInfo<std::size_t>& info) { return allTools()[info.param].name; }

// The rows a stroke along y = 100 laid paint in, and the paint it laid.
struct Trace {
  std::size_t rows = 0;
  std::int64_t paint = 0;
};

Trace traceOf(const Bytes& before, const Bytes& after) {
  Trace trace{0, paintOf(after) - paintOf(before)};
  for (std::size_t y = 0; y < kHeight; ++y)
    for (std::size_t x = 0; x < kWidth; ++x)
      if (thicknessAt(after, y * kWidth + x) != thicknessAt(before, y * kWidth + x)) {
        ++trace.rows;
        break;
      }
  return trace;
}

// Pressure decides how much of a bristle brush's head touches and how much it lays. A 40-point
// stroke on a bare layer at stylus forces 0 (a touch without pressure data), 0.03, 0.1, 0.2 and 0.34
// (a full press) paints a line no narrower and more paint the harder it is pressed, 0.03 at most
// half as wide and half as much as a full press, and no force still paints. A light press (0.1) paints the same in wet paint at any spacing and any
// number of samples a frame, as the density and framing tables ask of a full one.
class BristlePressure : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BristlePressure, ALighterTouchPaintsANarrowerThinnerLine) {
  const std::size_t tool = GetParam();
  std::vector<Trace> traces;
  for (const double force : {0.0, 0.03, 0.1, 0.2, 0.34}) {
    const auto [before, after] = strokeInFrames(tool, Bed::Bare, 4, {.spacing = 2, .length = 40, .force = force});
    traces.push_back(traceOf(before, after));
  }
  for (std::size_t i = 1; i < traces.size(); ++i) {
    EXPECT_LE(traces[i - 1].rows, traces[i].rows) << "force step " << i;
    EXPECT_LT(traces[i - 1].paint, traces[i].paint) << "force step " << i;
  }
  EXPECT_GT(traces[0].paint, 0) << "a touch of no force";
  EXPECT_LE(2 * traces[1].rows, traces.back().rows) << "the lightest touch's width";
  EXPECT_LE(2 * traces[1].paint, traces.back().paint) << "the lightest touch's paint";

  // Under the sanitizer the light press's density and framing rows draw shorter strokes.
  const double length = testsupport::kSanitized ? 120 : 300;
  const auto [before, dense] = strokeInFrames(tool, Bed::Ridged, 4, {.spacing = 0.5, .length = length, .force = 0.1});
  const StrokeWork reference = workOf(before, dense);
  for (const double spacing : {1.0, 3.0, 10.0}) {
    const StrokeWork work = workOf(before, strokeInFrames(tool, Bed::Ridged, 4, {.spacing = spacing, .length = length, .force = 0.1}).second);
    EXPECT_LE(std::abs(work.paint - reference.paint), reference.paint / 10) << spacing << " points apart";
    EXPECT_LE(std::abs(static_cast<std::int64_t>(work.cells) - static_cast<std::int64_t>(reference.cells)),
              static_cast<std::int64_t>(reference.cells) / 10)
        << spacing << " points apart";
  }
  const Bytes whole = strokeInFrames(tool, Bed::Ridged, 1000, {.spacing = 2, .length = length + 20, .force = 0.1}).second;
  for (const std::size_t perFrame : {1u, 4u}) {
    const Bytes layer = strokeInFrames(tool, Bed::Ridged, perFrame, {.spacing = 2, .length = length + 20, .force = 0.1}).second;
    EXPECT_LE(std::abs(paintOf(layer) - paintOf(whole)), paintOf(whole) / 50) << perFrame << " samples a frame";
    EXPECT_LE(shareApart(before, whole, layer), 0.05) << perFrame << " samples a frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Bristles, BristlePressure, ::testing::ValuesIn(bristleBrushes()), bristleName);

// A brush running dry fades along its whole tail: its columns do not lay their last bytes all at
// once, which would break the tail into dabs of the head's shape with bare canvas between. Of the
// 2-point slices across a 260-point stroke at a full press, the head turned a quarter, from 110 to
// 190 points in, where the brush runs dry, at most a sixth hold no paint, at any spacing and
// grouping.
class BristleTail : public ::testing::TestWithParam<std::size_t> {};

TEST_P(BristleTail, ADryingTailFadesWithoutGaps) {
  constexpr std::size_t kTailFrom = 150, kTailTo = 230;
  for (const auto& [spacing, perFrame] : {std::pair{3.0, 4u}, std::pair{1.0, 1u}, std::pair{10.0, 1000u}}) {
    const auto [before, after] = strokeInFrames(GetParam(), Bed::Bare, perFrame, {.spacing = spacing, .length = 260, .force = 0.34, .dial = 1.5707964f});
    std::vector<bool> painted((kTailTo - kTailFrom) / 2, false);
    for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
      const std::size_t x = i % kWidth;
      if (x >= kTailFrom && x < kTailTo && thicknessAt(after, i) != thicknessAt(before, i)) painted[(x - kTailFrom) / 2] = true;
    }
    const auto empty = static_cast<std::size_t>(std::count(painted.begin(), painted.end(), false));
    EXPECT_LE(empty, painted.size() / 6) << spacing << " points apart, " << perFrame << " a frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Bristles, BristleTail, ::testing::ValuesIn(bristleBrushes()), bristleName);

// The dial's range for a tool that takes the shared dial; none for a tool that leaves it alone.
std::optional<std::pair<float, float>> dialRange(ToolType type) {
  constexpr float pi = std::numbers::pi_v<float>;
  switch (type) {
    case ToolType::knife1: case ToolType::knife2: case ToolType::knife3:
    case ToolType::knife4: case ToolType::knife5: case ToolType::knife6:
      return std::pair{-pi / 2, pi / 2};
    case ToolType::smallRoundBrush: case ToolType::roundBrush: case ToolType::bigRoundBrush:
    case ToolType::smallFanBrush: case ToolType::fanBrush: case ToolType::bigFanBrush:
    case ToolType::smallFilbertBrush: case ToolType::filbertBrush: case ToolType::bigFilbertBrush:
    case ToolType::smallFlatBrush: case ToolType::flatBrush: case ToolType::bigFlatBrush:
      return std::pair{0.0f, 2 * pi};
    default:
      return std::nullopt;
  }
}

// Every tool made current in turn, in the manager's order and back: the dial takes the range of
// each tool that has it and keeps the last one's through the tools that have none. The matrix
// covers every registry tool.
TEST(ToolMatrixSequence, TheDialRangeFollowsTheToolsThatTakeIt) {
  testsupport::ConsoleCapture console;
  const auto canvas = std::make_shared<DrawingPaint>(MainPaintId, testsupport::flatArtwork(kWidth, kHeight));
  AppManager().setCanvas(canvas);
  canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(4, 4)));
  runFrames();

  std::vector<std::shared_ptr<AbstractDrawingTool>> sequence;
  for (const auto& entry : allTools()) sequence.push_back(entry.get());
  const std::vector backwards(sequence.rbegin(), sequence.rend());
  sequence.insert(sequence.end(), backwards.begin(), backwards.end());
  const auto& dial = *SOLO_DAE_TOOL_CONTROLLER();
  std::pair<float, float> expected{dial.minAngle(), dial.maxAngle()};
  for (const auto& tool : sequence) {
    AppManager().setCurrentTool(tool);
    if (const auto range = dialRange(tool->toolType())) expected = *range;
    EXPECT_EQ(std::pair(dial.minAngle(), dial.maxAngle()), expected) << describe(tool->toolType());
  }

  ASSERT_EQ(AppManager().tools().size(), 26u);
  for (const auto& registered : AppManager().tools()) {
    EXPECT_NE(std::find(sequence.begin(), sequence.end(), registered), sequence.end()) << describe(registered->toolType());
  }
}

// A stroke's work per point and its width, in cells, over the middle of its path (the cells whose
// centre lies in the middle three fifths of it, away from where it lands and lifts), or over the
// whole of it for a tool that runs dry sooner.
struct Band {
  double work = 0, width = 0;
};

Band bandOf(const Bytes& before, const Bytes& after, const Path& path, bool whole) {
  const double a = path.angle * std::numbers::pi / 180, ux = std::cos(a), uy = std::sin(a);
  const double stretch = (whole ? 1 : 0.6) * path.length, reach = whole ? path.length : stretch / 2;
  const graphics::Point start = path.at(0);
  const double middleX = start.x + path.length / 2 * ux, middleY = start.y + path.length / 2 * uy;
  Band band;
  for (std::size_t i = 0; i < kWidth * kHeight; ++i) {
    const double x = static_cast<double>(i % kWidth) + 0.5 - middleX, y = static_cast<double>(i / kWidth) + 0.5 - middleY;
    if (std::abs(x * ux + y * uy) > reach || !changed(before, after, i)) continue;
    band.work += static_cast<double>(cellWork(before, after, i)) / stretch, band.width += 1 / stretch;
  }
  return band;
}

// The paint cells of a tool's head (kind bytes 4 to 252); none for a tool without a head.
std::int64_t headPaint(AbstractDrawingTool& tool) {
  const auto& model = tool.toolViewer()->toolModel();
  if (!model || !model->colorTexture0()) return 0;
  const Bytes head = TextureUtil::toRawData(*model->colorTexture0());
  std::int64_t cells = 0;
  for (std::size_t at = 3; at < head.size(); at += 4) cells += head[at] >= 4 && head[at] <= 252;
  return cells;
}

// The same stroke whichever way it goes: every tool dragged 120 points at 0, 15, 30, 45, 60 and 90
// degrees and back along each line, the stylus held the same way to the stroke, does the work per
// point it does going the other way along the line, within 5%, over a band as wide, within a cell.
// A tool whose head the dial turns, turned with the stroke (a brush a quarter turn ahead of it, both
// ways; a knife, whose dial turns half as far, a quarter behind, the same blade drawn back), does
// the work it does along the x axis the same way, and its head keeps as much of its load, within a
// tenth: a turned head meets every cell under it, so no column keeps its paint for want of one.
// The tools that take a colour go over a bare layer (the knives, which lay their load within a
// few dozen points, measured along the whole stroke), the others through a film. The roller, which
// leaves an even film level and works only where its drum lands (a pit) and lifts (a heap), is
// measured along the whole stroke too, at every angle against the x axis as well: its drum hangs
// on one side of the sample, so the middle of a short stroke catches more or less of the pit's
// and the heap's ends by the way it goes, but what the drum does is the same.
class ToolDirection : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ToolDirection, TheSameStrokeWhicheverWayItGoes) {
  const std::size_t t = GetParam();
  AbstractDrawingTool& tool = *allTools()[t].get();
  const auto range = dialRange(tool.toolType());
  const bool knife = range && range->first < 0, roller = std::string(allTools()[t].name) == "Roller";
  const Bed bed = tool.canFillColor() ? Bed::Bare : Bed::Film;
  struct Stroke {
    Band band;
    std::int64_t left = 0;
  };
  std::vector<Stroke> ways[2];
  for (const double degrees : {0.0, 15.0, 30.0, 45.0, 60.0, 90.0})
    for (std::size_t back = 0; back < 2; ++back) {
      const double a = (degrees + 180.0 * static_cast<double>(back)) * std::numbers::pi / 180;
      Path path{2, 120, degrees + 180.0 * static_cast<double>(back), a + std::numbers::pi + 0.4};
      if (range) {
        const double turn = knife ? (degrees - 90) * std::numbers::pi / 180 : a + std::numbers::pi / 2;
        path.dial = std::clamp(static_cast<float>(turn), range->first, range->second);
      }
      const auto [before, after] = strokeInFrames(t, bed, 4, path);
      ways[back].push_back({bandOf(before, after, path, knife || roller), headPaint(tool)});
    }
  for (std::size_t i = 0; i < ways[0].size(); ++i) {
    const std::string line = std::to_string(15 * i + (i == 5 ? 15 : 0)) + " degrees";
    const Band &there = ways[0][i].band, &back = ways[1][i].band;
    EXPECT_NEAR(back.work, there.work, there.work / 20) << line << ", back: the work per point";
    EXPECT_NEAR(back.width, there.width, 1.0) << line << ", back: the width";
    for (std::size_t b = 0; (range || roller) && b < 2; ++b) {
      const Stroke &axis = ways[b][0], &turned = ways[b][i];
      const std::string way = line + (b ? ", back" : "");
      EXPECT_NEAR(turned.band.work, axis.band.work, axis.band.work / 20) << way << ": the work per point";
      EXPECT_NEAR(turned.band.width, axis.band.width, 1.0) << way << ": the width";
      EXPECT_NEAR(static_cast<double>(turned.left), static_cast<double>(axis.left), static_cast<double>(axis.left) / 10 + 16)
          << way << ": the paint left on the head";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolDirection, ::testing::Range<std::size_t>(0, allTools().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) { return allTools()[info.param].name; });

// --- The picture a stroke leaves -------------------------------------------------------------------

// The bytes a layer's view showed last.
Bytes shownPicture(ArtworkTextures& layer) {
  const auto& shown = layer.metalView()->lastPresentedTexture();
  return shown ? TextureUtil::toRawData(*shown) : Bytes{};
}

struct ToolAtScale {
  std::size_t tool;
  double scale;
};

class ToolPicture : public ::testing::TestWithParam<ToolAtScale> {};

// What a stroke's end changes (its closing step levels the trail its last step held back) is in
// the picture shown, as a redraw of the whole layer composes it: every tool, through wet ridges,
// the same layer cells at 1 and 2 cells a point.
TEST_P(ToolPicture, ThePictureAfterAStrokeIsThePictureRedrawn) {
  const ToolAtScale c = GetParam();
  testsupport::ConsoleCapture console;
  DEBUG_DAE_KNIFE = KnifeDebugMode::None;  // the head's heights shown in the picture are the debug view's
  const auto tool = allTools()[c.tool].get();
  // A stroke of `frames` (in cells) on a canvas of `width` x `height` cells, through the wet ridges or on a
  // bare layer; the pixels its picture shows unlike the layer's picture redrawn.
  const auto picturedApart = [&](std::size_t width, std::size_t height, bool ridged, const std::vector<std::vector<graphics::Point>>& frames) {
    const auto canvas = std::make_shared<DrawingPaint>(
        MainPaintId, testsupport::flatArtwork(static_cast<std::int64_t>(width / c.scale), static_cast<std::int64_t>(height / c.scale), c.scale));
    AppManager().setCanvas(canvas);
    AppManager().setCurrentPaint(canvas);
    tool->loads();
    AppManager().setCurrentTool(tool);
    canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(4, 4)));
    runFrames();
    if (tool->canFillColor()) tool->fillColor(graphics::Color::fromRGBA(0.76, 0.56, 0.82, 1.0));
    auto& layer = *canvas->currentContent();
    if (ridged) layPaint(layer);
    canvas->redraw(DrawingMode::Recreated);
    runFrames();
    const auto finger = testsupport::stylusTouch(0, 0);
    for (std::size_t frame = 0; frame <= frames.size(); ++frame) {
      std::vector<std::shared_ptr<ui::Touch>> batch;
      if (frame < frames.size()) {
        for (const auto& at : frames[frame]) batch.push_back(testsupport::stylusTouch(at.x / c.scale, at.y / c.scale));
      }
      ui::Event event;
      event.setCoalescedTouches(finger, batch);
      const auto phase = frame == 0 ? &DrawingPaint::touchesBegan : frame == frames.size() ? &DrawingPaint::touchesEnded
                                                                                         : &DrawingPaint::touchesMoved;
      (canvas.get()->*phase)(ui::TouchSet{finger}, &event);
      ui::FrameSource::main().displayFrame();
    }
    // Put down, as a host does to take the canvas's picture: the dryer and the wetter show a
    // picture of their own while they are up.
    tool->setEnabled(false);
    runFrames();
    const Bytes shown = shownPicture(layer);
    canvas->redraw(DrawingMode::Recreated);
    runFrames();
    const Bytes redrawn = shownPicture(layer);
    std::size_t apart = 0;
    for (std::size_t i = 0; i + 4 <= shown.size(); i += 4) {
      apart += !std::equal(shown.begin() + static_cast<std::ptrdiff_t>(i), shown.begin() + static_cast<std::ptrdiff_t>(i + 4),
                           redrawn.begin() + static_cast<std::ptrdiff_t>(i));
    }
    tool->setEnabled(true);
    AppManager().cleanResources();
    return shown.empty() ? std::size_t{1} : apart;
  };
  // Its closing step after the last frame was shown.
  std::vector<std::vector<graphics::Point>> frames(10);
  for (std::size_t i = 0; i < 40; ++i) frames[i / 4].push_back({40 + 300 * i / 39.0, 94 + 12 * i / 39.0});
  EXPECT_EQ(picturedApart(kWidth, kHeight, true, frames), 0u) << "through wet ridges";
  // Quick, upwards, all in one frame: a later window ends at its lower side where an earlier one
  // has painted the paint its head leaves there.
  EXPECT_EQ(picturedApart(514, 512, false, {{{283.884, 438.6}, {190.12, 286}, {189.14, 280.08}}}), 0u) << "up across a window's side";
}

std::vector<ToolAtScale> everyToolAtBothScales() {
  std::vector<ToolAtScale> out;
  for (std::size_t t = 0; t < allTools().size(); ++t)
    for (const double scale : {1.0, 2.0}) out.push_back({t, scale});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryTool, ToolPicture, ::testing::ValuesIn(everyToolAtBothScales()),
                         [](const ::testing::TestParamInfo<ToolAtScale>& info) {
                           return std::string(allTools()[info.param.tool].name) + (info.param.scale == 1.0 ? "_Scale1" : "_Scale2");
                         });

}  // namespace
}  // namespace tessivarium

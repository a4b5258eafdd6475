// A whole stroke on a canvas with an undo history: touch-down opens the step, the frames paint,
// the closing frame hands the step over, and undo gives the layer back as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "FakeTool.h"
#include "StrokeTouches.h"
#include "TestCanvas.h"
#include "imaging/Image.h"
#include "ui/FrameSource.h"
#include "commands/Command.h"
#include "commands/CommandManager.h"
#include "commands/DrawingArtworkDrawingOperation.h"
#include "gpu/Texture.h"
#include "graphics/Color.h"
#include "tools/ToolModel.h"
#include "tools/ToolViewer.h"
#include "utils/KernelInterface.h"
#include "components/ArtworkTextures.h"
#include "tools/ApplicationManager.h"
#include "tools/DebugSwitches.h"
#include "tools/DrawingTool.h"
#include "components/ArtworkData.h"
#include "ui/Event.h"
#include "ui/TouchSet.h"
#include "utils/TextureUtil.h"

namespace {

using namespace tessivarium;

class ToolStrokeUndo : public ::testing::Test {
 protected:
  ToolStrokeUndo() {
    DEBUG_DAE_KNIFE = KnifeDebugMode::None;
    AppManager().setCanvas(canvas);
    AppManager().setCurrentTool(tool);
    // Started: the shading image makes the canvas current, enables the tool and lets it draw.
    canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(4, 4)));
    while (ui::FrameSource::main().displayFrame() > 0) {
    }
    // The test tool paints one texel per sample straight into the layer and opens the window the
    // base chooses for the first sample, as a stroke window's load would.
    tool->onEncode = [this](DrawingPaint& paint, gpu::CommandBuffer&) {
      const auto& grid = paint.currentContent()->gridTexture();
      auto bytes = TextureUtil::toRawData(*grid);
      for (const auto& input : tool->touchInputs()) {
        const auto at = (static_cast<std::size_t>(input->location().y) * grid->width() +
                         static_cast<std::size_t>(input->location().x)) * 4;
        bytes[at] = 200, bytes[at + 1] = 90, bytes[at + 2] = 30, bytes[at + 3] = 255;
      }
      TextureUtil::loadRawData(grid, bytes, grid->width(), grid->height(), 1);
      const auto offset = tool->findWorkingOffset({tool->touchInputs().front()->location()}, 0);
      tool->toolSurface()->setOrigin(gpu::Origin{offset.x, offset.y, 0});
    };
  }

  std::vector<std::uint8_t> layerBytes() { return TextureUtil::toRawData(*canvas->layers().front()->gridTexture()); }

  std::shared_ptr<ui::Event> eventWith(std::vector<std::shared_ptr<ui::Touch>> coalesced) {
    auto event = std::make_shared<ui::Event>();
    event->setCoalescedTouches(finger, std::move(coalesced));
    return event;
  }
  // The touches reach the tool the way the screen sends them: through the canvas.
  void touch(void (DrawingPaint::*phase)(const ui::TouchSet&, const ui::Event*),
             std::vector<std::shared_ptr<ui::Touch>> coalesced) {
    ((*canvas).*phase)(ui::TouchSet{finger}, eventWith(std::move(coalesced)).get());
  }

  // One display frame: the current layer draws the pending samples, and ends the stroke in the
  // frame that closes it.
  void frame() { ui::FrameSource::main().displayFrame(); }

  // Its surface loads working windows, as the canvas's picture rebuild asks of it.
  std::shared_ptr<testsupport::FrameTool> tool = std::make_shared<testsupport::FrameTool>();
  std::shared_ptr<DrawingPaint> canvas =
      std::make_shared<DrawingPaint>(MainPaintId, testsupport::flatArtwork(300, 200));
  std::shared_ptr<ui::Touch> finger = testsupport::stylusTouch(0, 0);
};

TEST_F(ToolStrokeUndo, AWholeStrokeEndsAsOnePaintingStepThatUndoTakesBackByteForByte) {
  const auto before = layerBytes();
  touch(&DrawingPaint::touchesBegan, {testsupport::stylusTouch(100, 60), testsupport::stylusTouch(104, 62)});
  frame();
  touch(&DrawingPaint::touchesMoved, {testsupport::stylusTouch(110, 65), testsupport::stylusTouch(118, 70)});
  frame();
  touch(&DrawingPaint::touchesMoved, {testsupport::stylusTouch(125, 76)});
  frame();
  touch(&DrawingPaint::touchesEnded, {testsupport::stylusTouch(131, 80)});
  EXPECT_EQ(canvas->layers().front()->drawingMode(), DrawingMode::End);
  const auto step = tool->commandOperations();
  frame();

  std::size_t drawn = 0;
  for (const auto& batch : tool->encoded) drawn += batch.size();
  EXPECT_EQ(drawn, 6u) << "every sample is drawn once";
  ASSERT_FALSE(tool->encoded.empty());
  EXPECT_EQ(tool->encoded.back().size(), 1u) << "the touch-up position is drawn in the closing frame";
  EXPECT_EQ(tool->calls.back(), "handleEnd");
  const auto after = layerBytes();
  ASSERT_NE(after, before);
  EXPECT_FALSE(tool->commandOperations());
  const auto& pool = canvas->commandManager()->operationPool();
  ASSERT_EQ(pool.operations().size(), 1u);
  EXPECT_EQ(pool.operations()[0], step);
  EXPECT_EQ(pool.operations()[0]->name(), "Painting");
  ASSERT_TRUE(step->operations());
  ASSERT_EQ(step->operations()->size(), 1u);
  EXPECT_EQ(step->operations()->front()->size(), (gpu::Size{256, 200, 1})) << "the window, within the layer";

  ASSERT_TRUE(canvas->commandManager()->undo());
  EXPECT_EQ(layerBytes(), before);
  ASSERT_TRUE(canvas->commandManager()->redo());
  EXPECT_EQ(layerBytes(), after);
}

TEST_F(ToolStrokeUndo, AStrokeEndHandsNoStepOverWithoutAWindowWithoutMemoryOrOnAHiddenLayer) {
  tool->touchesBegan(ui::TouchSet{finger}, eventWith({testsupport::stylusTouch(50, 40)}).get());
  ASSERT_TRUE(tool->commandOperations());
  tool->setTouchInputs({});  // nothing was drawn, so no window was opened
  tool->handleEnd(*canvas);
  EXPECT_FALSE(tool->commandOperations());
  EXPECT_TRUE(canvas->commandManager()->operationPool().operations().empty());

  tool->touchesBegan(ui::TouchSet{finger}, eventWith({testsupport::stylusTouch(50, 40)}).get());
  tool->interactiveDraw(*canvas, nullptr);
  const auto painted = layerBytes();
  AppManager().setLimitedHeap(0);  // no snapshot can be had
  const auto step = tool->commandOperations();
  tool->handleEnd(*canvas);
  EXPECT_TRUE(step->noMemory());
  EXPECT_FALSE(tool->commandOperations());
  EXPECT_TRUE(canvas->commandManager()->operationPool().operations().empty());
  EXPECT_EQ(layerBytes(), painted) << "the stroke stays painted";

  // A hidden layer's view draws no frame: the stroke keeps nothing, for the history to wait on or
  // for the next stroke to paint.
  canvas->doLayerHidden(canvas->layers().front(), true);
  touch(&DrawingPaint::touchesBegan, {testsupport::stylusTouch(20, 20), testsupport::stylusTouch(24, 22)});
  frame();
  touch(&DrawingPaint::touchesEnded, {testsupport::stylusTouch(30, 24)});
  frame();
  EXPECT_FALSE(tool->commandOperations());
  EXPECT_TRUE(tool->touchInputs().empty());
  EXPECT_EQ(layerBytes(), painted);

  // A palette keeps no history: its stroke leaves the tool's record as it was.
  const auto palette = std::make_shared<DrawingPaint>(MainPaintId + 1, testsupport::flatArtwork(300, 200), false);
  palette->doLayerHidden(palette->layers().front(), true);
  const auto record = std::make_shared<Command>(ToolType::knife1, foundation::Date::now());
  tool->setCommand(record);
  ((*palette).*(&DrawingPaint::touchesBegan))(ui::TouchSet{finger}, eventWith({testsupport::stylusTouch(20, 20)}).get());
  ((*palette).*(&DrawingPaint::touchesEnded))(ui::TouchSet{finger}, eventWith({testsupport::stylusTouch(30, 24)}).get());
  EXPECT_EQ(tool->command(), record);
  EXPECT_TRUE(tool->touchInputs().empty());
}

// A layer hidden while its stroke is on: what the frames painted before stays, the stroke ends as
// every stroke does (its window back, its step handed over) and the surface keeps nothing of it.
TEST_F(ToolStrokeUndo, AStrokeWhoseLayerIsHiddenMidwayEndsWithTheStepOfWhatItPainted) {
  const auto before = layerBytes();
  touch(&DrawingPaint::touchesBegan, {testsupport::stylusTouch(100, 60), testsupport::stylusTouch(104, 62)});
  frame();
  touch(&DrawingPaint::touchesMoved, {testsupport::stylusTouch(110, 65)});
  frame();
  ASSERT_NE(layerBytes(), before);
  canvas->doLayerHidden(canvas->layers().front(), true);
  touch(&DrawingPaint::touchesEnded, {testsupport::stylusTouch(131, 80)});
  frame();

  std::size_t drawn = 0;
  for (const auto& batch : tool->encoded) drawn += batch.size();
  EXPECT_EQ(drawn, 3u) << "nothing is drawn once the layer is hidden";
  EXPECT_FALSE(tool->toolSurface()->origin());
  EXPECT_FALSE(tool->commandOperations());
  ASSERT_EQ(canvas->commandManager()->operationPool().operations().size(), 1u);
  canvas->doLayerHidden(canvas->layers().front(), false);
  const auto ended = layerBytes();
  ASSERT_TRUE(canvas->commandManager()->undo());
  EXPECT_EQ(layerBytes(), before);
  ASSERT_TRUE(canvas->commandManager()->redo());
  EXPECT_EQ(layerBytes(), ended);
}

// --- A stroke whose layers change while it is drawn ---------------------------------------------

// What happens to the canvas (two layers, the front one current, both painted) while a stroke is
// on it, and after the stroke's touch-up.
struct MidStrokeEvent {
  const char* name;
  std::function<void(DrawingPaint&)> during;
  std::function<void(DrawingPaint&)> after = [](DrawingPaint&) {};
  bool refusedWhileDrawing = false;  // then a stroke ended before it leaves it out
};

void settle() {
  for (int frame = 0; frame < 64 && ui::FrameSource::main().displayFrame() > 0; ++frame) {
  }
}

// A picture rebuild of every layer, as after any change of the stack.
void rebuild(DrawingPaint& canvas) {
  canvas.updateLayers();
  ui::FrameSource::main().displayFrame();
}

const std::vector<MidStrokeEvent>& midStrokeEvents() {
  static const std::vector<MidStrokeEvent> events = {
      {"Rebuilt", rebuild},
      {"Hidden", [](DrawingPaint& c) { c.layerHidden(c.currentLayer(), true); },
       [](DrawingPaint& c) { c.layerHidden(c.layers()[1], false); }},
      {"HiddenAfterARebuild",
       [](DrawingPaint& c) {
         rebuild(c);
         c.layerHidden(c.currentLayer(), true);
       },
       [](DrawingPaint& c) { c.layerHidden(c.layers()[1], false); }},
      {"HiddenUnrecordedAfterARebuild",
       [](DrawingPaint& c) {
         rebuild(c);
         c.doLayerHidden(c.currentLayer(), true);
       },
       [](DrawingPaint& c) { c.doLayerHidden(c.layers()[1], false); }},
      {"AnotherShown", [](DrawingPaint& c) { c.layerHidden(c.layers()[0], false); }},
      {"AnotherSelected",
       [](DrawingPaint& c) {
         c.setLayerIndex(0);
         c.updateLayers();
       },
       [](DrawingPaint& c) { c.layerHidden(c.layers()[1], false); }},
      {"AnotherSelectedByGoingDown", [](DrawingPaint& c) { c.layerGoDown(); }},
      {"Moved", [](DrawingPaint& c) { c.layerMoveUp(c.currentLayer()); }},
      {"Merged", [](DrawingPaint& c) { c.layerMerge(c.getLayers()); }},
      {"Deleted", [](DrawingPaint& c) { c.layerDelete(c.currentLayer()); }},
      {"AnotherStepUndone", [](DrawingPaint& c) { c.commandManager()->undo(); }, [](DrawingPaint&) {}, true},
  };
  return events;
}

struct MidStrokeCase {
  ToolType tool;
  std::size_t event;
};

using LayerBytes = std::vector<std::vector<std::uint8_t>>;

// Every layer's grid, wet and dry bytes, in stack order.
LayerBytes allLayers(DrawingPaint& canvas) {
  LayerBytes all;
  for (const auto& layer : canvas.layers()) {
    all.emplace_back();
    for (const auto& texture : {layer->gridTexture(), layer->wetTexture(), layer->dryTexture()}) {
      const auto bytes = TextureUtil::toRawData(*texture);
      all.back().insert(all.back().end(), bytes.begin(), bytes.end());
    }
  }
  return all;
}

// The canvas and its history at the three moments a stroke's leftovers would show.
struct Moments {
  LayerBytes ended, afterALaterStroke, allUndone;
  std::size_t steps = 0, stepsAfterALaterStroke = 0;
  bool operator==(const Moments&) const = default;
};

enum class Stroke { EventMidway, EndedBeforeTheEvent, None };

class MidStroke : public ::testing::TestWithParam<MidStrokeCase> {
 protected:
  Moments run(Stroke stroke) {
    testsupport::ConsoleCapture console;
    DEBUG_DAE_KNIFE = KnifeDebugMode::None;
    const auto canvas = std::make_shared<DrawingPaint>(MainPaintId, testsupport::flatArtwork(240, 160));
    AppManager().setCanvas(canvas);
    AppManager().setCurrentPaint(canvas);
    std::shared_ptr<AbstractDrawingTool> tool;
    for (const auto& each : AppManager().tools()) {
      if (each->toolType() == GetParam().tool) tool = std::dynamic_pointer_cast<AbstractDrawingTool>(each);
    }
    tool->loads();
    AppManager().setCurrentTool(tool);
    canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(4, 4)));
    settle();
    if (const auto& model = tool->toolViewer()->toolModel()) model->clean();
    if (tool->canFillColor()) tool->fillColor(graphics::Color::fromRGBA(0.12, 0.31, 0.63, 1.0));
    // A recorded layer in front, current, and wet paint on both layers across the strokes' paths.
    canvas->layerCreate();
    for (std::size_t l = 0; l < 2; ++l) {
      const auto& layer = canvas->layers()[l];
      auto grid = TextureUtil::toRawData(*layer->gridTexture()), wet = TextureUtil::toRawData(*layer->wetTexture());
      for (std::size_t y = 30; y < 130; ++y)
        for (std::size_t x = 10; x < 230; ++x) {
          const std::size_t at = (y * 240 + x) * 4;
          wet[at] = l ? 200 : 30, wet[at + 1] = 70, wet[at + 2] = l ? 40 : 190, wet[at + 3] = (x / 5 + y / 7) % 2 ? 60 : 25;
          grid[at] = 128, grid[at + 3] = TOOL_FLUID;
        }
      TextureUtil::loadRawData(layer->gridTexture(), grid, 240, 160, 1);
      TextureUtil::loadRawData(layer->wetTexture(), wet, 240, 160, 1);
    }
    settle();
    const MidStrokeEvent& event = midStrokeEvents()[GetParam().event];
    // A touch-up brings no sample, so that a stroke ended before the change paints what one the
    // change ends paints.
    const auto send = [&](auto phase, double x, double y) {
      ui::Event e;
      std::vector<std::shared_ptr<ui::Touch>> samples;
      if (phase != &DrawingPaint::touchesEnded) samples.push_back(testsupport::stylusTouch(x, y));
      e.setCoalescedTouches(finger, samples);
      ((*canvas).*phase)(ui::TouchSet{finger}, &e);
      ui::FrameSource::main().displayFrame();
    };
    if (stroke != Stroke::None) {
      send(&DrawingPaint::touchesBegan, 40, 60);
      for (int i = 1; i < 16; ++i) send(&DrawingPaint::touchesMoved, 40 + 5 * i, 60 + i);
      if (stroke == Stroke::EventMidway) event.during(*canvas);
      send(&DrawingPaint::touchesEnded, 125, 76);
      settle();
    }
    if (stroke == Stroke::None || (stroke == Stroke::EndedBeforeTheEvent && !event.refusedWhileDrawing)) {
      event.during(*canvas);
    }
    settle();
    event.after(*canvas);
    settle();
    Moments moments;
    const auto& history = canvas->commandManager()->operationPool();
    moments.ended = allLayers(*canvas);
    moments.steps = history.operations().size();
    send(&DrawingPaint::touchesBegan, 60, 110);
    for (int i = 1; i < 16; ++i) send(&DrawingPaint::touchesMoved, 60 + 9 * i, 110);
    send(&DrawingPaint::touchesEnded, 200, 110);
    settle();
    moments.afterALaterStroke = allLayers(*canvas);
    moments.stepsAfterALaterStroke = history.operations().size();
    for (int step = 0; step < 8 && canvas->commandManager()->undo(); ++step) settle();
    settle();
    moments.allUndone = allLayers(*canvas);
    AppManager().cleanResources();
    return moments;
  }

  std::shared_ptr<ui::Touch> finger = testsupport::stylusTouch(0, 0);
};

// A stroke ends cleanly whatever happens to its layers while it is drawn (its layer rebuilt,
// hidden, another shown or selected, its layer moved, merged or deleted, another step undone):
// the canvas is as with the stroke ended just before the change, or as without the stroke, at its
// end, after a later stroke and once everything is undone; nothing of it waits to be painted with
// a later stroke or into another layer.
TEST_P(MidStroke, AStrokeEndsCleanlyWhateverHappensToItsLayers) {
  const Moments midway = run(Stroke::EventMidway);
  const Moments ended = run(Stroke::EndedBeforeTheEvent);
  const Moments without = run(Stroke::None);
  ASSERT_FALSE(ended == without) << "the stroke painted";
  const Moments& like = midway.ended == without.ended && midway.steps == without.steps ? without : ended;
  EXPECT_EQ(midway.steps, like.steps);
  EXPECT_EQ(midway.stepsAfterALaterStroke, like.stepsAfterALaterStroke);
  EXPECT_TRUE(midway.ended == like.ended) << "at the stroke's end";
  EXPECT_TRUE(midway.afterALaterStroke == like.afterALaterStroke) << "after a later stroke";
  EXPECT_TRUE(midway.allUndone == like.allUndone) << "all undone";
}

std::vector<MidStrokeCase> midStrokeCases() {
  std::vector<MidStrokeCase> cases;
  for (const ToolType tool : {ToolType::flatBrush, ToolType::knife2, ToolType::tube, ToolType::fluffyMop})
    for (std::size_t e = 0; e < midStrokeEvents().size(); ++e) cases.push_back({tool, e});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FourFamilies, MidStroke, ::testing::ValuesIn(midStrokeCases()),
                         [](const ::testing::TestParamInfo<MidStrokeCase>& info) {
                           return std::string(describe(info.param.tool)) + "_" + midStrokeEvents()[info.param.event].name;
                         });

}  // namespace

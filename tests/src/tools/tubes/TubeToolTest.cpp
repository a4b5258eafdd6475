// The drop tools' step against the command trace: the passes of each window step and what they
// bind, the tube's drawing mode, and the tube's direct drawing into a layer.

#include <gtest/gtest.h>

#include "BytesAt.h"
#include "DropToolFixture.h"
#include "tools/EncodersProvider.h"
#include "tools/SurfaceWorkingTextures.h"
#include "tools/TextureReset.h"
#include "utils/KernelInterface.h"

namespace droptest {
namespace {

using Slots = std::vector<std::int64_t>;

class TubeToolTest : public DropToolTest {
 protected:
  // Every test in this fixture calls withholdDrawables before doing anything else.
  TubeToolTest() { withholdDrawables(); }

  static Slots bufferSlots(const gpu::DispatchRecord& d) {
    Slots out;
    // Only the slot numbers are kept, in the map's iteration order, so the expected lists below
    // are written in ascending order.
    for (const auto& [slot, b] : d.buffers) out.push_back(slot);
    return out;
  }
  SurfaceWorkingTextures& working() { return AppManager().surfaceTextures(); }
};

TEST_F(TubeToolTest, EachWindowStepRunsTheFivePassesOnTheWorkingTexturesInOneBuffer) {
  struct Case {
    std::shared_ptr<AbstractDropTool> tool;
    const char* paint;
    Slots paintBuffers;
    graphics::Point last;  // the first two samples lie in one window; a last one far off needs a second
    std::size_t steps;    // the sprayer's denser samples reach the first window's edge in a step of their own
    std::vector<std::string> layerBlits;
  };
  const std::vector<std::string> oneWindow{"load"}, twoWindows{"load", "save", "load"};
  // The first tube case keeps all three samples in one window, with one step and one load. Its far
  // last sample at (250, 150) makes the second case open a second window: load, save, load. The
  // sprayer reaches that far window in three steps.
  const Case cases[] = {{AppManager().tube(), "mac_add_sphere", {4, 5, 6, 8, 9, 10, 19}, {64, 62}, 1, oneWindow},
                        {AppManager().tube(), "mac_add_sphere", {4, 5, 6, 8, 9, 10, 19}, {250, 150}, 2, twoWindows},
                        {AppManager().sprayer(), "DAESprayer_paint", {0, 4, 5, 6, 8, 9, 10}, {250, 150}, 3, twoWindows}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.paint) + " in " + std::to_string(c.steps) + " steps");
    AppManager().setCurrentTool(c.tool);
    // Another tool left the shared reset elsewhere.
    EncodersProvider().getTextureReset2D()->setTexture(working().wetTexture1());
    EncodersProvider().getTextureReset2D()->setOffset({5, 5, 0});
    c.tool->setTouchInputs({sample(60, 60), sample(62, 61), sample(c.last.x, c.last.y)});
    gpu::commandTrace().start();
    c.tool->interactiveDraw(*canvas, nullptr);
    const auto& trace = gpu::commandTrace();
    const std::vector<std::string> step{"pic_flip_texture_reset2D", c.paint, "DAEToolModel_overlay_map",
                                        "DAEToolModel_blur_image"};
    std::vector<std::string> expected, names;
    // The four-pass step is repeated once per step, so two steps expect eight names.
    for (std::size_t i = 0; i < c.steps; ++i) expected.insert(expected.end(), step.begin(), step.end());
    std::vector<gpu::DispatchRecord> d;  // the step's passes, without the picture's composition
    for (const auto& record : trace.dispatches()) {
      // Dispatches that compose the picture are dropped, which leaves d holding only the step
      // passes.
      if (record.kernelName.starts_with("texture_data_to")) continue;
      d.push_back(record), names.push_back(record.kernelName);
    }
    EXPECT_EQ(names, expected) << "no mask pass without a mask";
    // All the steps of one draw go into a single committed command buffer.
    EXPECT_EQ(trace.commits().size(), 1u);

    EXPECT_EQ(d[0].textures.at(TEXTURE_RESET), working().gridTexture1());
    // The offset must be rebound to 16 zero bytes, replacing the {5, 5, 0} set above.
    EXPECT_EQ(d[0].buffers.at(BUFFER_OFFSET).bytes, std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(bufferSlots(d[1]), c.paintBuffers) << "no descriptor or pencil state; the sprayer's offset seeds its droplets";
    if (c.steps > 1) {
      // Index 4 is the second step's reset pass, so d[5] is that step's paint pass.
      EXPECT_EQ(d[5].buffers.count(BUFFER_VALUE), 1u) << "a later step goes on from where the step before ended";
    }
    EXPECT_EQ(d[1].textures.count(TEXTURE_TOOL_READ) + d[1].textures.count(TEXTURE_TOOL_WRITE), 0u);
    EXPECT_EQ(d[1].textures.at(TEXTURE_GROUND), canvas->groundTexture());
    EXPECT_EQ(d[1].textures.at(TEXTURE_DRY_READ), working().dryTexture0());
    EXPECT_EQ(d[1].threadgroupsPerGrid, (gpu::Size{64, 64, 1}));
    const std::map<std::int64_t, std::shared_ptr<gpu::Texture>> overlay{
        {TEXTURE_GRID_READ, working().gridTexture1()}, {TEXTURE_GRID_WRITE, working().gridTexture0()},
        {TEXTURE_WET_READ, working().wetTexture1()}, {TEXTURE_WET_WRITE, working().wetTexture0()}};
    // The overlay reads from the "1" textures and writes to the "0" ones, for both grid and wet.
    EXPECT_EQ(d[2].textures, overlay);

    // Each step opens with an empty blit pass; the first window goes back before the second loads.
    std::vector<std::string> layerBlits;
    std::size_t emptyBlits = 0;
    bool blitOpen = false, blitEmpty = false;
    for (const auto& event : trace.events()) {
      if (const auto* e = std::get_if<gpu::EncoderRecord>(&event); e && e->kind == gpu::EncoderKind::Blit) {
        // A blit encoder is counted only when it ends with no blit recorded since its begin.
        if (!e->begin && blitOpen && blitEmpty) ++emptyBlits;
        blitOpen = e->begin, blitEmpty = true;
      } else if (const auto* b = std::get_if<gpu::BlitRecord>(&event)) {
        blitEmpty = false;
        // A blit is labelled "load" when it reads from the layer's grid texture and "save" when it
        // writes into it.
        if (b->sourceTexture == layer().gridTexture()) layerBlits.push_back("load");
        if (b->destinationTexture == layer().gridTexture()) layerBlits.push_back("save");
      }
    }
    EXPECT_EQ(emptyBlits, c.steps);
    EXPECT_EQ(layerBlits, c.layerBlits);
    // Ending the stroke keeps one case's state from leaking into the next case.
    c.tool->handleEnd(*canvas);
  }
}

TEST_F(TubeToolTest, TheTubePaintsDryOnTheMainCanvasUnlessItDrawsWetAndAlwaysWetOnAPalette) {
  // The palette has its own id, MainPaintId + 1, and so is not the main canvas.
  const auto palette = testsupport::makeCanvas(300, 200, 1.0, 1, MainPaintId + 1, false);
  palette->setShadingImage(canvas->shadingImage());
  auto& tube = *AppManager().tube();
  const struct {
    std::shared_ptr<testsupport::TestCanvas> paint;
    bool wet;
    std::int32_t mode;
  } cases[] = {{canvas, false, 1}, {canvas, true, 0}, {palette, false, 0}, {palette, true, 0}};
  for (const auto& c : cases) {
    AppManager().setCurrentPaint(c.paint);
    tube.setWetDrawing(c.wet);
    tube.setTouchInputs({sample(60, 60)});
    gpu::commandTrace().start();
    tube.interactiveDraw(*c.paint, nullptr);
    const auto d = gpu::commandTrace().dispatches();
    // Dispatch 0 is the reset pass, so the tube's paint pass is at index 1.
    ASSERT_EQ(d.at(1).kernelName, "mac_add_sphere");
    EXPECT_EQ(testsupport::at<std::int32_t>(d[1].buffers.at(BUFFER_DRAWING_MODE).bytes.data(), 0), c.mode)
        << (c.paint == palette ? "palette" : "canvas") << " wet " << c.wet;
  }
}

TEST_F(TubeToolTest, TheTubesDirectDrawingIsOneDispatchOverTheLayerInItsCells) {
  auto& tube = *AppManager().tube();
  tube.setTouchInputs({sample(10, 20, 0.5f)});
  const auto buffer = AppManager().commandQueue()->makeCommandBuffer();
  gpu::commandTrace().start();
  // The buffer is never committed here, which the empty commit list below confirms.
  tube.encodeDrawing(*buffer);
  const auto d = gpu::commandTrace().dispatches();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].kernelName, "mac_add_sphere");
  const std::map<std::int64_t, std::shared_ptr<gpu::Texture>> layerTextures{
      {TEXTURE_GRID_READ, layer().gridTexture()}, {TEXTURE_GRID_WRITE, layer().gridTexture()},
      {TEXTURE_WET_READ, layer().wetTexture()}, {TEXTURE_WET_WRITE, layer().wetTexture()}};
  EXPECT_EQ(d[0].textures, layerTextures);
  EXPECT_EQ(bufferSlots(d[0]), (Slots{4, 5, 6, 8, 9, 10}));
  const auto& positions = d[0].buffers.at(BUFFER_POSITION).bytes;
  // The float at byte 4 of the position buffer carries the sample's y of 20.
  EXPECT_EQ(testsupport::at<float>(positions.data(), 4), 20.0f);
  EXPECT_EQ(testsupport::at<float>(positions.data(), 8), 5.0f);
  // The 0.5 force reaches the kernel scaled by 73.6.
  EXPECT_FLOAT_EQ(testsupport::at<float>(d[0].buffers.at(BUFFER_FORCE).bytes.data(), 0), 0.5f * 73.6f);
  // 75 × 50 threadgroups are the 300 × 200 layer divided by 4 on each axis.
  EXPECT_EQ(d[0].threadgroupsPerGrid, (gpu::Size{75, 50, 1}));
  EXPECT_TRUE(gpu::commandTrace().commits().empty());
  // Encoding leaves the tool's single sample in place, so the masked run below draws it again.
  EXPECT_EQ(tube.touchInputs().size(), 1u);

  // On a canvas masked left of x = 10 the blob round (10, 20) keeps off the masked cells.
  maskLeftOf(10);
  const auto masked = AppManager().commandQueue()->makeCommandBuffer();
  tube.encodeDrawing(*masked);
  // This buffer is committed so that the wet bytes can be read back.
  masked->commit();
  const auto wet = TextureUtil::toRawData(*layer().wetTexture());
  // Byte 3 of cell (8, 20), on the masked side, holds no paint, while cell (11, 20) just past the
  // mask does.
  EXPECT_EQ(wet[(20 * 300 + 8) * 4 + 3], 0);
  EXPECT_GT(wet[(20 * 300 + 11) * 4 + 3], 0);
}

}  // namespace
}  // namespace droptest

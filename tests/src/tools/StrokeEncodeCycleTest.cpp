/*
 * Drives the tool surface through whole frames and stroke ends against a recorded GPU command
 * trace, checking which 256-cell windows of the layer are loaded into the working textures, when
 * each is written back, and which undo rectangles result. The fixture's start() builds a canvas
 * and a tube tool with an undo operation, appends a recording pass to both encoder lists and
 * restarts the trace; frame() and strokeEnd() then play a stroke the way the tools do. Further
 * tests cover recomposing the picture, the height debug branches, write-backs in mid-stroke, fatal
 * stops on calls made out of order, and the slots the binders use, through a one-thread shader
 * pass.
 */
#include "tools/ToolSurface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Application.h"
#include "FatalStop.h"
#include "RecordedErrors.h"
#include "ToolSurfaceFixture.h"
#include "commands/DrawingArtworkDrawingOperation.h"
#include "gpu/Gpu.h"
#include "imaging/Context.h"
#include "imaging/Image.h"
#include "tools/AbstractShaderUnit.h"
#include "tools/DebugSwitches.h"
#include "tools/DefaultToolViewer.h"
#include "tools/ToolModel.h"
#include "utils/KernelInterface.h"
#include "tools/SurfaceWorkingTextures.h"
#include "tools/ToolEncoder.h"

namespace surfacetest {
namespace {

// An encoder that draws nothing and only appends its name to a shared journal, so a test can see
// which encoder lists ran and in what order.
class RecordingPass : public AbstractToolEncoder {
 public:
  RecordingPass(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void encode(DrawingPaint&, gpu::CommandBuffer&) override { journal_.push_back(name_); }

 private:
  // Held by reference, so the journal must outlive the pass; the fixture owns it.
  std::vector<std::string>& journal_;
  std::string name_;
};

// Window copies of the trace: a load reads the layer's grid, a write-back writes it.
struct WindowCopy {
  std::string what;
  gpu::Origin at;
  gpu::Size size;
  // The defaulted equality compares all three fields, so whole expected lists can be compared in
  // one EXPECT_EQ.
  friend bool operator==(const WindowCopy&, const WindowCopy&) = default;
};
// Lets gtest print a mismatched copy as its kind, corner and size.
std::ostream& operator<<(std::ostream& out, const WindowCopy& c) {
  return out << c.what << " (" << c.at.x << ", " << c.at.y << ") " << c.size.width << " x " << c.size.height;
}

class StrokeEncodeCycle : public ToolSurfaceTest {
 protected:
  // Every test starts from the default 1024 x 768 canvas with undo support; a test that calls
  // start() again rebuilds the setup with its own arguments.
  StrokeEncodeCycle() { start(); }

  // A started canvas with this test's tool current, an undo step under way.
  void start(std::int64_t width = 1024, std::int64_t height = 768, bool supportCommand = true) {
    useCanvas(width, height);
    canvas->setSupportCommand(supportCommand);
    canvas->setShadingImage(imaging::Image::fromTexture(AppManager().makeTexture(64, 64)));
    useTool(ToolType::tube);
    AppManager().setCurrentTool(tool);
    tool->setCommandOperations(std::make_shared<DrawingArtworkDrawingOperation>(canvas, canvas->currentLayer()));
    // Each recording pass goes at the end of its list, after whatever encoders the surface already
    // holds, so its journal entry marks that list as done.
    surface().initEncoders().push_back(std::make_shared<RecordingPass>(journal, "init"));
    surface().encoders().push_back(std::make_shared<RecordingPass>(journal, "step"));
    // The trace restarts last, so blits made during setup are never counted as window copies.
    gpu::commandTrace().start();
  }

  // One frame as the tools run it: steps until every sample of the batch is drawn.
  void frame(const TouchInputs& batch) {
    // One command buffer serves every step of the frame and is committed once, after the last
    // step.
    const auto buffer = AppManager().commandQueue()->makeCommandBuffer();
    auto& s = surface();
    // reset may take only a leading run of the batch and carry the rest in touchInputs(); an empty
    // batch uploads a count of 0, so the loop body never runs.
    s.reset(batch);
    while (s.touchInputData().count() > 0) {
      s.encodeStart(*canvas, *buffer);
      s.encodeLoop(*canvas, *buffer);
      // Nothing carried means the batch is fully drawn; otherwise the carried list is fed back as
      // the next step's batch.
      if (s.touchInputs().empty()) break;
      s.reset(s.touchInputs());
    }
    buffer->commit();
  }
  // The stroke end's write-back, on its own command buffer.
  void strokeEnd() {
    const auto buffer = AppManager().commandQueue()->makeCommandBuffer();
    // The write-back is encoded only while a window is loaded, because encodeSave with no window
    // stops fatally.
    if (surface().origin()) surface().encodeSave(*canvas, *buffer);
    buffer->commit();
    surface().touchEnd();
  }

  ArtworkTextures& layer() { return *canvas->currentContent(); }
  // A blit reading the layer's grid texture counts as a load and one writing it counts as a save;
  // wet and dry blits are left out, so each window shows exactly one load and one save.
  std::vector<WindowCopy> windowCopies() {
    std::vector<WindowCopy> copies;
    for (const auto& blit : gpu::commandTrace().blits()) {
      if (blit.sourceTexture == layer().gridTexture()) copies.push_back({"load", blit.sourceOrigin, blit.size});
      if (blit.destinationTexture == layer().gridTexture()) copies.push_back({"save", blit.destinationOrigin, blit.size});
    }
    return copies;
  }
  std::vector<graphics::Rect> rects() { return tool->commandOperations()->rects(); }

  std::vector<std::string> journal;
};

// The working window: 256 x 256 cells, one deep.
constexpr gpu::Size kWindow{256, 256, 1};

TEST_F(StrokeEncodeCycle, AStrokeInsideOneWindowLoadsItOnceAndWritesItBackOnce) {
  // Corner (172, 192) is the first sample less half the window, with the fraction dropped: 300.25
  // - 128 and 320.5 - 128.
  frame({at(300.25, 320.5), at(310.5, 325.75)});
  // This sample lies inside the loaded window, so the second frame reuses it and no second load
  // appears.
  frame({at(320.75, 330.5)});
  strokeEnd();
  EXPECT_EQ(windowCopies(), (std::vector<WindowCopy>{{"load", {172, 192, 0}, kWindow}, {"save", {172, 192, 0}, kWindow}}));
  EXPECT_EQ(rects(), (std::vector<graphics::Rect>{{172, 192, 256, 256}}));
  // Both steps ran both lists, in order.
  EXPECT_EQ(journal, (std::vector<std::string>{"init", "step", "init", "step"}));
  // The load: grid, wet and dry, each into the working texture numbered 0 at its corner.
  auto& working = AppManager().surfaceTextures();
  // The load is the first thing blitted, so its three copies lead the trace.
  const auto blits = gpu::commandTrace().blits();
  ASSERT_GE(blits.size(), 3u);
  const std::array<std::pair<std::shared_ptr<gpu::Texture>, std::shared_ptr<gpu::Texture>>, 3> expected{
      {{layer().gridTexture(), working.gridTexture0()},
       {layer().wetTexture(), working.wetTexture0()},
       {layer().dryTexture(), working.dryTexture0()}}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blits[i].sourceTexture, expected[i].first) << i;
    EXPECT_EQ(blits[i].destinationTexture, expected[i].second) << i;
    EXPECT_EQ(blits[i].destinationOrigin, ORIGIN0) << i;
  }
}

TEST_F(StrokeEncodeCycle, AStrokeAcrossThreeWindowsWritesEachBackBeforeTheNextLoads) {
  // Each sample falls outside the window before it, so one frame makes three steps. The last
  // corner would be 900.75 - 128 = 772 on x, but the window is held at 1024 - 256 = 768; on y,
  // 600.25 - 128 gives 472.
  frame({at(300.25, 320.5), at(700.5, 320.5), at(900.75, 600.25)});
  strokeEnd();
  EXPECT_EQ(windowCopies(), (std::vector<WindowCopy>{{"load", {172, 192, 0}, kWindow},
                                                      {"save", {172, 192, 0}, kWindow},
                                                      {"load", {572, 192, 0}, kWindow},
                                                      {"save", {572, 192, 0}, kWindow},
                                                      {"load", {768, 472, 0}, kWindow},
                                                      {"save", {768, 472, 0}, kWindow}}));
  EXPECT_EQ(rects(), (std::vector<graphics::Rect>{{172, 192, 256, 256}, {572, 192, 256, 256}, {768, 472, 256, 256}}));
}

TEST_F(StrokeEncodeCycle, TheWindowStaysInsideTheLayer) {
  struct Case {
    std::int64_t width, height;
    std::optional<gpu::uint3> corner;
    gpu::Origin origin;
    gpu::Size size;
  };
  // First case: 900 and 700 are clamped to 1024 - 256 and 768 - 256. Second: the window shrinks to
  // a layer smaller than 256. Third: y is clamped to 0 and the height shrinks to the layer's 200.
  const Case cases[] = {
      {1024, 768, gpu::uint3{900, 700, 0}, {768, 512, 0}, kWindow},  // past the right and bottom edges
      {200, 120, std::nullopt, {0, 0, 0}, {200, 120, 1}},           // a layer under 256 cells
      {1024, 200, gpu::uint3{300, 50, 0}, {300, 0, 0}, {256, 200, 1}},
  };
  for (const auto& c : cases) {
    // start() restarts the trace for each case, so windowCopies sees only that case's blits.
    start(c.width, c.height);
    tool->corner = c.corner;
    frame({at(100.25, 60.5)});
    // The samples are placed in the window where it really lies.
    EXPECT_FLOAT_EQ(surface().touchInputData().locations()[0], static_cast<float>(100.25 - c.origin.x));
    EXPECT_FLOAT_EQ(surface().touchInputData().locations()[1], static_cast<float>(60.5 - c.origin.y));
    strokeEnd();
    EXPECT_EQ(windowCopies(), (std::vector<WindowCopy>{{"load", c.origin, c.size}, {"save", c.origin, c.size}}))
        << c.width << " x " << c.height;
    EXPECT_EQ(rects(), (std::vector<graphics::Rect>{{static_cast<double>(c.origin.x), static_cast<double>(c.origin.y),
                                                     static_cast<double>(c.size.width),
                                                     static_cast<double>(c.size.height)}}));
  }
}

TEST_F(StrokeEncodeCycle, WithoutUndoTheWindowGoesBackUnrecorded) {
  // The first pass leaves the canvas without undo support; the second keeps support but removes
  // the tool's undo operation. In both, the window is still loaded and written back.
  for (bool supportCommand : {false, true}) {
    start(1024, 768, supportCommand);
    if (supportCommand) tool->setCommandOperations(nullptr);
    frame({at(300.25, 320.5)});
    strokeEnd();
    EXPECT_EQ(windowCopies().size(), 2u);
    // Checked only where an operation remains, that is, in the pass without undo support; that
    // operation must have recorded nothing.
    if (tool->commandOperations()) {
      EXPECT_TRUE(rects().empty());
    }
  }
}

TEST_F(StrokeEncodeCycle, AMissingRenderingTextureSkipsOnlyThePicture) {
  const auto errors = std::make_shared<testsupport::RecordedErrors>();
  Application().setDelegateHandler(errors);
  // With no rendering texture and every texture request failing, the picture step cannot get a
  // texture.
  AppManager().surfaceTextures().setRenderingTexture(nullptr);
  gpu::testControls().failTexturesWhere([](const gpu::TextureDescriptor&) { return true; });
  canvas->ciContext()->startRecording();
  frame({at(300.25, 320.5)});
  // One report from the failed texture request, one from the refresh.
  EXPECT_EQ(errors->errors, (std::vector<ErrorMessage>{ErrorMessage::NoMoreHeap, ErrorMessage::NoMoreHeap}));
  // Both encoder lists still ran; only the recomposition was skipped, so nothing was rendered.
  EXPECT_EQ(journal, (std::vector<std::string>{"init", "step"}));
  EXPECT_TRUE(canvas->ciContext()->renders().empty());
}

TEST_F(StrokeEncodeCycle, NormallyTheWindowsPictureIsRecomposedAtItsOrigin) {
  canvas->ciContext()->startRecording();
  frame({at(300.25, 320.5)});
  const auto& renders = canvas->ciContext()->renders();
  ASSERT_EQ(renders.size(), 1u);
  // The window's picture goes to the layer's painting texture and is encoded on the frame's
  // command buffer.
  EXPECT_EQ(renders[0].texture, layer().paintingTexture());
  EXPECT_TRUE(renders[0].onCommandBuffer);
}

TEST_F(StrokeEncodeCycle, TheHeightBranchesDrawTheHeightPictureInstead) {
  // A global debug switch: the picture comes from the height dispatches, each of which writes the
  // painting texture.
  DEBUG_HEIGHT = true;
  canvas->ciContext()->startRecording();
  frame({at(300.25, 320.5)});
  EXPECT_TRUE(canvas->ciContext()->renders().empty());
  const auto dispatches = gpu::commandTrace().dispatches();
  ASSERT_FALSE(dispatches.empty());
  for (const auto& d : dispatches) EXPECT_EQ(d.textures.at(TEXTURE_HEIGHT_IMAGE_WRITE), layer().paintingTexture());

  // The whole layer's height picture, then the window's rendering on top at its origin; the
  // full-size texture of the step is given back.
  DEBUG_HEIGHT = false;
  TOTAL_HEIGHT = true;
  // Taken before the step, so an unchanged heap afterwards shows that the full-size texture the
  // step took was given back.
  const std::int64_t heap = AppManager().heapSize();
  // Restarted so the blits below come from the second frame only.
  gpu::commandTrace().start();
  frame({at(310.25, 330.5)});
  EXPECT_EQ(AppManager().heapSize(), heap);
  const auto& renders = canvas->ciContext()->renders();
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].texture, layer().paintingTexture());
  EXPECT_EQ(renders[0].bounds, graphics::Rect(0, 0, 1024, 768));
  const auto blits = gpu::commandTrace().blits();
  ASSERT_FALSE(blits.empty());
  // The last blit places the window's rendering over the full height picture, at the window's
  // origin.
  EXPECT_EQ(blits.back().sourceTexture, AppManager().surfaceTextures().renderingTexture());
  EXPECT_EQ(blits.back().destinationTexture, layer().paintingTexture());
  EXPECT_EQ(blits.back().destinationOrigin, (gpu::Origin{172, 192, 0}));
  EXPECT_EQ(blits.back().size, SIZE_2D);
}

// Something else that needs the working textures mid-stroke (a layer's picture rebuild) first
// writes the window back: the stroke's painted but unsaved region survives.
TEST_F(StrokeEncodeCycle, SavingTheWindowMidStrokeKeepsWhatTheStrokePainted) {
  frame({at(300.25, 320.5)});
  const std::array<std::uint8_t, 4> paint{200, 10, 7, 2};
  const auto& grid0 = AppManager().surfaceTextures().gridTexture0();
  // Cell (5, 6) of working grid 0 corresponds to layer cell (177, 198) for the window at (172,
  // 192).
  grid0->writeRegion(gpu::Region::make2D(5, 6, 1, 1), 0, paint, 4);  // as the step's passes would

  // The write-back clears the origin but keeps the undo rectangle already recorded for the window.
  surface().saveWindow();
  EXPECT_FALSE(surface().origin());
  EXPECT_EQ(rects(), (std::vector<graphics::Rect>{{172, 192, 256, 256}}));
  // The rebuild overwrites the working textures with other regions.
  std::vector<std::uint8_t> zeros(256 * 256 * 4, 0);
  grid0->writeRegion(gpu::Region::make2D(0, 0, 256, 256), 0, zeros, 256 * 4);

  // With no window loaded, this frame loads the same window again from the layer, which now holds
  // the painted texel.
  frame({at(300.75, 320.25)});  // the same window again
  std::array<std::uint8_t, 4> texel{};
  AppManager().surfaceTextures().gridTexture0()->readRegion(gpu::Region::make2D(5, 6, 1, 1), 0, texel, 4);
  EXPECT_EQ(texel, paint);
  strokeEnd();
  // The stroke end writes the texel back into the layer at 172 + 5, 192 + 6.
  layer().gridTexture()->readRegion(gpu::Region::make2D(177, 198, 1, 1), 0, texel, 4);
  EXPECT_EQ(texel, paint);

  // Without a window there is nothing to write back.
  const auto commits = gpu::commandTrace().commits().size();
  surface().saveWindow();
  EXPECT_EQ(gpu::commandTrace().commits().size(), commits);
}

// The layer's picture rebuild reuses the working textures region by region: the stroke's window
// goes back into the layer before the first region is loaded.
TEST_F(StrokeEncodeCycle, ALayerRebuildMidStrokeWritesTheWindowBackFirst) {
  frame({at(300.25, 320.5)});
  const std::array<std::uint8_t, 4> paint{91, 13, 7, 2};
  AppManager().surfaceTextures().gridTexture0()->writeRegion(gpu::Region::make2D(5, 6, 1, 1), 0, paint, 4);
  // The rebuild has to write the loaded window back before reusing the working textures, or the
  // painted texel read below would be lost.
  layer().recreatedDraw(false);
  std::array<std::uint8_t, 4> texel{};
  layer().gridTexture()->readRegion(gpu::Region::make2D(177, 198, 1, 1), 0, texel, 4);
  EXPECT_EQ(texel, paint);
}

// Callers keep to the order that avoids these; breaking it stops with a clear message.
TEST_F(StrokeEncodeCycle, OutOfOrderCallsStopFatally) {
  const auto buffer = AppManager().commandQueue()->makeCommandBuffer();
  // Built without a batch, so encodeStart has no samples to work from.
  ToolSurface unstarted(*tool);  // the first construction step only: no batch taken yet
  EXPECT_FATAL(unstarted.encodeStart(*canvas, *buffer), "ToolSurface.encodeStart: no batch taken yet");
  // The fixture's surface has had no frame yet, so no window is loaded.
  EXPECT_FATAL(surface().encodeSave(*canvas, *buffer), "ToolSurface.encodeSave: no window is loaded");
  EXPECT_FATAL(surface().encodeLoop(*canvas, *buffer), "ToolSurface.encodeLoop: no window is loaded");
  frame({at(300.25, 320.5)});
  TOTAL_HEIGHT = true;
  canvas->setShadingImage(nullptr);
  // With the total-height switch on, encodeLoop needs the canvas's shading image.
  EXPECT_FATAL(surface().encodeLoop(*canvas, *buffer), "ToolSurface.encodeLoop: the canvas has no shading image");
  AppManager().setCurrentPaint(nullptr);
  EXPECT_FATAL(surface().reset({}), "ToolSurface.doReset: no current canvas");
  EXPECT_FATAL(surface().updateChange(), "ToolSurface.updateChange: no current canvas");
  // The current paint is restored so that only the missing main canvas trips the last check.
  AppManager().setCurrentPaint(canvas);
  AppManager().setCanvas(nullptr);
  EXPECT_FATAL(surface().reset({}), "ToolSurface.doReset: no main canvas");
}

// --- Binders ---------------------------------------------------------------------------------------

constexpr const char* kBinderKernel = "test_surface_binders";

// A compute pass of one thread on a kernel the tests register as a no-op; it exists only to call
// the surface's binders so the dispatch records what they bound.
class BindingPass : public AbstractToolEncoderShader {
 public:
  BindingPass() : AbstractToolEncoderShader(kBinderKernel) {
    setThreadsPerThreadgroup(gpu::Size{1, 1, 1});
    setThreadgroupsPerGrid(gpu::Size{1, 1, 1});
  }
  void fillCommandBuffer(DrawingPaint& paint, gpu::ComputeCommandEncoder& encoder) override {
    ToolSurface& surface = *paint.drawingTool()->toolSurface();
    // In this mode only the path start is bound, and a missing path start leaves no value buffer.
    if (pathStart) {
      surface.encodePathStart(encoder);
      return;
    }
    surface.encodeTextures(paint, encoder);
    surface.encodeInput(encoder);
    surface.encodeDt(encoder);
    surface.encodeScale(encoder, 0.75f);
    const float values[] = {0.25f, 3.5f};
    surface.encodeValues(encoder, values);
    // An own offset selects the overload that binds the given value instead of the surface's
    // offset buffer.
    if (ownOffset) {
      surface.encodeOffset(encoder, *ownOffset);
    } else {
      surface.encodeOffset(encoder);
    }
  }
  std::optional<gpu::uint3> ownOffset;
  bool pathStart = false;  // binds the path start alone
};

// Copies a bound buffer's bytes out as values of T; trailing bytes too few to form a whole T are
// dropped.
template <class T>
std::vector<T> boundValues(const gpu::DispatchRecord& dispatch, std::int64_t slot) {
  const auto& bytes = dispatch.buffers.at(slot).bytes;
  std::vector<T> values(bytes.size() / sizeof(T));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

TEST_F(StrokeEncodeCycle, BindersPutEachBufferAndWorkingTextureAtItsSlot) {
  // A no-op kernel lets the dispatch be recorded without doing work; it is unregistered at the
  // end.
  gpu::registerKernel(kBinderKernel, [](const gpu::Dispatch&) {});
  canvas->setGroundTexture(AppManager().makeTexture(8, 8));
  // reset alone places the window at (172, 192), without loading it.
  surface().reset({at(300.25, 320.5, 0.35f, 0.6f, 1.2f)});
  BindingPass pass;
  for (bool own : {false, true}) {
    if (own) pass.ownOffset = gpu::uint3{9, 17, 0};
    // Restarted each time round, so exactly one dispatch belongs to this encode.
    gpu::commandTrace().start();
    const auto buffer = AppManager().commandQueue()->makeCommandBuffer();
    pass.encode(*canvas, *buffer);
    const auto dispatches = gpu::commandTrace().dispatches();
    ASSERT_EQ(dispatches.size(), 1u);
    const auto& d = dispatches[0];
    auto& working = AppManager().surfaceTextures();
    // Numbered 0 at the read slots, 1 at the write slots, the ground; no layer texture.
    EXPECT_EQ(d.textures, (std::map<std::int64_t, std::shared_ptr<gpu::Texture>>{
                              {TEXTURE_GRID_READ, working.gridTexture0()},
                              {TEXTURE_GRID_WRITE, working.gridTexture1()},
                              {TEXTURE_GROUND, canvas->groundTexture()},
                              {TEXTURE_DRY_READ, working.dryTexture0()},
                              {TEXTURE_DRY_WRITE, working.dryTexture1()},
                              {TEXTURE_WET_READ, working.wetTexture0()},
                              {TEXTURE_WET_WRITE, working.wetTexture1()}}));
    const std::map<std::int64_t, std::shared_ptr<gpu::Buffer>> surfaceBuffers{
        {BUFFER_POSITION_NUMBER, surface().countBuffer()}, {BUFFER_POSITION, surface().locationBuffer()},
        {BUFFER_FORCE, surface().forceBuffer()},           {BUFFER_ALTITUDE, surface().altitudeBuffer()},
        {BUFFER_AZIMUTH, surface().azimuthsBuffer()},      {BUFFER_DT, surface().dtBuffer()}};
    for (const auto& [slot, bound] : surfaceBuffers) EXPECT_EQ(d.buffers.at(slot).buffer, bound) << slot;
    for (const auto& [slot, bound] : d.buffers) EXPECT_EQ(bound.offset, 0u) << slot;
    // Nine buffers: the six surface buffers plus scale, values and offset.
    EXPECT_EQ(d.buffers.size(), 9u);
    EXPECT_EQ(boundValues<float>(d, BUFFER_SCALE), (std::vector<float>{0.75f}));
    EXPECT_EQ(boundValues<float>(d, BUFFER_VALUE), (std::vector<float>{0.25f, 3.5f}));
    // The offset is bound as four 32-bit values, the fourth being 0.
    EXPECT_EQ(boundValues<std::uint32_t>(d, BUFFER_OFFSET),
              own ? (std::vector<std::uint32_t>{9, 17, 0, 0}) : (std::vector<std::uint32_t>{172, 192, 0, 0}));
    EXPECT_EQ(d.buffers.at(BUFFER_OFFSET).buffer == surface().offsetBuffer(), !own);
  }
  // Binding an own offset leaves the surface's offset unchanged.
  EXPECT_EQ(surface().offset(), (gpu::uint3{172, 192, 0}));
  gpu::unregisterKernel(kBinderKernel);
}

// A step's path starts from the last sample painted, in the cells of the step's window: after the
// window moves as after a step in the same place, whatever was queued since; a step that takes no
// sample and a new stroke have none.
TEST_F(StrokeEncodeCycle, APathStartsFromTheLastSamplePaintedAndAStrokeFromNone) {
  gpu::registerKernel(kBinderKernel, [](const gpu::Dispatch&) {});
  BindingPass pass;
  pass.pathStart = true;
  // Yields nullopt when the dispatch bound no value buffer, meaning there was no path start.
  const auto boundStart = [&]() -> std::optional<std::vector<float>> {
    gpu::commandTrace().start();
    pass.encode(*canvas, *AppManager().commandQueue()->makeCommandBuffer());
    const auto dispatches = gpu::commandTrace().dispatches();
    if (dispatches.size() != 1 || !dispatches[0].buffers.count(BUFFER_VALUE)) return std::nullopt;
    return boundValues<float>(dispatches[0], BUFFER_VALUE);
  };
  // Converts a canvas sample into the cells of the current window, which moves between steps.
  const auto inWindow = [&](float x, float y, float force) {
    return std::vector<float>{x - static_cast<float>(surface().offset().x), y - static_cast<float>(surface().offset().y), force};
  };
  surface().reset({at(300.25, 320.5, 0.35f), at(310.5, 322.25, 0.5f)});
  EXPECT_EQ(boundStart(), std::nullopt) << "a stroke's first step";
  const gpu::uint3 first = surface().offset();
  // Appended samples are only queued; the last sample painted is still 310.5, 322.25.
  surface().appendTouchInput(at(700.5, 600.25, 0.9f));
  surface().appendTouchInput(at(702.5, 601.25, 0.8f));
  surface().reset(surface().touchInputs());
  // The queued samples lie far from the first window, so this step gets a new one, yet its path
  // start is the previous step's last sample, given in the new window's cells.
  ASSERT_NE(surface().offset(), first) << "the window moved";
  EXPECT_EQ(boundStart(), inWindow(310.5f, 322.25f, 0.5f));
  surface().reset({at(704.5, 602.25, 0.7f)});
  // The next start is the last sample the previous step took, 702.5, not the first.
  EXPECT_EQ(boundStart(), inWindow(702.5f, 601.25f, 0.8f));
  surface().reset({});
  EXPECT_EQ(boundStart(), std::nullopt) << "a step that takes no sample";
  // touchEnd forgets the last sample, so a new stroke begins without a path start.
  surface().touchEnd();
  surface().reset({at(400.5, 300.25)});
  EXPECT_EQ(boundStart(), std::nullopt) << "the stroke ended";
  gpu::unregisterKernel(kBinderKernel);
}

TEST_F(StrokeEncodeCycle, GetModelIsTheDefaultViewersModel) {
  // A reference dynamic_cast throws unless the fixture's viewer is a DefaultToolViewer.
  auto& viewer = dynamic_cast<DefaultToolViewer&>(*tool->toolViewer());
  EXPECT_FALSE(surface().getModel());
  auto model = std::make_shared<ToolModel>(viewer, 8, 8, 4);
  viewer.setToolModel(model);
  EXPECT_EQ(surface().getModel(), model);
  // Another kind of viewer gives none, whatever model it holds.
  auto other = std::make_shared<testsupport::RecordingToolViewer>(journal);
  other->setToolModel(model);
  // Once the tool's viewer is of another kind, getModel gives nothing, even though that viewer
  // holds the same model.
  tool->setToolViewer(other);
  EXPECT_FALSE(surface().getModel());
}

}  // namespace
}  // namespace surfacetest

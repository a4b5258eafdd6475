/*
 * Builds one drop-tool step as a composite unit: a prepare step runs first, then the children in
 * the order given to setEncoders, all but the paint pass taken from shared registries.
 */
#include "tools/DropPainting.h"

#include "gpu/BlitCommandEncoder.h"
#include "gpu/CommandBuffer.h"
#include "tools/ApplicationManager.h"
#include "tools/DAEEncoders.h"
#include "tools/DAEPainting.h"
#include "tools/DAEToolModelBlur.h"
#include "tools/DAEToolModelOverlay.h"
#include "tools/DAEToolModelPasses.h"
#include "tools/DrawingTool.h"
#include "tools/EncodersProvider.h"
#include "tools/SurfaceWorkingTextures.h"
#include "tools/TextureReset.h"

namespace tessivarium {

PrepareStep DropPainting::prepareStep() {
  return [](DrawingPaint&, gpu::CommandBuffer& buffer) {
    // Opens and at once ends a blit encoder, so the step begins with an empty blit pass on the
    // frame's buffer.
    buffer.makeBlitCommandEncoder()->endEncoding();
    // Re-aims the shared passes at the working textures each step, with no dry pair.
    pointStepPassesAtWorkingTextures(StepDryPair::None);
    // A drop tool has no head: the shared mask must not bind the record another tool left on it.
    DAEEncoders().getMasker()->forgetDescriptor();
  };
}

DropPainting::DropPainting(const DrawingTool& tool, std::shared_ptr<ToolEncoder> paintPass)
    : CompositeEncoderUnit(prepareStep()) {
  auto& registry = DAEEncoders();
  const auto& reset = EncodersProvider().getTextureReset2D();
  // Set once here, on the registry's shared reset pass.
  reset->setTexture(AppManager().surfaceTextures().gridTexture1());
  setEncoders({reset, std::move(paintPass), registry.getTextureOverlayMap(), registry.getTextureBlur(tool.toolType()),
               registry.getMasker()});
}

}  // namespace tessivarium

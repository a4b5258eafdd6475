// The canvas's layer stack: lookups, the bodies that create, select, clean, shift, merge, delete,
// hide, restack and copy layers, and the restacking of the views after every change.

#include <algorithm>
#include <cstdlib>

#include "components/ArtworkTextures.h"
#include "components/BrushView.h"
#include "components/DrawingPaint.h"
#include "components/LayerTiming.h"
#include "gpu/BlitCommandEncoder.h"
#include "gpu/CommandBuffer.h"
#include "gpu/CommandQueue.h"
#include "gpu/Texture.h"
#include "gpu/TextureDescriptor.h"
#include "tools/ApplicationManager.h"
#include "tools/DrawingTool.h"
#include "utils/MetalUtil.h"

namespace tessivarium {

// --- Lookups -------------------------------------------------------------------------------------------

std::shared_ptr<Layer> DrawingPaint::findLayer(std::int64_t index) const {
  // Matches the index each layer carries, which equals its position only once updateLayers() has
  // renumbered the stack after a change.
  for (const auto& layer : layers_) {
    if (layer->index() == index) return layer;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Layer>> DrawingPaint::getLayers() const { return {layers_.begin(), layers_.end()}; }

std::optional<std::size_t> DrawingPaint::positionOf(const Layer& layer) const {
  // Looks the layer up by address, not by value, so only that very object is found.
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].get() == &layer) return i;
  }
  return std::nullopt;
}

std::shared_ptr<ArtworkTextures> DrawingPaint::own(const std::shared_ptr<Layer>& layer) const {
  // A layer is refused unless it is a live layer (isCounted) at a position of layers_; the
  // background, made with index -1 and never put in layers_, is always refused.
  auto textures = std::dynamic_pointer_cast<ArtworkTextures>(layer);
  if (!textures || !textures->isCounted() || !positionOf(*textures)) return nullptr;
  return textures;
}

bool DrawingPaint::owns(const std::shared_ptr<Layer>& layer) const { return own(layer) != nullptr; }

// --- Creation, selection, whole-canvas operations ------------------------------------------------------

void DrawingPaint::endStroke() {
  // Only a painting tool has a stroke to end; any other current tool leaves this a no-op.
  if (const auto tool = std::dynamic_pointer_cast<AbstractDrawingTool>(AppManager().currentTool())) {
    tool->endStrokeBeforeLayerChange(*this);
  }
}

void DrawingPaint::setLayers(std::vector<std::shared_ptr<ArtworkTextures>> layers) {
  // The stroke is ended while its layer is still in the stack, before the vector is replaced.
  endStroke();
  layers_ = std::move(layers);
}

void DrawingPaint::setLayerIndex(std::int64_t index) {
  // Only a real change of selection ends the stroke, so setting the same index leaves a stroke
  // running.
  if (index != layerIndex_) endStroke();
  layerIndex_ = index;
}

void DrawingPaint::doLayerCreate() {
  endStroke();
  // The index is set to the old count, which becomes the new layer's position after push_back, so
  // currentContent() returns the new layer at the front.
  layerIndex_ = static_cast<std::int64_t>(layers_.size());
  layers_.push_back(ArtworkTextures::make(*this, 0));
  const auto& view = currentContent()->metalView();
  addSubview(view);
  // The view's place here is provisional; updateLayers() below restacks every view.
  sendSubviewToBack(*view);
  updateLayers();
}

std::shared_ptr<ArtworkTextures> DrawingPaint::createBackground() {
  // Index -1 marks the background; it is returned to the caller and never added to layers_.
  auto layer = ArtworkTextures::make(*this, -1);
  const auto& view = layer->metalView();
  layer->attachView();
  addSubview(view);
  view->setAlpha(0.5);
  sendSubviewToBack(*view);
  return layer;
}

void DrawingPaint::cleanAllLayers() {
  endStroke();
  if (layers_.empty()) return;
  const double start = foundation::monotonicSeconds();
  auto buffer = AppManager().commandQueue()->makeCommandBuffer();
  // The clean of every layer is encoded into one command buffer, committed once.
  for (const auto& layer : layers_) {
    layer->encodeClean(*buffer);
    layer->attachView();
  }
  addTimingLine(*buffer, "Clean time: ", start);
  buffer->commit();
  // Recreated rebuilds the pictures from the emptied textures.
  redraw(DrawingMode::Recreated);
}

void DrawingPaint::move(std::int64_t x, std::int64_t y) {
  if (layers_.empty()) return;
  // The first layer's data descriptor gives the width and height used for every layer.
  const auto& descriptor = layers_.front()->textureDataDescriptor();
  const auto width = static_cast<std::int64_t>(descriptor->width), height = static_cast<std::int64_t>(descriptor->height);
  // An offset of the layer's size or more would leave nothing to copy. Compared without taking an
  // absolute value, which the most negative offset does not have.
  if (x >= width || x <= -width || y >= height || y <= -height) return;
  endStroke();
  const double start = foundation::monotonicSeconds();
  auto& manager = AppManager();
  // Source and destination are the same texture, so each texture is first copied whole into the
  // scratch texture and then copied back shifted from it.
  auto scratch = manager.makeTexture(*descriptor);
  if (!scratch) return;  // already reported as NoMoreHeap; no layer is touched
  const gpu::Origin from{static_cast<std::size_t>(x < 0 ? -x : 0), static_cast<std::size_t>(y < 0 ? -y : 0), 0};
  const gpu::Origin to{static_cast<std::size_t>(x < 0 ? 0 : x), static_cast<std::size_t>(y < 0 ? 0 : y), 0};
  // The range check above keeps each offset's absolute value below the size, so the copied extent
  // is at least 1. With width 10 and x = 3: from 0, to 3, size 7, so columns 0–6 land on 3–9 and
  // columns 0–2 keep their old paint. With x = -3: from 3, to 0, size 7, so columns 7–9 keep
  // theirs.
  const gpu::Size size{static_cast<std::size_t>(width - std::llabs(x)), static_cast<std::size_t>(height - std::llabs(y)), 1};
  auto buffer = manager.commandQueue()->makeCommandBuffer();
  for (const auto& layer : layers_) {
    auto blit = buffer->makeBlitCommandEncoder();
    // The grid, wet and dry textures of a layer all shift by the same offset.
    for (const auto& texture : {layer->gridTexture(), layer->wetTexture(), layer->dryTexture()}) {
      copyTexture(*blit, texture, scratch);
      blit->copy(scratch, 0, 0, from, size, texture, 0, 0, to);
    }
    layer->attachView();
    blit->endEncoding();
  }
  manager.releaseTexture(*scratch);
  addTimingLine(*buffer, "Clean time: ", start);
  buffer->commit();
  redraw(DrawingMode::Recreated);
}

void DrawingPaint::doLayerGoUp() {
  endStroke();
  if (layers_.empty()) return;
  // This can go one past the last position. With 3 layers and index 2 it gives 3, and
  // updateLayers() finds no layer 3 and brings the index back to 2.
  layerIndex_ = std::min(layerIndex_ + 1, static_cast<std::int64_t>(layers_.size()));
  updateLayers();
}

void DrawingPaint::doLayerGoDown() {
  endStroke();
  if (layers_.empty()) return;
  // The back-most layer, position 0, is the lower end.
  layerIndex_ = std::max<std::int64_t>(layerIndex_ - 1, 0);
  updateLayers();
}

// --- Stack operations ------------------------------------------------------------------------------------

void DrawingPaint::doLayerMerges(const std::vector<std::shared_ptr<Layer>>& layers) {
  endStroke();
  std::shared_ptr<ArtworkTextures> target;
  std::vector<std::shared_ptr<ArtworkTextures>> merged;
  // The back-most named layer is the target; the others follow in stack order, whatever the order
  // of the list. Layers that are not in the stack are ignored.
  for (const auto& layer : layers_) {
    // Named layers are matched by address, so a layer listed twice is still taken once.
    const bool named = std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l.get() == layer.get(); });
    if (!named) continue;
    if (!target) {
      target = layer;
    } else {
      merged.push_back(layer);
    }
  }
  // Fewer than two named layers of the stack leave nothing to merge.
  if (!target || merged.empty()) return;
  target->merge(merged);
  // Each delete updates the stack. The target is the back-most named layer, so deleting the others
  // never moves its position, and its index is renumbered by the time it is read below.
  for (auto it = merged.rbegin(); it != merged.rend(); ++it) doLayerDelete(*it, true);
  layerIndex_ = target->index();
  updateLayers();
}

void DrawingPaint::doLayerDelete(const std::shared_ptr<Layer>& layer, bool update) {
  endStroke();
  if (layer) {
    if (const auto position = positionOf(*layer)) {
      // The layer's resources are given back before it leaves the vector.
      layers_[*position]->cleanResources();
      layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(*position));
    }
  }
  // The update runs even when the layer was not found or was null.
  if (update) updateLayers();
}

void DrawingPaint::doLayerHidden(const std::shared_ptr<Layer>& layer, bool isHidden) {
  endStroke();
  // Any layer of the right type is accepted here, in the stack or not; the entry is what limits it
  // to the stack.
  auto target = layer ? std::dynamic_pointer_cast<ArtworkTextures>(layer) : currentContent();
  if (!target) return;
  target->setIsHidden(isHidden);
  updateLayers();
}

void DrawingPaint::doLayerClean(const std::shared_ptr<Layer>& layer) {
  endStroke();
  // Both sublayers are emptied; no restack follows, since the stack is unchanged.
  if (auto target = std::dynamic_pointer_cast<ArtworkTextures>(layer)) target->clean(SublayerType::both);
}

void DrawingPaint::doLayerMoveDown(const std::shared_ptr<Layer>& layer) {
  endStroke();
  if (layer) {
    if (const auto position = positionOf(*layer)) {
      auto moved = layers_[*position];
      layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(*position));
      // After the erase the vector holds one layer fewer, so the clamp keeps the front-most layer
      // where it is. With 3 layers, position 1 goes to min(2, 2) = 2, the front; position 2 goes
      // to min(3, 2) = 2 and stays.
      const std::size_t to = std::min(*position + 1, layers_.size());
      layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
      // The moved layer becomes the current one.
      layerIndex_ = static_cast<std::int64_t>(to);
    }
  }
  updateLayers();
}

void DrawingPaint::doLayerMoveUp(const std::shared_ptr<Layer>& layer) {
  endStroke();
  if (layer) {
    if (const auto position = positionOf(*layer)) {
      auto moved = layers_[*position];
      layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(*position));
      // The back-most layer, position 0, stays at 0.
      const std::size_t to = *position == 0 ? 0 : *position - 1;
      layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
      layerIndex_ = static_cast<std::int64_t>(to);
    }
  }
  updateLayers();
}

void DrawingPaint::doLayerCopyFrom(const std::shared_ptr<Layer>& layer, const std::shared_ptr<Layer>& from) {
  endStroke();
  auto target = std::dynamic_pointer_cast<ArtworkTextures>(layer);
  auto source = std::dynamic_pointer_cast<ArtworkTextures>(from);
  // Copying a layer onto itself is skipped.
  if (!target || !source || target == source) return;
  // The three copies share one buffer; no restack or redraw follows.
  auto buffer = AppManager().commandQueue()->makeCommandBuffer();
  auto blit = buffer->makeBlitCommandEncoder();
  copyTexture(*blit, source->gridTexture(), target->gridTexture());
  copyTexture(*blit, source->wetTexture(), target->wetTexture());
  copyTexture(*blit, source->dryTexture(), target->dryTexture());
  blit->endEncoding();
  buffer->commit();
}

void DrawingPaint::insertLayer(const std::shared_ptr<ArtworkTextures>& layer, std::int64_t position) {
  endStroke();
  if (!layer) return;
  // The history puts layers back in the reverse order it took them, but the stack may have changed
  // outside it (a host's direct body call, new storage data): never insert beyond the stack.
  const auto at = std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(layers_.size()));
  layers_.insert(layers_.begin() + at, layer);
  // The view is added wherever the view system puts it; the caller's updateLayers() places it.
  addSubview(layer->metalView());
}

void DrawingPaint::updateLayers() {
  // This covers a stroke whose layer stopped being current without an entry or body having ended
  // it.
  if (const auto tool = std::dynamic_pointer_cast<AbstractDrawingTool>(AppManager().currentTool())) {
    tool->endStrokeOffItsLayer(*this);
  }
  bool current = false;
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    layers_[i]->setIndex(static_cast<std::int64_t>(i));
    current = current || static_cast<std::int64_t>(i) == layerIndex_;
  }
  // A selection outside the renumbered stack falls to the front-most layer, or to -1 when the
  // stack is empty.
  if (!current) layerIndex_ = static_cast<std::int64_t>(layers_.size()) - 1;
  // Walking from the front, each view is sent to the back in turn, so position 0 ends back-most
  // and the layer views stand in stack order.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) {
    const auto& view = (*it)->metalView();
    // Every delegate is cleared so that only the current layer's view gets one back from
    // attachView() below.
    view->setDelegate(nullptr);
    sendSubviewToBack(*view);
    const bool inFront = (*it)->index() > layerIndex_;
    // Stack mode hides layers in front of the current one and flagged ones. With 3 layers and
    // current 1, layer 2 is hidden, and layers 0 and 1 show unless flagged. Page mode shows only
    // the current layer.
    view->setHidden(layerMode_ == LayerMode::Stack ? inFront || (*it)->isHidden() : (*it)->index() != layerIndex_);
  }
  if (const auto layer = currentContent()) layer->attachView();
  // The background goes behind the layer views, then backView behind the background.
  if (background_) sendSubviewToBack(*background_->metalView());
  if (backView_) sendSubviewToBack(*backView_);
  if (frontView_) bringSubviewToFront(*frontView_);
  // The brush view is brought forward last so that it stays above frontView.
  if (brushView_) bringSubviewToFront(*brushView_);
  if (layerChangeDelegate_) layerChangeDelegate_->updateLayers();
  // Before the shading image is set the canvas does not draw, so nothing is rebuilt.
  if (isStarted()) redraw(DrawingMode::Recreated);
}

}  // namespace tessivarium

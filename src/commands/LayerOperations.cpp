/*
 * Implements the undoable layer steps of a canvas: restacking, selection, hiding, deletion,
 * creation, duplication, merging, and region steps that snapshot an area before changing it. Each
 * step reaches its canvas through canvas(), a fatal stop once the canvas is gone, and its layer as
 * an ArtworkTextures through texturesOf. A creation step keeps the layer it made, so a later redo
 * puts that same layer back instead of making a new one; duplication and merging build on it and
 * check failed() after it. Region steps hand redo, undo, release and heldBytes to a
 * RegionBeforeOperation and make their own change after its redo.
 */
#include "commands/LayerOperations.h"

#include <algorithm>

#include "Application.h"
#include "ErrorMessage.h"
#include "commands/CommandManager.h"
#include "commands/RegionOperations.h"
#include "components/ArtworkTextures.h"
#include "components/DrawingPaint.h"
#include "foundation/Fatal.h"

namespace tessivarium {
namespace {

// Any layer that is not an ArtworkTextures, null included, is a fatal stop, so callers may
// dereference the result.
std::shared_ptr<ArtworkTextures> texturesOf(const std::shared_ptr<Layer>& layer) {
  auto textures = std::dynamic_pointer_cast<ArtworkTextures>(layer);
  if (!textures) foundation::fatalError("A layer step needs a layer that is an ArtworkTextures");
  return textures;
}

}  // namespace

// --- AbstractLayerOperation -----------------------------------------------------------------------------

AbstractLayerOperation::AbstractLayerOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer)
    : AbstractArtworkDrawingOperation(paint, std::move(layer)) {}

DrawingPaint& AbstractLayerOperation::canvas() const {
  const auto paint = this->paint();
  if (!paint) foundation::fatalError("A layer step outlived its canvas");
  return *paint;
}

ArtworkTextures& AbstractLayerOperation::stepLayer() const { return *texturesOf(layer()); }

void AbstractLayerOperation::restoreLayers() {
  DrawingPaint& paint = canvas();
  // layerIndex_, set only while a created layer is in effect, takes precedence; otherwise the
  // step's own layer keeps its selection.
  paint.setLayerIndex(layerIndex_ ? *layerIndex_ : stepLayer().index());
  paint.updateLayers();
}

void AbstractLayerOperation::putBackLayer(const std::shared_ptr<Layer>& layer) {
  // With no layer given, the step's own layer goes back, at the index the layer object still
  // holds.
  const auto textures = texturesOf(layer ? layer : this->layer());
  canvas().insertLayer(textures, textures->index());
  textures->putBack();
}

// --- Restacking, selection, hiding, deletion -------------------------------------------------------------

template <typename Body>
bool AbstractLayerOperation::movesLayer(Body&& body) {
  // Comparing positions before and after lets a move that changes nothing (a layer already at the
  // top, say) report false.
  const auto before = canvas().positionOf(stepLayer());
  body();
  return canvas().positionOf(stepLayer()) != before;
}

void LayerMoveUpOperation::redo() {
  moved_ = movesLayer([&] { canvas().doLayerMoveUp(layer()); });
}
void LayerMoveUpOperation::undo() {
  // A move up that did nothing at the top is not undone by a move down, which would shift the
  // layer below its first place.
  if (moved_) canvas().doLayerMoveDown(layer());
}

void LayerMoveDownOperation::redo() {
  moved_ = movesLayer([&] { canvas().doLayerMoveDown(layer()); });
}
void LayerMoveDownOperation::undo() {
  if (moved_) canvas().doLayerMoveUp(layer());
}

// Selection moves are each other's inverse, so undo just runs the opposite one.
void LayerGoUpOperation::redo() { canvas().doLayerGoUp(); }
void LayerGoUpOperation::undo() { canvas().doLayerGoDown(); }

void LayerGoDownOperation::redo() { canvas().doLayerGoDown(); }
void LayerGoDownOperation::undo() { canvas().doLayerGoUp(); }

LayerHiddenOperation::LayerHiddenOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer,
                                           bool isHidden)
    : AbstractLayerOperation(paint, std::move(layer)), isHidden_(isHidden) {}

void LayerHiddenOperation::redo() { canvas().doLayerHidden(layer(), isHidden_); }
void LayerHiddenOperation::undo() { canvas().doLayerHidden(layer(), !isHidden_); }

void LayerDeleteOperation::redo() { canvas().doLayerDelete(layer(), true); }
// Undo re-inserts the same layer object that redo removed, so its paint comes back with it.
void LayerDeleteOperation::undo() { putBackLayer(); }

// --- Creation, duplication, merging ---------------------------------------------------------------------

LayerCreateOperation::LayerCreateOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer)
    : AbstractLayerOperation(paint, layer ? std::move(layer) : (paint ? paint->currentLayer() : nullptr)) {}

void LayerCreateOperation::redo() {
  DrawingPaint& paint = canvas();
  // Only the first redo creates a layer; later ones reuse the kept one, so steps recorded after it
  // still refer to a layer on the canvas.
  if (createdLayer_) {
    putBackLayer(createdLayer_);
  } else {
    try {
      paint.doLayerCreate();
      createdLayer_ = paint.currentLayer();
    } catch (const Error&) {
      Application().hanldeError(ErrorMessage::NoMoreHeap);
      failed_ = true;
      return;
    }
    // Recording the step discards the undone steps; the room the history made for the layer counts
    // on their memory, which goes right after the layer is there. Only then: a layer the device
    // refuses changes nothing, and they can still be redone.
    if (paint.supportCommand()) paint.commandManager()->releaseUndone();
  }
  // Recorded so that restoreLayers selects the new layer while this step is in effect.
  setLayerIndex(createdLayer_->index());
}

void LayerCreateOperation::undo() {
  // Clearing the index makes restoreLayers fall back to the step layer's own index.
  if (createdLayer_) canvas().doLayerDelete(createdLayer_, false);
  setLayerIndex(std::nullopt);
}

// Drops the kept layer, so a later redo would have to make a new one.
void LayerCreateOperation::release() { createdLayer_.reset(); }

void LayerDuplicateOperation::redo() {
  LayerCreateOperation::redo();
  if (failed()) return;
  // The copy runs on every redo, the ones that put the kept layer back included.
  canvas().doLayerCopyFrom(createdLayer(), layer());
}

void LayerDuplicateOperation::undo() { LayerCreateOperation::undo(); }

LayerMergeOperation::LayerMergeOperation(const std::shared_ptr<DrawingPaint>& paint,
                                         const std::vector<std::shared_ptr<Layer>>& layers)
    : LayerCreateOperation(paint, nullptr) {
  for (const auto& layer : layers) {
    // texturesOf makes each named layer an ArtworkTextures or stops fatally before any is kept.
    auto textures = texturesOf(layer);
    // A layer named twice is merged once: deleted twice, it would come back twice.
    if (std::find(layers_.begin(), layers_.end(), textures) == layers_.end()) layers_.push_back(std::move(textures));
  }
  // layers_ ends up lowest index first; the stable sort keeps the given order for equal indexes.
  std::stable_sort(layers_.begin(), layers_.end(), [](const auto& a, const auto& b) { return a->index() < b->index(); });
}

void LayerMergeOperation::redo() {
  DrawingPaint& paint = canvas();
  const bool again = createdLayer() != nullptr;
  // Made at the front, the merged layer goes back there, still holding the merged paint.
  if (again) texturesOf(createdLayer())->setIndex(static_cast<std::int64_t>(paint.layers().size()));
  LayerCreateOperation::redo();
  if (failed()) return;  // nothing received the layers' paint: they stay
  // Only the first redo merges; on later ones the kept layer still holds the merged paint.
  if (!again) texturesOf(createdLayer())->merge(layers_);
  // Deleted highest index first; undo puts them back lowest index first, the reverse order.
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it) paint.doLayerDelete(*it, false);
  paint.updateLayers();
}

void LayerMergeOperation::undo() {
  // A failed merge made no layer and deleted none, so there is nothing to take back.
  if (failed()) return;
  LayerCreateOperation::undo();
  for (const auto& layer : layers_) putBackLayer(layer);
}

// --- Region steps ---------------------------------------------------------------------------------------

AbstractLayerRegionOperation::AbstractLayerRegionOperation(const std::shared_ptr<DrawingPaint>& paint,
                                                           std::shared_ptr<Layer> layer,
                                                           std::optional<graphics::Rect> rect)
    : AbstractLayerOperation(paint, layer),
      regionBeforeOperation_(rect ? std::make_unique<RegionBeforeOperation>(paint, layer, *rect)
                                  : std::make_unique<RegionBeforeOperation>(paint, layer)) {}

AbstractLayerRegionOperation::~AbstractLayerRegionOperation() = default;

// The snapshot's rectangle: the given one, or what RegionBeforeOperation chooses when none was
// given.
graphics::Rect AbstractLayerRegionOperation::region() const { return regionBeforeOperation_->rect(); }

// Derived redos call this first, retaking the snapshot before they change the layer; undo needs
// only the snapshot.
void AbstractLayerRegionOperation::redo() { regionBeforeOperation_->redo(); }

void AbstractLayerRegionOperation::undo() { regionBeforeOperation_->undo(); }

void AbstractLayerRegionOperation::release() { regionBeforeOperation_->release(); }

// The snapshot's texture memory, which the history counts against its limit.
std::int64_t AbstractLayerRegionOperation::heldBytes() const { return regionBeforeOperation_->heldBytes(); }

LayerCleanOperation::LayerCleanOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer)
    : AbstractLayerRegionOperation(paint, std::move(layer)) {}

void LayerCleanOperation::redo() {
  AbstractLayerRegionOperation::redo();
  canvas().doLayerClean(layer());
}

LayerCopyFromOperation::LayerCopyFromOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer,
                                               std::shared_ptr<Layer> from)
    : AbstractLayerRegionOperation(paint, std::move(layer)), from_(std::move(from)) {}

void LayerCopyFromOperation::redo() {
  AbstractLayerRegionOperation::redo();
  canvas().doLayerCopyFrom(layer(), from_);
}

LayerDryOperation::LayerDryOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer,
                                     std::optional<graphics::Rect> rect)
    : AbstractLayerRegionOperation(paint, std::move(layer), rect) {}

void LayerDryOperation::redo() {
  AbstractLayerRegionOperation::redo();
  stepLayer().doDry(region());
}

LayerWetOperation::LayerWetOperation(const std::shared_ptr<DrawingPaint>& paint, std::shared_ptr<Layer> layer,
                                     double wetness, double thickness, std::optional<graphics::Rect> rect)
    : AbstractLayerRegionOperation(paint, std::move(layer), rect), wetness_(wetness), thickness_(thickness) {}

void LayerWetOperation::redo() {
  AbstractLayerRegionOperation::redo();
  stepLayer().doWet(wetness_, thickness_, region());
}

}  // namespace tessivarium

/*
 * Holds the project model in id-keyed maps and makes every change to it: filing items, stacking
 * layers, applying effects and adding masks. Objects refer to one another by id, and each kind
 * counts its ids up from 1, so 0 can stand for "none". Requests are checked before the model is
 * touched, so a thrown ProjectError leaves the existing objects as they were. New items all pass
 * through AddItem, which files them in a folder. Layers are owned by their composition and only
 * indexed here, while effects and masks are owned here and listed by uid on their layer.
 */
#include "sim/model/project.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "chainrig/effect_identity.h"
#include "sim/model/installed_effects.h"
#include "sim/model/layer_streams.h"
#include "sim/model/number_text.h"

namespace chainrig::sim {
namespace {

void CheckSize(A_long width, A_long height) {
  if (width < kMinPixels || width > kMaxPixels || height < kMinPixels || height > kMaxPixels) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "size " + std::to_string(width) + " by " +
                                                      std::to_string(height) + " is outside " +
                                                      std::to_string(kMinPixels) + " to " +
                                                      std::to_string(kMaxPixels) + " pixels");
  }
}

// The sign is judged by the numerator alone, so 0/1 and -1/1 are refused, as is a zero
// denominator.
void CheckRatio(const A_Ratio& ratio, const char* what) {
  if (ratio.num <= 0 || ratio.den == 0) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, std::string(what) + " must be positive");
  }
}

// Searches depth first through everything nested below compId. It does not compare compId itself
// with the target, so NewLayer tests that case separately. With A holding B and B holding C,
// asking whether A contains C passes over B, then finds C one level down. The recursion ends
// because NewLayer refuses a cycle before it records a nesting.
bool CompContains(const std::map<A_long, std::set<A_long>>& nested, A_long compId,
                  A_long targetId) {
  auto it = nested.find(compId);
  if (it == nested.end()) {
    return false;
  }
  for (const A_long inner : it->second) {
    if (inner == targetId || CompContains(nested, inner, targetId)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The root folder takes id 1 and keeps parentId 0, which is what ends the upward walks in MoveItem
// and NextInOrder. It is built by hand because AddItem needs a parent folder to exist already.
Project::Project() {
  auto root = std::make_unique<Item>();
  root->type = ItemType::kFolder;
  root->id = nextItemId_++;
  rootId_ = root->id;
  items_.emplace(rootId_, std::move(root));

  // The instance lives in effects_ like any other effect, but its layerUid stays 0 until
  // AttachInstance.
  auto instance = std::make_unique<Effect>();
  instance->uid = nextEffectUid_++;
  instance->matchName = chainrig::kEffectMatchName;
  instance->name = chainrig::kEffectName;
  instanceUid_ = instance->uid;
  effects_.emplace(instanceUid_, std::move(instance));

  SetInstalledEffects({"ADBE Corner Pin", "CC Power Pin"});
}

// Layers and interned texts sit on the heap, so the raw pointers in layers_ and the views that key
// texts_ still hold after a move.
Project::Project(Project&&) noexcept = default;
Project& Project::operator=(Project&&) noexcept = default;
Project::~Project() = default;

Item* Project::FindItem(A_long id) {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}
const Item* Project::FindItem(A_long id) const {
  auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second.get();
}
// The map holds plain pointers; the owner is the layer stack of the composition. Uid 0 finds
// nothing, which AttachInstance relies on.
Layer* Project::FindLayer(A_long uid) {
  auto it = layers_.find(uid);
  return it == layers_.end() ? nullptr : it->second;
}
const Layer* Project::FindLayer(A_long uid) const {
  auto it = layers_.find(uid);
  return it == layers_.end() ? nullptr : it->second;
}
Effect* Project::FindEffect(A_long uid) {
  auto it = effects_.find(uid);
  return it == effects_.end() ? nullptr : it->second.get();
}
const Effect* Project::FindEffect(A_long uid) const {
  auto it = effects_.find(uid);
  return it == effects_.end() ? nullptr : it->second.get();
}
Mask* Project::FindMask(A_long uid) {
  auto it = masks_.find(uid);
  return it == masks_.end() ? nullptr : it->second.get();
}
const Mask* Project::FindMask(A_long uid) const {
  auto it = masks_.find(uid);
  return it == masks_.end() ? nullptr : it->second.get();
}

Item& Project::FolderForNew(A_long parentId) {
  Item* parent = FindItem(parentId == 0 ? rootId_ : parentId);
  if (parent == nullptr || parent->type != ItemType::kFolder) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the parent item is not a folder");
  }
  return *parent;
}

// The parent is resolved first, so a refused parent uses up no id and leaves one chosen by
// UseItemId waiting for the next item that succeeds.
Item& Project::AddItem(std::unique_ptr<Item> item, A_long parentId) {
  Item& parent = FolderForNew(parentId);
  item->id = chosenItemId_.value_or(nextItemId_);
  chosenItemId_.reset();
  // Keeps the counter above every id given out. With 5 next, a chosen 9 moves it to 10, while a
  // chosen 3 leaves it at 5.
  nextItemId_ = std::max(nextItemId_, item->id + 1);
  item->parentId = parent.id;
  // The size before the push is the index the item is about to get, so children[place] is the
  // item's own id.
  item->place = parent.children.size();
  parent.children.push_back(item->id);
  Item& added = *item;
  items_.emplace(added.id, std::move(item));
  return added;
}

void Project::UseItemId(A_long id) {
  // INT_MAX is refused because AddItem computes id + 1, which would overflow.
  if (id < 1 || id == INT_MAX) {
    throw ProjectError(
        PF_Err_BAD_CALLBACK_PARAM,
        "item id " + std::to_string(id) + " is outside 1 to " + std::to_string(INT_MAX - 1));
  }
  if (FindItem(id) != nullptr) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "item id " + std::to_string(id) + " is in use");
  }
  chosenItemId_ = id;
}

Item& Project::NewFolder(const std::string& name, A_long parentId) {
  auto item = std::make_unique<Item>();
  item->type = ItemType::kFolder;
  item->name = name;
  return AddItem(std::move(item), parentId);
}

Item& Project::NewComp(const std::string& name, A_long parentId, A_long width, A_long height,
                       A_Ratio pixelAspect, double duration, double frameRate,
                       std::optional<A_Ratio> frameRateRatio) {
  CheckSize(width, height);
  CheckRatio(pixelAspect, "the pixel aspect ratio");
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
  // frame rate test below has the same form.
  if (!(duration >= kMinDuration && duration <= kMaxSeconds)) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the duration must be from " +
                                                      NumberText(kMinDuration) + " to " +
                                                      NumberText(kMaxSeconds) + " seconds");
  }
  if (!(frameRate >= kMinFrameRate && frameRate <= kMaxFrameRate)) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the frame rate must be from " +
                                                      NumberText(kMinFrameRate) + " to " +
                                                      NumberText(kMaxFrameRate));
  }
  auto item = std::make_unique<Item>();
  item->type = ItemType::kComp;
  item->name = name;
  item->width = width;
  item->height = height;
  item->pixelAspect = pixelAspect;
  item->duration = duration;
  item->frameRate = frameRate;
  item->frameRateRatio = frameRateRatio;
  return AddItem(std::move(item), parentId);
}

Item& Project::NewSolid(const std::string& name, A_long parentId, A_long width, A_long height,
                        AEGP_ColorVal color, A_Ratio pixelAspect, ItemType type) {
  CheckSize(width, height);
  CheckRatio(pixelAspect, "the pixel aspect ratio");
  auto item = std::make_unique<Item>();
  item->type = type;
  item->name = name;
  item->width = width;
  item->height = height;
  item->pixelAspect = pixelAspect;
  item->color = color;
  return AddItem(std::move(item), parentId);
}

// Layers already using the solid report the new size through LayerSize, but their anchor points
// keep the default worked out in NewLayer.
void Project::ResizeSolid(Item& solid, A_long width, A_long height) {
  if (solid.type != ItemType::kSolid && solid.type != ItemType::kNullSource) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the item is not a solid");
  }
  CheckSize(width, height);
  solid.width = width;
  solid.height = height;
}

void Project::MoveItem(Item& item, Item& folder) {
  if (folder.type != ItemType::kFolder) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the new parent is not a folder");
  }
  if (item.id == rootId_) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the root folder cannot be moved");
  }
  // Climbs from the target folder to the root, whose parent id 0 finds no item. Meeting the moved
  // item on the way means the target is that item or lies inside it; filing it there would cut the
  // branch off from the root.
  for (const Item* up = &folder; up != nullptr; up = FindItem(up->parentId)) {
    if (up->id == item.id) {
      throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "a folder cannot go into itself");
    }
  }
  Item& old = *FindItem(item.parentId);
  old.children.erase(old.children.begin() + static_cast<std::ptrdiff_t>(item.place));
  // The later siblings have slid down by one, and NextInOrder trusts place as an index. Taking A
  // out of A, B, C gives B place 0 and C place 1.
  for (std::size_t i = item.place; i < old.children.size(); ++i) {
    FindItem(old.children[i])->place = i;
  }
  // Read after the erase, so a move within the same folder also works: A leaves A, B, C, then
  // returns at place 2, behind B and C.
  item.place = folder.children.size();
  folder.children.push_back(item.id);
  item.parentId = folder.id;
}

Layer& Project::NewLayer(Item& comp, Item& source, const std::string& name, double duration) {
  if (comp.type != ItemType::kComp) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "layers go into compositions only");
  }
  if (source.type == ItemType::kFolder) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "a folder cannot be a layer's source");
  }
  // Covers both the composition placed directly in itself and a source that already holds it at
  // some depth.
  if (source.type == ItemType::kComp &&
      (source.id == comp.id || CompContains(nestedComps_, source.id, comp.id))) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "the composition would contain itself");
  }
  auto layer = std::make_unique<Layer>();
  layer->uid = nextLayerUid_++;
  layer->compId = comp.id;
  layer->sourceId = source.id;
  layer->name = name;
  layer->isNull = source.type == ItemType::kNullSource;
  // Zero and negative durations both take the composition's.
  layer->duration = duration > 0.0 ? duration : comp.duration;
  // Dividing by 2.0 keeps half pixels: a source 1921 wide gets its anchor at 960.5.
  layer->root = MakeLayerRoot(source.width / 2.0, source.height / 2.0, comp.width / 2.0,
                              comp.height / 2.0, appearsInReflections_);
  Layer& added = *layer;
  layers_.emplace(added.uid, &added);
  if (source.type == ItemType::kComp) {
    // A set, so using the same source twice in one composition records a single nesting.
    nestedComps_[comp.id].insert(source.id);
  }
  comp.layers.insert(comp.layers.begin(), std::move(layer));
  return added;
}

// A linear search by address, giving -1 if the composition's stack does not hold this very object.
A_long Project::LayerIndex(const Layer& layer) const {
  const Item& comp = CompOf(layer);
  for (std::size_t i = 0; i < comp.layers.size(); ++i) {
    if (comp.layers[i].get() == &layer) {
      return static_cast<A_long>(i);
    }
  }
  return -1;
}

void Project::ReorderLayer(Layer& layer, A_long index) {
  Item& comp = CompOf(layer);
  if (index < 0 || index >= static_cast<A_long>(comp.layers.size())) {
    throw ProjectError(PF_Err_INVALID_INDEX, "layer index " + std::to_string(index) +
                                                 " is outside 0 to " +
                                                 std::to_string(comp.layers.size() - 1));
  }
  const A_long from = LayerIndex(layer);
  // The layer is taken out before its emptied slot is erased, so it keeps its address and the
  // pointer in layers_ stays good. The index is the final position: moving layer 0 of three to 2
  // erases first, leaving two, then inserts at the end.
  std::unique_ptr<Layer> held = std::move(comp.layers[from]);
  comp.layers.erase(comp.layers.begin() + from);
  comp.layers.insert(comp.layers.begin() + index, std::move(held));
}

Stream* Project::LayerStream(Layer& layer, AEGP_LayerStream which) {
  return FindLayerStream(*layer.root, which);
}

std::pair<A_long, A_long> Project::LayerSize(const Layer& layer) const {
  const Item* source = FindItem(layer.sourceId);
  return {source->width, source->height};
}

// Parameters come from one of two sources: the instance's own match name copies the registered
// ones, any other effect gets a set built for the layer's size.
Effect& Project::ApplyEffect(Layer& layer, const std::string& matchName) {
  auto known = std::find_if(installed_.begin(), installed_.end(),
                            [&](const InstalledEffect& e) { return e.matchName == matchName; });
  if (known == installed_.end()) {
    throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "effect " + matchName + " is not installed");
  }
  std::vector<std::unique_ptr<Stream>> params;
  if (matchName == chainrig::kEffectMatchName) {
    for (const auto& param : Instance().params) {
      auto copy = CloneStream(*param);
      // Only the copy is stripped, so the new effect starts without the instance's expression and
      // keyframes while the instance keeps them.
      copy->expression.reset();
      copy->keys.clear();
      params.push_back(std::move(copy));
    }
  } else {
    const auto [width, height] = LayerSize(layer);
    params = EffectParams(matchName, width, height);
  }
  return AddEffect(layer, matchName, known->name, std::move(params));
}

Effect& Project::AddEffect(Layer& layer, const std::string& matchName, const std::string& name,
                           std::vector<std::unique_ptr<Stream>> params) {
  auto effect = std::make_unique<Effect>();
  effect->uid = nextEffectUid_++;
  effect->matchName = matchName;
  effect->name = name;
  effect->layerUid = layer.uid;
  effect->params = std::move(params);
  Effect& added = *effect;
  layer.effects.push_back(added.uid);
  effects_.emplace(added.uid, std::move(effect));
  return added;
}

// An effect sits on one layer at a time, so it leaves its old layer first. On the first attachment
// layerUid is 0 and there is none to leave. Attaching to the same layer again moves it to the end
// of the effect list.
void Project::AttachInstance(Layer& layer) {
  Effect& instance = Instance();
  if (Layer* old = FindLayer(instance.layerUid)) {
    old->effects.erase(std::remove(old->effects.begin(), old->effects.end(), instance.uid),
                       old->effects.end());
  }
  instance.layerUid = layer.uid;
  layer.effects.push_back(instance.uid);
}

// The previous streams are destroyed here, so pointers to them must not be kept across this call.
// Effects applied earlier hold their own copies and are not changed.
void Project::SetInstanceParams(std::vector<std::unique_ptr<Stream>> params) {
  Instance().params = std::move(params);
}

Mask& Project::NewMask(Layer& layer) {
  auto mask = std::make_unique<Mask>();
  mask->uid = nextMaskUid_++;
  mask->layerUid = layer.uid;
  Value empty;
  empty.mask.closed = true;
  mask->path = MakeStream("ADBE Mask Shape", "Mask Path", ValueKind::kMask, empty);
  Mask& added = *mask;
  layer.masks.push_back(added.uid);
  masks_.emplace(added.uid, std::move(mask));
  return added;
}

// With root holding A and C, and A holding B, the item after B is found by climbing: B is last in
// A, so A's place + 1 gives C. From C the climb reaches the root, whose parent id 0 ends the loop
// with null.
const Item* Project::NextInOrder(const Item& item) const {
  if (!item.children.empty()) {
    return FindItem(item.children.front());
  }
  for (const Item* at = &item; at->parentId != 0;) {
    const Item& folder = *FindItem(at->parentId);
    if (at->place + 1 < folder.children.size()) {
      return FindItem(folder.children[at->place + 1]);
    }
    at = &folder;
  }
  return nullptr;
}

std::vector<const Item*> Project::ProjectOrder() const {
  std::vector<const Item*> order;
  order.reserve(items_.size());
  for (const Item* item = &Root(); item != nullptr; item = NextInOrder(*item)) {
    order.push_back(item);
  }
  return order;
}

std::vector<Item*> Project::ProjectOrder() {
  std::vector<Item*> order;
  // as_const selects the const overload; without it this method would call itself without end. The
  // ids are looked up again to get pointers that can be written through.
  for (const Item* item : std::as_const(*this).ProjectOrder()) {
    order.push_back(FindItem(item->id));
  }
  return order;
}

ExpressionText Project::InternText(std::string_view text) {
  auto known = texts_.find(text);
  if (known == texts_.end()) {
    auto kept = std::make_shared<const std::string>(text);
    // The key must view the kept string, not the caller's text, which may be gone after the call.
    known = texts_.emplace(std::string_view(*kept), kept).first;
  }
  return ExpressionText(known->second);
}

// All names are checked before the list is cleared, so an unknown one leaves the current list in
// place. Keys are dealt out afresh on each call, so a key from an earlier list may then stand for
// another effect.
void Project::SetInstalledEffects(const std::vector<std::string>& matchNames) {
  for (const std::string& name : matchNames) {
    if (!IsKnownEffect(name)) {
      throw ProjectError(PF_Err_BAD_CALLBACK_PARAM, "unknown effect " + name);
    }
  }
  // The insertion two places in needs this list to hold at least two names.
  std::vector<std::string> all = AlwaysInstalledEffects();
  // Two of the others lead the walk, the last one follows the requested effects.
  all.insert(all.begin() + 2, matchNames.begin(), matchNames.end());
  installed_.clear();
  AEGP_InstalledEffectKey key = 0x101;
  for (const std::string& name : all) {
    // The first mention of a name wins, and a repeat uses up no key: three distinct names get
    // 0x101, 0x104 and 0x107, and the instance's entry then takes 0x10A.
    if (std::none_of(installed_.begin(), installed_.end(),
                     [&](const InstalledEffect& e) { return e.matchName == name; })) {
      installed_.push_back({key, name, EffectDisplayName(name)});
      key += 3;
    }
  }
  installed_.push_back({key, chainrig::kEffectMatchName, chainrig::kEffectName});
}

}  // namespace chainrig::sim

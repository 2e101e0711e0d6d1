// The project the effect works on: folders, compositions, solids, layers with their streams,
// applied effects, masks and undo groups. Handles of the host's project suites name these objects
// by id; objects are never deleted, so references into the model stay valid for a session.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/aegp_types.h"
#include "sim/model/enum_names.h"
#include "sim/model/expression_text.h"
#include "sim/model/host_numbers.h"
#include "sim/model/project_error.h"
#include "sim/model/shared_name.h"
#include "sim/model/stream.h"

namespace chainrig::sim {

constexpr A_long kMinPixels = 1;
constexpr A_long kMaxPixels = 30000;
constexpr std::size_t kMaxNameLength = 259;  // names handed back fit 260 bytes with their zero
// The frame rates a composition takes.
constexpr double kMinFrameRate = 1.0;
constexpr double kMaxFrameRate = 999.0;

enum class ItemType { kFolder, kComp, kSolid, kNullSource };
// As the dump names them.
inline constexpr EnumName<ItemType> kItemTypeNames[] = {{ItemType::kFolder, "folder"},
                                                        {ItemType::kComp, "comp"},
                                                        {ItemType::kSolid, "solid"},
                                                        {ItemType::kNullSource, "null"}};

struct Layer {
  A_long uid = 0;
  A_long compId = 0;
  A_long sourceId = 0;
  std::string name;
  bool isNull = false;
  bool videoActive = true;
  bool is3D = false;
  bool motionBlur = false;
  double offset = 0.0;
  double inPoint = 0.0;
  double duration = 0.0;
  AEGP_LayerTransferMode transfer{PF_Xfer_NORMAL, 0, 0};
  A_long parentUid = 0;          // 0 = no parent layer
  std::unique_ptr<Stream> root;  // the layer's property groups, walked by the dynamic stream suite
  std::vector<A_long> effects;   // applied effects in order
  std::vector<A_long> masks;
};

// A composition's layers, host index 0 first: a deque, made with the first layer, since most items
// (folders, solids, the sources of nulls) hold none and an empty deque already takes half a
// kilobyte. Reads as the deque.
class LayerStack {
 public:
  using Storage = std::deque<std::unique_ptr<Layer>>;

  std::size_t size() const { return layers_ ? layers_->size() : 0; }
  bool empty() const { return size() == 0; }
  std::unique_ptr<Layer>& operator[](std::size_t i) { return (*layers_)[i]; }
  const std::unique_ptr<Layer>& operator[](std::size_t i) const { return (*layers_)[i]; }
  const std::unique_ptr<Layer>& at(std::size_t i) const {
    if (i >= size()) {
      throw std::out_of_range("no layer " + std::to_string(i));
    }
    return (*layers_)[i];
  }
  Storage::iterator begin() { return Made().begin(); }
  Storage::iterator end() { return Made().end(); }
  Storage::const_iterator begin() const { return Held().begin(); }
  Storage::const_iterator end() const { return Held().end(); }
  Storage::iterator insert(Storage::const_iterator at, std::unique_ptr<Layer> layer) {
    return Made().insert(at, std::move(layer));
  }
  Storage::iterator erase(Storage::const_iterator at) { return Made().erase(at); }

 private:
  Storage& Made() {
    if (!layers_) {
      layers_ = std::make_unique<Storage>();
    }
    return *layers_;
  }
  const Storage& Held() const {
    static const Storage kNone;
    return layers_ ? *layers_ : kNone;
  }

  std::unique_ptr<Storage> layers_;
};

struct Item {
  A_long id = 0;
  ItemType type = ItemType::kFolder;
  std::string name;
  A_long parentId = 0;           // 0 for the root folder
  std::vector<A_long> children;  // folders: items in filing order
  std::size_t place = 0;         // where the item is in its folder's children
  // Compositions and solids.
  A_long width = 0, height = 0;
  A_Ratio pixelAspect{1, 1};
  // Compositions.
  double duration = 0.0;
  double frameRate = 0.0;
  std::optional<A_Ratio> frameRateRatio;
  // Host index 0 first. New layers arrive on top and are mostly moved to the bottom of the rig
  // being built, so both ends must take and give layers cheaply.
  LayerStack layers;
  // Solids.
  AEGP_ColorVal color{1.0, 0.0, 0.0, 0.0};
};

struct Effect {
  A_long uid = 0;
  std::string matchName;
  std::string name;
  A_long layerUid = 0;                          // 0 while not applied to a layer
  std::vector<std::unique_ptr<Stream>> params;  // parameter 1 first
};

struct Mask {
  A_long uid = 0;
  A_long layerUid = 0;
  bool rotoBezier = false;
  std::unique_ptr<Stream> path;
};

struct UndoGroup {
  std::string name;
  bool closed = false;
};

struct InstalledEffect {
  AEGP_InstalledEffectKey key = 0;
  std::string matchName;
  std::string name;
};

class Project {
 public:
  Project();
  Project(Project&&) noexcept;
  Project& operator=(Project&&) noexcept;
  ~Project();

  Item& Root() { return *FindItem(rootId_); }
  const Item& Root() const { return *FindItem(rootId_); }
  Item* FindItem(A_long id);
  const Item* FindItem(A_long id) const;
  Layer* FindLayer(A_long uid);
  const Layer* FindLayer(A_long uid) const;
  Effect* FindEffect(A_long uid);
  const Effect* FindEffect(A_long uid) const;
  Mask* FindMask(A_long uid);
  const Mask* FindMask(A_long uid) const;

  // Each throws ProjectError for sizes out of 1 to 30000, a parent that is not a folder and other
  // requests a real host refuses.
  Item& NewFolder(const std::string& name, A_long parentId);
  Item& NewComp(const std::string& name, A_long parentId, A_long width, A_long height,
                A_Ratio pixelAspect, double duration, double frameRate,
                std::optional<A_Ratio> frameRateRatio);
  Item& NewSolid(const std::string& name, A_long parentId, A_long width, A_long height,
                 AEGP_ColorVal color, A_Ratio pixelAspect, ItemType type = ItemType::kSolid);
  void ResizeSolid(Item& solid, A_long width, A_long height);
  void MoveItem(Item& item, Item& folder);
  // The next item made takes this id instead of the next free one, as when a saved project is
  // read back; later items continue above the highest id in use. Throws ProjectError for an id
  // below 1, one in use or one that leaves no id after it.
  void UseItemId(A_long id);

  // A new layer goes on top of the stack (index 0). A duration of 0 means the composition's.
  Layer& NewLayer(Item& comp, Item& source, const std::string& name, double duration);
  A_long LayerIndex(const Layer& layer) const;
  void ReorderLayer(Layer& layer, A_long index);
  Item& CompOf(const Layer& layer) { return *FindItem(layer.compId); }
  const Item& CompOf(const Layer& layer) const { return *FindItem(layer.compId); }
  Stream* LayerStream(Layer& layer, AEGP_LayerStream which);
  // The layer's own pixel size: its source's.
  std::pair<A_long, A_long> LayerSize(const Layer& layer) const;

  // Applies an installed effect by match name; throws ProjectError for one not installed.
  Effect& ApplyEffect(Layer& layer, const std::string& matchName);
  // An effect as a saved project holds it, with its parameters, whether installed or not.
  Effect& AddEffect(Layer& layer, const std::string& matchName, const std::string& name,
                    std::vector<std::unique_ptr<Stream>> params);
  // The effect instance the host runs the library for; not on a layer until attached.
  Effect& Instance() { return *FindEffect(instanceUid_); }
  const Effect& Instance() const { return *FindEffect(instanceUid_); }
  void AttachInstance(Layer& layer);
  // The instance's parameters as the library registered them; ApplyEffect of the instance's match
  // name copies them.
  void SetInstanceParams(std::vector<std::unique_ptr<Stream>> params);

  Mask& NewMask(Layer& layer);

  // Every item in the host's walking order: depth first from the root folder, children in filing
  // order.
  std::vector<const Item*> ProjectOrder() const;
  std::vector<Item*> ProjectOrder();
  // The item after this one in that order, or null after the last. Without building the order:
  // into a folder's first child, else on to the next child of the nearest folder that has one.
  // A whole walk from the root folder takes time in proportion to the items.
  const Item* NextInOrder(const Item& item) const;

  // The effects offered besides the instance's own, in this order; the walk adds a few others
  // and the instance itself.
  void SetInstalledEffects(const std::vector<std::string>& matchNames);
  const std::vector<InstalledEffect>& Installed() const { return installed_; }

  // Hosts before the property was added make layers without Appears in Reflections.
  void SetLayersAppearInReflections(bool present) { appearsInReflections_ = present; }
  // The one copy of that text the project keeps, shared by every stream that is set to it.
  ExpressionText InternText(std::string_view text);
  std::size_t DistinctTexts() const { return texts_.size(); }

  std::vector<UndoGroup>& UndoGroups() { return undoGroups_; }
  const std::vector<UndoGroup>& UndoGroups() const { return undoGroups_; }

 private:
  Item& AddItem(std::unique_ptr<Item> item, A_long parentId);
  Item& FolderForNew(A_long parentId);

  std::unordered_map<A_long, std::unique_ptr<Item>> items_;
  std::unordered_map<A_long, Layer*> layers_;
  // The compositions each composition holds as layers, so the cycle test of a new layer walks
  // nestings rather than every layer of every composition.
  std::map<A_long, std::set<A_long>> nestedComps_;
  std::unordered_map<A_long, std::unique_ptr<Effect>> effects_;
  std::unordered_map<A_long, std::unique_ptr<Mask>> masks_;
  std::vector<InstalledEffect> installed_;
  std::vector<UndoGroup> undoGroups_;
  bool appearsInReflections_ = true;
  // Keyed by views of the texts they hold.
  std::unordered_map<std::string_view, std::shared_ptr<const std::string>> texts_;
  A_long rootId_ = 0;
  A_long instanceUid_ = 0;
  A_long nextItemId_ = 1;
  std::optional<A_long> chosenItemId_;
  A_long nextLayerUid_ = 1;
  A_long nextEffectUid_ = 1;
  A_long nextMaskUid_ = 1;
};

}  // namespace chainrig::sim

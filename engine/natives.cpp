#include "engine/natives.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "engine/evaluator.h"
#include "engine/js_values.h"
#include "sim/quoted.h"

namespace engine {
namespace {

using sim::Item;
using sim::Layer;
using sim::Quoted;

// The evaluator whose script is running: Duktape hands natives only the context.
thread_local Evaluator* running = nullptr;

// Runs a native's body, which pushes its result or returns a message. Duktape throws by longjmp,
// so the message becomes a script error only after every C++ object of the body is gone; the body
// uses only calls of the Duktape API that do not throw.
template <typename Body>
duk_ret_t Native(duk_context* ctx, Body&& body) {
  bool failed = false;
  {
    std::optional<std::string> error;
    try {
      error = body(*running);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (error) {
      duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", error->c_str());
      failed = true;
    }
  }
  if (failed) {
    return duk_throw(ctx);
  }
  return 1;
}

std::optional<double> OptionalTime(duk_context* ctx, duk_idx_t index) {
  if (duk_is_undefined(ctx, index)) {
    return std::nullopt;
  }
  return duk_get_number(ctx, index);
}

const LayerEntry* LayerArg(duk_context* ctx, const Evaluator& evaluator) {
  return evaluator.Index().Layer(duk_get_int(ctx, 0));
}

std::optional<std::string> PushOutcome(duk_context* ctx, const StreamEntry& entry,
                                       const Outcome& outcome) {
  PushValue(ctx, entry.seen, outcome.value);
  return std::nullopt;
}

// A 1-based number or a name, as the host's lookups take them.
struct Selector {
  std::optional<int> number;
  std::optional<std::string> name;
  std::string Describe() const { return number ? std::to_string(*number) : Quoted(*name); }
};

std::optional<Selector> SelectorArg(duk_context* ctx, duk_idx_t index) {
  if (duk_is_number(ctx, index)) {
    const double n = duk_get_number(ctx, index);
    if (n != std::floor(n) || !std::isfinite(n) || std::fabs(n) > 1e9) {
      return std::nullopt;
    }
    return Selector{static_cast<int>(n), std::nullopt};
  }
  if (duk_is_string(ctx, index)) {
    return Selector{std::nullopt, std::string(duk_get_string(ctx, index))};
  }
  return std::nullopt;
}

duk_ret_t Value(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const int handle = duk_get_int(ctx, 0);
    const Outcome outcome = ev.Read(handle, OptionalTime(ctx, 1));
    if (outcome.error) {
      return outcome.error;
    }
    return PushOutcome(ctx, ev.Index().Stream(handle), outcome);
  });
}

duk_ret_t NumKeys(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    duk_push_int(ctx, static_cast<int>(ev.Index().Stream(duk_get_int(ctx, 0)).stream->keys.size()));
    return std::nullopt;
  });
}

duk_ret_t Key(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const StreamEntry& entry = ev.Index().Stream(duk_get_int(ctx, 0));
    const double i = duk_get_number(ctx, 1);
    const auto& keys = entry.stream->keys;
    if (!(i >= 1 && i <= static_cast<double>(keys.size())) || i != std::floor(i)) {
      return "key index " + std::string(duk_safe_to_string(ctx, 1)) + " out of range (" +
             (keys.empty() ? std::string("the property has no keys")
                           : "1 to " + std::to_string(keys.size())) +
             ")";
    }
    const sim::Keyframe& key = keys[static_cast<std::size_t>(i) - 1];
    duk_push_object(ctx);
    duk_push_number(ctx, key.time + entry.layer->offset);
    duk_put_prop_string(ctx, -2, "time");
    PushValue(ctx, entry.seen, key.value);
    duk_put_prop_string(ctx, -2, "value");
    return std::nullopt;
  });
}

duk_ret_t StreamInfo(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const StreamEntry& entry = ev.Index().Stream(duk_get_int(ctx, 0));
    const std::string what = duk_safe_to_string(ctx, 1);
    if (what == "propertyIndex") {
      duk_push_int(ctx, entry.propertyIndex);
    } else {
      duk_push_string(ctx, entry.stream->name.c_str());
    }
    return std::nullopt;
  });
}

duk_ret_t LayerField(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const LayerEntry* entry = LayerArg(ctx, ev);
    const Layer& layer = *entry->layer;
    const std::string what = duk_safe_to_string(ctx, 1);
    const auto [width, height] = ev.Index().project().LayerSize(layer);
    if (what == "index") {
      duk_push_int(ctx, entry->index);
    } else if (what == "name") {
      duk_push_string(ctx, layer.name.c_str());
    } else if (what == "width") {
      duk_push_int(ctx, width);
    } else if (what == "height") {
      duk_push_int(ctx, height);
    } else if (what == "startTime") {
      duk_push_number(ctx, layer.offset);
    } else if (what == "inPoint") {
      duk_push_number(ctx, layer.inPoint);
    } else if (what == "outPoint") {
      duk_push_number(ctx, layer.inPoint + layer.duration);
    } else {
      duk_push_int(ctx, ev.Index().Layer(layer.parentUid) ? layer.parentUid : 0);
    }
    return std::nullopt;
  });
}

duk_ret_t SourceField(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const Item* source = ev.Index().project().FindItem(LayerArg(ctx, ev)->layer->sourceId);
    const std::string what = duk_safe_to_string(ctx, 1);
    if (what == "name") {
      duk_push_string(ctx, source->name.c_str());
    } else if (what == "width") {
      duk_push_int(ctx, source->width);
    } else if (what == "height") {
      duk_push_int(ctx, source->height);
    } else if (what == "pixelAspect") {
      duk_push_number(ctx, sim::RatioValue(source->pixelAspect));
    } else {
      duk_push_number(ctx, source->duration);
    }
    return std::nullopt;
  });
}

duk_ret_t LayerStream(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const LayerEntry* entry = LayerArg(ctx, ev);
    auto it = entry->streams.find(duk_safe_to_string(ctx, 1));
    if (it == entry->streams.end()) {
      return "layer " + Quoted(entry->layer->name) + " has no property " +
             duk_safe_to_string(ctx, 1);
    }
    duk_push_int(ctx, it->second);
    return std::nullopt;
  });
}

duk_ret_t EffectOf(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const LayerEntry* entry = LayerArg(ctx, ev);
    const std::optional<Selector> which = SelectorArg(ctx, 1);
    if (!which) {
      return std::string("effect() takes a name or an index");
    }
    const auto& effects = entry->layer->effects;
    for (std::size_t i = 0; i < effects.size(); ++i) {
      const sim::Effect& effect = *ev.Index().project().FindEffect(effects[i]);
      if (which->number ? *which->number == static_cast<int>(i) + 1
                        : (effect.name == *which->name || effect.matchName == *which->name)) {
        duk_push_int(ctx, effect.uid);
        return std::nullopt;
      }
    }
    return "layer " + Quoted(entry->layer->name) + " has no effect " + which->Describe();
  });
}

duk_ret_t Param(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const sim::Effect& effect = *ev.Index().project().FindEffect(duk_get_int(ctx, 0));
    const LayerEntry* entry = ev.Index().Layer(effect.layerUid);
    const auto& applied = entry->layer->effects;
    const auto number = static_cast<std::size_t>(
        std::find(applied.begin(), applied.end(), effect.uid) - applied.begin());
    const std::vector<int>& params = entry->effects.at(number);
    const std::optional<Selector> which = SelectorArg(ctx, 1);
    if (!which) {
      return std::string("an effect takes a property name or index");
    }
    for (std::size_t p = 0; p < params.size(); ++p) {
      if (which->number ? *which->number == static_cast<int>(p) + 1
                        : effect.params[p]->name == *which->name) {
        duk_push_int(ctx, params[p]);
        return std::nullopt;
      }
    }
    return "effect " + Quoted(effect.name) + " has no property " + which->Describe();
  });
}

duk_ret_t MaskOf(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const LayerEntry* entry = LayerArg(ctx, ev);
    const std::optional<Selector> which = SelectorArg(ctx, 1);
    if (which && which->number && *which->number >= 1 &&
        static_cast<std::size_t>(*which->number) <= entry->masks.size()) {
      duk_push_int(ctx, entry->masks[*which->number - 1]);
      return std::nullopt;
    }
    return "layer " + Quoted(entry->layer->name) + " has no mask " +
           (which ? which->Describe() : std::string("of that kind"));
  });
}

duk_ret_t Xform(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const LayerEntry* entry = LayerArg(ctx, ev);
    const auto mode = static_cast<Evaluator::Mode>(duk_get_int(ctx, 1));
    Vec3 p{};
    for (int i = 0; i < 3; ++i) {
      duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(i));
      p[i] = duk_to_number(ctx, -1);
      duk_pop(ctx);
    }
    const Vec3 out = ev.Map(*entry->layer, mode, p, OptionalTime(ctx, 3));
    duk_push_array(ctx);
    for (int i = 0; i < 3; ++i) {
      duk_push_number(ctx, out[i]);
      duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    }
    return std::nullopt;
  });
}

duk_ret_t CompField(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const Item& comp = *ev.Index().project().FindItem(duk_get_int(ctx, 0));
    const std::string what = duk_safe_to_string(ctx, 1);
    if (what == "name") {
      duk_push_string(ctx, comp.name.c_str());
    } else if (what == "width") {
      duk_push_int(ctx, comp.width);
    } else if (what == "height") {
      duk_push_int(ctx, comp.height);
    } else if (what == "pixelAspect") {
      duk_push_number(ctx, sim::RatioValue(comp.pixelAspect));
    } else if (what == "duration") {
      duk_push_number(ctx, comp.duration);
    } else if (what == "frameDuration") {
      // The ratio where the composition has one, so that a frame is exactly 1001/30000 s.
      duk_push_number(ctx, comp.frameRateRatio ? static_cast<double>(comp.frameRateRatio->den) /
                                                     comp.frameRateRatio->num
                                               : 1.0 / comp.frameRate);
    } else {
      duk_push_int(ctx, static_cast<int>(comp.layers.size()));
    }
    return std::nullopt;
  });
}

duk_ret_t CompLayer(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const Item& comp = *ev.Index().project().FindItem(duk_get_int(ctx, 0));
    const std::optional<Selector> which = SelectorArg(ctx, 1);
    if (!which) {
      return std::string("layer() takes a name or an index");
    }
    const Layer* layer = nullptr;
    if (which->number) {
      const int n = *which->number;
      if (n >= 1 && static_cast<std::size_t>(n) <= comp.layers.size()) {
        layer = comp.layers[n - 1].get();
      } else {
        return "layer index " + std::to_string(n) + " out of range (1 to " +
               std::to_string(comp.layers.size()) + ") in composition " + Quoted(comp.name);
      }
    } else {
      layer = ev.Index().LayerNamed(comp, *which->name);
    }
    if (layer == nullptr) {
      return "no layer named " + Quoted(*which->name) + " in composition " + Quoted(comp.name);
    }
    duk_push_int(ctx, layer->uid);
    return std::nullopt;
  });
}

duk_ret_t CompNamed(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    const std::string name = duk_safe_to_string(ctx, 0);
    const Item* comp = ev.Index().CompNamed(name);
    if (comp == nullptr) {
      return "no composition named " + Quoted(name);
    }
    duk_push_int(ctx, comp->id);
    return std::nullopt;
  });
}

duk_ret_t Stopped(duk_context* ctx) {
  return Native(ctx, [&](Evaluator& ev) -> std::optional<std::string> {
    ev.MarkStopped();
    duk_push_undefined(ctx);
    return std::nullopt;
  });
}

}  // namespace

RunningScope::RunningScope(Evaluator& evaluator) : outer_(running) {
  running = &evaluator;
}

RunningScope::~RunningScope() {
  running = outer_;
}

void InstallNatives(duk_context* ctx) {
  static constexpr duk_function_list_entry kNatives[] = {
      {"value", Value, 2},
      {"numKeys", NumKeys, 1},
      {"key", Key, 2},
      {"streamInfo", StreamInfo, 2},
      {"layer", LayerField, 2},
      {"source", SourceField, 2},
      {"layerStream", LayerStream, 2},
      {"effect", EffectOf, 2},
      {"param", Param, 2},
      {"mask", MaskOf, 2},
      {"xform", Xform, 4},
      {"comp", CompField, 2},
      {"compLayer", CompLayer, 2},
      {"compNamed", CompNamed, 1},
      {"stopped", Stopped, 0},
      {nullptr, nullptr, 0},
  };
  duk_push_object(ctx);
  duk_put_function_list(ctx, -1, kNatives);
  duk_put_global_string(ctx, "$N");
}

}  // namespace engine

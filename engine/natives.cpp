/*
 * Gives the scripts their view of the project through functions that runtime.js calls with plain
 * numbers and strings. Each function's body runs inside Native, which supplies the evaluator set
 * by the innermost RunningScope and turns C++ exceptions into script errors or a stop. A body
 * checks its arguments, looks the object up in the evaluator's index and gives back a value or a
 * number that names another object. Such numbers chain: an effect's uid goes to param, whose
 * answer is a property handle that value and key accept. Points, key times and longer values
 * travel through the engine's shared buffers, so the script has to read them before the next call.
 */
#include "engine/natives.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/evaluator.h"
#include "engine/host_members.h"
#include "engine/js_engine.h"
#include "engine/js_text.h"
#include "engine/js_values.h"
#include "engine/result.h"
#include "engine/script.h"
#include "engine/spidermonkey.h"
#include "sim/model/layer_streams.h"
#include "sim/model/quoted.h"

namespace chainrig::engine {
namespace {

using sim::Item;
using sim::Layer;
using sim::Quoted;

// The evaluator whose script is running: the engine hands natives only the context.
thread_local Evaluator* running = nullptr;

// What a native was handed that names nothing or has the wrong type; its message becomes the
// script error.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A call into the engine failed and left its exception pending (out of memory, mostly).
void Check(bool ok) {
  // Unwind carries no message, because whatever there is to report is already with the engine.
  if (!ok) {
    throw Unwind{};
  }
}

// Runs a native's body, which sets the result: the one place where what the body throws
// (result.h) becomes the engine's failure. A message becomes a script error.
template <typename Body>
bool Native(JSContext* cx, unsigned argc, JS::Value* vp, Body&& body) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  std::string error;
  try {
    // Without a RunningScope there is no evaluator to ask, so a call made outside an evaluation
    // becomes a script error.
    if (running == nullptr) {
      throw BadArgument("no expression is being evaluated");
    }
    body(*running, args);
    return true;
  } catch (const Unwind&) {
    // Nothing is reported here: the exception is already pending, or there is none because the
    // evaluation is being stopped, and the engine then ends the script without its catch blocks
    // running.
    return false;
  } catch (const std::bad_alloc&) {
    // This handler has to come before the one for std::exception, from which bad_alloc derives.
    JS_ReportOutOfMemory(cx);
    return false;
  } catch (const std::exception& e) {
    // The text is copied because the exception ends with its handler, and the report is made after
    // it.
    error = e.what();
  }
  // The message goes in as an argument and not as the format, since a layer's name in it may hold
  // a percent sign.
  JS_ReportErrorUTF8(cx, "%s", error.c_str());
  return false;
}

// A missing argument reads as undefined, which the typed readers below refuse and TimeArg takes as
// no time given.
JS::Value Arg(const JS::CallArgs& args, unsigned i) {
  return i < args.length() ? args[i] : JS::UndefinedValue();
}

// The test is on how the engine stores the number, and nothing is rounded or converted: 1.5 and
// "1" are both refused.
int IntArg(const JS::CallArgs& args, unsigned i, const char* what) {
  const JS::Value v = Arg(args, i);
  if (!v.isInt32()) {
    throw BadArgument(std::string(what) + " must be a whole number");
  }
  return v.toInt32();
}

std::string StringArg(JSContext* cx, const JS::CallArgs& args, unsigned i, const char* what) {
  const JS::Value v = Arg(args, i);
  if (!v.isString()) {
    throw BadArgument(std::string(what) + " must be a string");
  }
  std::optional<std::string> text = Utf8(cx, v.toString());
  // When the conversion fails its exception is pending already, so a message of our own would
  // replace the real cause.
  Check(text.has_value());
  return *text;
}

// A property's handle, checked against the index.
int HandleArg(const Evaluator& ev, const JS::CallArgs& args) {
  const int handle = IntArg(args, 0, "a property");
  // A handle is a position in the index's list of streams, so once past this test it can be used
  // for a lookup without another check.
  if (handle < 0 || static_cast<std::size_t>(handle) >= ev.Index().Streams().size()) {
    throw BadArgument("no property " + std::to_string(handle));
  }
  return handle;
}

const StreamEntry& StreamArg(const Evaluator& ev, const JS::CallArgs& args) {
  return ev.Index().Stream(HandleArg(ev, args));
}

const LayerEntry& LayerArg(const Evaluator& ev, const JS::CallArgs& args) {
  const int uid = IntArg(args, 0, "a layer");
  const LayerEntry* entry = ev.Index().Layer(uid);
  if (entry == nullptr) {
    throw BadArgument("no layer " + std::to_string(uid));
  }
  return *entry;
}

const Item& CompArg(const Evaluator& ev, const JS::CallArgs& args) {
  const int id = IntArg(args, 0, "a composition");
  const Item* comp = ev.Index().project().FindItem(id);
  // Compositions share their ids with the project's other items, so an id that exists but belongs
  // to another type is refused too.
  if (comp == nullptr || comp->type != sim::ItemType::kComp) {
    throw BadArgument("no composition " + std::to_string(id));
  }
  return *comp;
}

// A time a text passed, or none for the evaluation's own.
std::optional<double> TimeArg(const JS::CallArgs& args, unsigned i) {
  const JS::Value v = Arg(args, i);
  // Only undefined means no time; null, a string, NaN or an infinity is an error.
  if (v.isUndefined()) {
    return std::nullopt;
  }
  if (!v.isNumber() || !std::isfinite(v.toNumber())) {
    throw BadArgument("the time must be a finite number");
  }
  return v.toNumber();
}

// The dump's key of a layer stream the layer suite numbers so, for a message.
std::string StreamKeyOf(int which) {
  // A number without a key must not replace the error being built with another one, so it is shown
  // as a number instead.
  try {
    return sim::LayerStreamKey(static_cast<AEGP_LayerStream>(which));
  } catch (const std::out_of_range&) {
    return "number " + std::to_string(which);
  }
}

// A 1-based number or a name, as the host's lookups take them.
struct Selector {
  // Exactly one of the two is set. Describe relies on it, as it reads the name whenever there is
  // no number.
  std::optional<int> number;
  std::optional<std::string> name;
  std::string Describe() const { return number ? std::to_string(*number) : Quoted(*name); }
};

std::optional<Selector> SelectorArg(JSContext* cx, const JS::CallArgs& args, unsigned i) {
  const JS::Value v = Arg(args, i);
  if (v.isNumber()) {
    const double n = v.toNumber();
    // NaN differs from its own floor, an infinity needs the second test, and the bound keeps the
    // cast within an int. Zero and negative numbers pass, so the callers check the range.
    if (n != std::floor(n) || !std::isfinite(n) || std::fabs(n) > 1e9) {
      return std::nullopt;
    }
    return Selector{static_cast<int>(n), std::nullopt};
  }
  // A string is a name even when it looks like a number: "2" does not select the second entry.
  if (v.isString()) {
    std::optional<std::string> name = Utf8(cx, v.toString());
    Check(name.has_value());
    return Selector{std::nullopt, std::move(name)};
  }
  return std::nullopt;
}

bool Value(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const int handle = HandleArg(ev, args);
    const StreamEntry& entry = ev.Index().Stream(handle);
    // Without a time argument the read is made at the evaluation's own time.
    const Outcome outcome = ev.Read(handle, TimeArg(args, 1));
    if (outcome.error) {
      // The error of the property read becomes an error in the text that reads it.
      throw BadArgument(*outcome.error);
    }
    Check(HandValue(JsEngine::ForThisThread(), entry.seen, outcome.value, args.rval()));
  });
}

bool Key(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const StreamEntry& entry = StreamArg(ev, args);
    const JS::Value index = Arg(args, 1);
    // An index that is not a number becomes NaN, so that the range test refuses it with the same
    // message.
    const double i = index.isNumber() ? index.toNumber() : std::nan("");
    const auto& keys = entry.stream->keys;
    // Written as a negated range because NaN fails both comparisons. The range is settled before
    // the cast below: with 3 keys, 0, 2.5 and 4 are refused and 3 reads the last one.
    if (!(i >= 1 && i <= static_cast<double>(keys.size())) || i != std::floor(i)) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%g", i);
      throw BadArgument("key index " + std::string(shown) + " out of range (" +
                        (keys.empty() ? std::string("the property has no keys")
                                      : "1 to " + std::to_string(keys.size())) +
                        ")");
    }
    const sim::Keyframe& key = keys[static_cast<std::size_t>(i) - 1];
    // The value as the value native hands one, the time beside it.
    JsEngine& engine = JsEngine::ForThisThread();
    // The value goes first because handing it over may allocate, which is not allowed once the
    // guard below is in force.
    Check(HandValue(engine, entry.seen, key.value, args.rval()));
    const JS::AutoCheckCannotGC noGc;
    // The layer's offset is added to the key's own time: a key at 1.5 on a layer offset by 2 is
    // given as 3.5.
    engine.Numbers(JsEngine::Buffer::kKeyTime, noGc)[0] = key.time + entry.layer->offset;
  });
}

// The getter of the member runtime.js names by its number in the object's table.
template <typename Of>
Getter<Of> GetterArg(std::span<const Member<Of>> members, const JS::CallArgs& args, unsigned i) {
  const int number = IntArg(args, i, "the field");
  // The number is the member's position in the table, so the table's order must agree with the
  // numbers runtime.js uses. An entry without a getter is refused, as it has nothing to call here.
  if (number < 0 || static_cast<std::size_t>(number) >= members.size() ||
      members[number].get == nullptr) {
    throw BadArgument("no field " + std::to_string(number));
  }
  return members[number].get;
}

// The first argument finds the object and the second its getter, which writes the result itself;
// when it returns false, Check passes the failure on. The other member functions work the same
// way.
bool PropertyMember(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const StreamEntry& entry = StreamArg(ev, args);
    Check(GetterArg(PropertyMembers(), args, 1)(cx, ev.Index(), entry, args.rval()));
  });
}

bool LayerMember(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const LayerEntry& entry = LayerArg(ev, args);
    Check(GetterArg(LayerMembers(), args, 1)(cx, ev.Index(), entry, args.rval()));
  });
}

bool SourceMember(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const Layer& layer = *LayerArg(ev, args).layer;
    const Item* source = ev.Index().project().FindItem(layer.sourceId);
    // The script names the layer, not the source, so a layer whose source id finds no item gets an
    // error with its name.
    if (source == nullptr) {
      throw BadArgument("layer " + Quoted(layer.name) + " has no source");
    }
    Check(GetterArg(SourceMembers(), args, 1)(cx, ev.Index(), *source, args.rval()));
  });
}

// The property of the transform's member runtime.js names by its number in the table.
bool TransformProperty(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const LayerEntry& entry = LayerArg(ev, args);
    const int number = IntArg(args, 1, "the property");
    const std::span<const TransformMember> members = TransformMembers();
    if (number < 0 || static_cast<std::size_t>(number) >= members.size()) {
      throw BadArgument("no transform property " + std::to_string(number));
    }
    const int which = members[number].stream;
    // The lookup takes two steps: the member's number gives the stream's number, and that gives
    // this layer's own handle. A layer may lack the stream, hence the separate error.
    const std::optional<int> handle = entry.NumberedStream(which);
    if (!handle) {
      throw BadArgument("layer " + Quoted(entry.layer->name) + " has no property " +
                        Quoted(StreamKeyOf(which)));
    }
    args.rval().setInt32(*handle);
  });
}

bool EffectOf(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const LayerEntry& entry = LayerArg(ev, args);
    const std::optional<Selector> which = SelectorArg(cx, args, 1);
    if (!which) {
      throw BadArgument("effect() takes a name or an index");
    }
    const auto& effects = entry.layer->effects;
    // Effects are tried in the layer's order and the first match wins, so of two with the same
    // name the upper one in the list is found. A name may be the effect's name or its match name.
    // An effect the project cannot find is passed over but still counts: the entry after it keeps
    // its number.
    for (std::size_t i = 0; i < effects.size(); ++i) {
      const sim::Effect* effect = ev.Index().project().FindEffect(effects[i]);
      if (effect != nullptr &&
          (which->number ? *which->number == static_cast<int>(i) + 1
                         : (effect->name == *which->name || effect->matchName == *which->name))) {
        args.rval().setInt32(effect->uid);
        return;
      }
    }
    throw BadArgument("layer " + Quoted(entry.layer->name) + " has no effect " + which->Describe());
  });
}

bool Param(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const int uid = IntArg(args, 0, "an effect");
    const sim::Effect* effect = ev.Index().project().FindEffect(uid);
    const LayerEntry* entry = effect != nullptr ? ev.Index().Layer(effect->layerUid) : nullptr;
    const auto* applied = entry != nullptr ? &entry->layer->effects : nullptr;
    // The index keeps its parameter handles by the effect's position on the layer, so the uid is
    // turned back into that position. A uid not in the list gives the list's length, which the
    // test below refuses when the index has no entry there.
    const auto number =
        applied != nullptr
            ? static_cast<std::size_t>(std::find(applied->begin(), applied->end(), uid) -
                                       applied->begin())
            : 0;
    if (entry == nullptr || number >= entry->effects.size()) {
      throw BadArgument("no effect " + std::to_string(uid));
    }
    const std::vector<int>& params = entry->effects[number];
    const std::optional<Selector> which = SelectorArg(cx, args, 1);
    if (!which) {
      throw BadArgument("an effect takes a property name or index");
    }
    // Position p means the same parameter in both lists: the effect's gives the name, the index's
    // gives the handle. Stopping at the shorter one keeps both reads in range.
    for (std::size_t p = 0; p < params.size() && p < effect->params.size(); ++p) {
      // Numbers start at 1, so 1 selects p = 0. Unlike an effect, a parameter is found by its name
      // alone.
      if (which->number ? *which->number == static_cast<int>(p) + 1
                        : effect->params[p]->name == *which->name) {
        args.rval().setInt32(params[p]);
        return;
      }
    }
    throw BadArgument("effect " + Quoted(effect->name) + " has no property " + which->Describe());
  });
}

bool MaskOf(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const LayerEntry& entry = LayerArg(ev, args);
    const std::optional<Selector> which = SelectorArg(cx, args, 1);
    // A mask is found by number only, counted from 1. A name falls through to the error, which
    // quotes it.
    if (which && which->number && *which->number >= 1 &&
        static_cast<std::size_t>(*which->number) <= entry.masks.size()) {
      args.rval().setInt32(entry.masks[*which->number - 1]);
      return;
    }
    throw BadArgument("layer " + Quoted(entry.layer->name) + " has no mask " +
                      (which ? which->Describe() : std::string("of that kind")));
  });
}

bool Xform(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const LayerEntry& entry = LayerArg(ev, args);
    const int mode = IntArg(args, 1, "the mapping");
    // The upper bound takes kFromWorldVec as the last mode, so a mode added after it would be
    // refused until this test changes.
    if (mode < 0 || mode > static_cast<int>(Evaluator::Mode::kFromWorldVec)) {
      throw BadArgument("no mapping " + std::to_string(mode));
    }
    Vec3 p{};
    // The arguments are the layer, the mapping, x, y, z and an optional time. All three
    // coordinates must be numbers, so the caller fills in z for a flat point.
    for (unsigned i = 0; i < 3; ++i) {
      const JS::Value x = Arg(args, 2 + i);
      if (!x.isNumber()) {
        throw BadArgument("a point must be an array of numbers");
      }
      p[i] = x.toNumber();
    }
    // The mapping is finished before the buffer is taken, so nothing it runs can collect or write
    // there while the span is in use.
    const Vec3 out = ev.Map(*entry.layer, static_cast<Evaluator::Mode>(mode), p, TimeArg(args, 5));
    const JS::AutoCheckCannotGC noGc;
    const std::span<double> mapped =
        JsEngine::ForThisThread().Numbers(JsEngine::Buffer::kMapped, noGc);
    // The point is left in the shared buffer and the call itself gives undefined, which saves
    // making an array for each mapping.
    std::copy(out.begin(), out.end(), mapped.begin());
    args.rval().setUndefined();
  });
}

bool CompMember(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const Item& comp = CompArg(ev, args);
    Check(GetterArg(CompMembers(), args, 1)(cx, ev.Index(), comp, args.rval()));
  });
}

bool CompLayer(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const Item& comp = CompArg(ev, args);
    const std::optional<Selector> which = SelectorArg(cx, args, 1);
    if (!which) {
      throw BadArgument("layer() takes a name or an index");
    }
    const Layer* layer = nullptr;
    // Layer 1 is the first in the composition's list. Zero, negative and too large numbers are
    // refused before the position n - 1 is used.
    if (which->number) {
      const int n = *which->number;
      if (n < 1 || static_cast<std::size_t>(n) > comp.layers.size()) {
        throw BadArgument("layer index " + std::to_string(n) + " out of range (1 to " +
                          std::to_string(comp.layers.size()) + ") in composition " +
                          Quoted(comp.name));
      }
      layer = comp.layers[n - 1].get();
    } else {
      layer = ev.Index().LayerNamed(comp, *which->name);
      // A name that is not found is an error at the lookup, so the script is never given an empty
      // layer.
      if (layer == nullptr) {
        throw BadArgument("no layer named " + Quoted(*which->name) + " in composition " +
                          Quoted(comp.name));
      }
    }
    // The result is the layer's uid, not its index: it is what LayerArg takes in later calls.
    args.rval().setInt32(layer->uid);
  });
}

bool CompNamed(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const std::string name = StringArg(cx, args, 0, "a composition name");
    const Item* comp = ev.Index().CompNamed(name);
    // The id is given back only for a composition that was found; CompArg takes it in later calls.
    if (comp == nullptr) {
      throw BadArgument("no composition named " + Quoted(name));
    }
    args.rval().setInt32(comp->id);
  });
}

// The step meter's budget is spent: the evaluation stops.
bool Stop(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator&, const JS::CallArgs&) {
    // The reason is recorded before unwinding. With no exception pending, a text's own try and
    // catch cannot hold the stop back, and the reason is left for the engine to report.
    JsEngine::ForThisThread().Stop(StopReason::kSteps);
    throw Unwind{};
  });
}

// The running evaluation read the time or used chance (variance.h).
bool Vary(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    // The mark goes to the innermost running evaluator, the one whose script made the call.
    ev.NoteVaries();
    args.rval().setUndefined();
  });
}

bool CompileCode(JSContext* cx, unsigned argc, JS::Value* vp) {
  return Native(cx, argc, vp, [&](Evaluator& ev, const JS::CallArgs& args) {
    const std::string code = StringArg(cx, args, 0, "the code");
    const std::string mode = StringArg(cx, args, 1, "the kind of code");
    // The mode is passed on to the rewrite, which knows just these two words for code made by a
    // text.
    if (mode != "eval" && mode != "function") {
      throw BadArgument("no kind of code " + Quoted(mode));
    }
    JSObject* function = ev.script().CompileCode(code, mode.c_str());
    Check(function != nullptr);  // its SyntaxError is pending, or the evaluation is stopped
    // The function goes straight into the result, where the engine keeps it alive; nothing may
    // allocate between the call that made it and this line.
    args.rval().setObject(*function);
  });
}

}  // namespace

// For callers that have no evaluator at hand. Outside an evaluation there is nothing to mark, so
// the call does nothing.
void NoteRunningVaries() {
  if (running != nullptr) {
    running->NoteVaries();
  }
}

// Evaluations can nest, as when reading one property runs another's text. The scope remembers the
// evaluator it displaces, so scopes must end in the reverse of the order they began, and the
// evaluator must outlive its scope.
RunningScope::RunningScope(Evaluator& evaluator) : outer_(running) {
  running = &evaluator;
}

RunningScope::~RunningScope() {
  // Being in a destructor, this also happens when the evaluation leaves by an exception, so the
  // outer script's later calls reach its own evaluator again.
  running = outer_;
}

// Null when the engine fails, with its exception pending. The names in the table are the ones
// scripts call by, and the count beside each is only the function's length property: a call may
// pass fewer, which the bodies check.
JSObject* NewNatives(JSContext* cx) {
  static const JSFunctionSpec kNatives[] = {
      JS_FN("value", Value, 2, 0),
      JS_FN("key", Key, 2, 0),
      JS_FN("property", PropertyMember, 2, 0),
      JS_FN("layer", LayerMember, 2, 0),
      JS_FN("source", SourceMember, 2, 0),
      JS_FN("transform", TransformProperty, 2, 0),
      JS_FN("effect", EffectOf, 2, 0),
      JS_FN("param", Param, 2, 0),
      JS_FN("mask", MaskOf, 2, 0),
      JS_FN("xform", Xform, 6, 0),
      JS_FN("comp", CompMember, 2, 0),
      JS_FN("compLayer", CompLayer, 2, 0),
      JS_FN("compNamed", CompNamed, 1, 0),
      JS_FN("stop", Stop, 0, 0),
      JS_FN("vary", Vary, 0, 0),
      JS_FN("compile", CompileCode, 2, 0),
      JS_FS_END,
  };
  // Rooted because defining the functions allocates and could otherwise collect or move the new
  // object.
  JS::RootedObject natives(cx, JS_NewPlainObject(cx));
  if (!natives || !JS_DefineFunctions(cx, natives, kNatives)) {
    return nullptr;
  }
  return natives;
}

}  // namespace chainrig::engine

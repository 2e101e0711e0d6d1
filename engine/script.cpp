#include "engine/script.h"

#include <duktape.h>

#include <stdexcept>

#include "engine/embedded_js.h"
#include "engine/js_values.h"
#include "engine/natives.h"
#include "engine/vector_ops.h"

namespace engine {
namespace {

constexpr const char* kCompiledKey = "compiled";

// An error value's text: "TypeError: message", with the line where the script says which.
std::string ErrorText(duk_context* ctx, duk_idx_t index) {
  std::string text = duk_safe_to_string(ctx, index);
  if (duk_is_error(ctx, index)) {
    duk_get_prop_string(ctx, index, "lineNumber");
    if (duk_is_number(ctx, -1) && duk_get_int(ctx, -1) > 0) {
      text += " (line " + std::to_string(duk_get_int(ctx, -1)) + ")";
    }
    duk_pop(ctx);
  }
  return text;
}

void Load(duk_context* ctx, std::string_view source, const char* name) {
  duk_push_string(ctx, name);
  if (duk_pcompile_lstring_filename(ctx, 0, source.data(), source.size()) != 0 ||
      duk_pcall(ctx, 0) != 0) {
    const std::string error = ErrorText(ctx, -1);
    duk_pop(ctx);
    throw std::runtime_error(std::string("the expression engine cannot load ") + name + ": " +
                             error);
  }
  duk_pop(ctx);
}

}  // namespace

Script::Script(Evaluator& evaluator) : evaluator_(evaluator), ctx_(duk_create_heap_default()) {
  if (ctx_ == nullptr) {
    throw std::runtime_error("the expression engine cannot create its heap");
  }
  try {
    InstallNatives(ctx_);
    InstallVectorOps(ctx_);
    Load(ctx_, js::kAcorn, "acorn.js");
    Load(ctx_, js::kRewrite, "rewrite.js");
    Load(ctx_, js::kRuntime, "runtime.js");
  } catch (...) {
    duk_destroy_heap(ctx_);
    throw;
  }
  duk_push_global_stash(ctx_);
  duk_push_array(ctx_);
  duk_put_prop_string(ctx_, -2, kCompiledKey);
  duk_get_global_string(ctx_, "$E");
  duk_get_prop_string(ctx_, -1, "run");
  run_ = duk_get_heapptr(ctx_, -1);
  duk_put_prop_string(ctx_, -3, "run");  // the stash keeps it alive
  duk_pop_2(ctx_);
}

Script::~Script() {
  duk_destroy_heap(ctx_);
}

const Script::Compiled& Script::Compile(const std::string& text) {
  if (auto it = compiled_.find(text); it != compiled_.end()) {
    return it->second;
  }
  Compiled result;
  duk_get_global_string(ctx_, "$rewrite");
  duk_push_lstring(ctx_, text.data(), text.size());
  if (duk_pcall(ctx_, 1) != 0) {
    result = ErrorText(ctx_, -1);
  } else {
    duk_push_string(ctx_, "expression");
    if (duk_pcompile(ctx_, DUK_COMPILE_EVAL) != 0 || duk_pcall(ctx_, 0) != 0) {
      result = ErrorText(ctx_, -1);
    } else {
      result = duk_get_heapptr(ctx_, -1);
      duk_push_global_stash(ctx_);
      duk_get_prop_string(ctx_, -1, kCompiledKey);
      duk_dup(ctx_, -3);
      duk_put_prop_index(ctx_, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx_, -2)));
      duk_pop_2(ctx_);
    }
  }
  duk_pop(ctx_);
  return compiled_.emplace(text, std::move(result)).first->second;
}

RunResult Script::Run(const std::string& text, const RunRequest& request) {
  const RunningScope scope(evaluator_);
  const Compiled& compiled = Compile(text);
  if (const auto* error = std::get_if<std::string>(&compiled)) {
    return *error;
  }
  duk_push_heapptr(ctx_, run_);
  duk_push_heapptr(ctx_, std::get<void*>(compiled));
  duk_push_number(ctx_, request.time);
  duk_push_int(ctx_, request.layerUid);
  duk_push_int(ctx_, request.handle);
  duk_push_int(ctx_, request.compId);
  duk_push_number(ctx_, static_cast<double>(request.steps));
  RunResult result;
  if (duk_pcall(ctx_, 6) != 0) {
    result = ErrorText(ctx_, -1);
  } else {
    std::variant<sim::Value, std::string> value = ReadValue(ctx_, -1, request.kind);
    if (auto* v = std::get_if<sim::Value>(&value)) {
      result = std::move(*v);
    } else {
      result = std::get<std::string>(value);
    }
  }
  duk_pop(ctx_);
  return result;
}

}  // namespace engine

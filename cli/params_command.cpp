#include <CLI/App.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/session_report.h"
#include "sim/host/control_kinds.h"
#include "sim/host/scene_run.h"
#include "sim/host/session.h"
#include "sim/io/dump.h"
#include "sim/model/quoted.h"

namespace chainrig::cli {
namespace {

std::string Hex(A_long value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

struct FlagName {
  A_long bit;
  const char* name;
};

// The host's names for the bits of a control's flags and of its ui flags, without their prefix.
constexpr FlagName kParamFlags[] = {
    {PF_ParamFlag_CANNOT_TIME_VARY, "CANNOT_TIME_VARY"},
    {PF_ParamFlag_SUPERVISE, "SUPERVISE"},
};
constexpr FlagName kUiFlags[] = {
    {PF_PUI_CONTROL, "CONTROL"},
    {PF_PUI_STD_CONTROL_ONLY, "STD_CONTROL_ONLY"},
    {PF_PUI_DISABLED, "DISABLED"},
};

// "0x42 (CANNOT_TIME_VARY|SUPERVISE)": the word and its bits by name, a bit the host does not
// name in hex.
template <std::size_t N>
std::string Flags(A_long value, const FlagName (&names)[N]) {
  std::string named;
  A_long rest = value;
  for (const FlagName& flag : names) {
    if ((value & flag.bit) != 0) {
      named += (named.empty() ? "" : "|") + std::string(flag.name);
      rest &= ~flag.bit;
    }
  }
  if (rest != 0) {
    named += (named.empty() ? "" : "|") + Hex(rest);
  }
  return Hex(value) + (value != 0 ? " (" + named + ")" : "");
}

// A name the effect registered, quoted, with what a terminal would act on shown as escapes.
std::string Quoted(const char* text) {
  return sim::Quoted(Printable(text ? text : ""));
}

// The controls as data, for documents and checks that must follow the control table: each field as
// the host received it, ranges as [min, max], popup items by number (a separator is "(-").
nlohmann::ordered_json ParamsJson(const std::vector<PF_ParamDef>& defs, A_long numParams) {
  using nlohmann::ordered_json;
  ordered_json controls = ordered_json::array();
  for (const PF_ParamDef& def : defs) {
    const sim::ControlKind& kind = sim::KindOf(def);
    ordered_json c;
    c["index"] = def.uu.id;
    c["name"] = std::string(def.name);
    c["kind"] = kind.name;
    c["flags"] = def.flags;
    c["uiFlags"] = def.ui_flags;
    c["uiSize"] = ordered_json::array({def.ui_width, def.ui_height});
    c["disabled"] = (def.ui_flags & PF_PUI_DISABLED) != 0;
    kind.fields(def, c);
    controls.push_back(std::move(c));
  }
  ordered_json out;
  out["format"] = "chainrig-params";
  out["version"] = 1;
  out["numParams"] = numParams;
  out["controls"] = std::move(controls);
  return out;
}

void RunParams(const SessionOptions& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  PF_Err err = sim::ApplyEffect(session);
  NoteUnreachedFault(session, options.faults);
  for (const PF_ParamDef& def : session.RegisteredParams()) {
    const sim::ControlKind& kind = sim::KindOf(def);
    char head[80];
    std::snprintf(head, sizeof head, "%2d  %-24s %-13s", static_cast<int>(def.uu.id),
                  Quoted(def.name).c_str(), kind.name);
    std::cout << head << "flags " << Flags(def.flags, kParamFlags);
    if (def.ui_flags != 0 || def.ui_width != 0 || def.ui_height != 0) {
      std::cout << "  ui flags " << Flags(def.ui_flags, kUiFlags) << "  ui " << def.ui_width << "x"
                << def.ui_height;
    }
    // The host shows such a control greyed out, and a scene cannot change it.
    if ((def.ui_flags & PF_PUI_DISABLED) != 0) {
      std::cout << "  disabled";
    }
    // The effect's labels and items, like its names, cannot act on the terminal.
    const std::string details = Printable(kind.describe(def));
    if (!details.empty()) {
      std::cout << "\n      " << details;
    }
    std::cout << "\n";
  }
  std::cout << session.OutData().num_params << " parameters, the input layer included\n";
  if (const ExitStatus status = StatusOf(session, err); status != kExitBuilt) {
    throw ToolExit(status, SessionEndText(session, err, true));
  }
}

// Standard output holds the document alone; how the session ended goes to standard error, as for
// the listing.
void RunParamsJson(const SessionOptions& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  PF_Err err = sim::ApplyEffect(session);
  NoteUnreachedFault(session, options.faults);
  std::cout << sim::DumpText(ParamsJson(session.RegisteredParams(), session.OutData().num_params));
  if (const ExitStatus status = StatusOf(session, err); status != kExitBuilt) {
    throw ToolExit(status, SessionEndText(session, err, true));
  }
}

}  // namespace

CommandRun DefineParams(CLI::App& command) {
  auto options = std::make_shared<SessionOptions>();
  auto json = std::make_shared<bool>(false);
  AddSessionOptions(command, *options);
  command.add_flag("--json", *json,
                   "print the controls as JSON: each one's index, name, kind, flags, default, "
                   "ranges, popup items and labels");
  command.footer(StatusHelp({kExitBuilt, kExitRefused, kExitHostError, kExitUsage}));
  return [options, json] { *json ? RunParamsJson(*options) : RunParams(*options); };
}

}  // namespace chainrig::cli

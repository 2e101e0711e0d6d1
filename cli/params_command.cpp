#include <CLI/App.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/apply_effect.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "cli/options.h"
#include "cli/session_report.h"
#include "sim/host/session.h"
#include "sim/io/dump.h"
#include "sim/model/quoted.h"

namespace chainrig::cli {
namespace {

const char* TypeName(PF_ParamType type) {
  switch (type) {
    case PF_Param_CHECKBOX:
      return "checkbox";
    case PF_Param_SLIDER:
      return "slider";
    case PF_Param_FLOAT_SLIDER:
      return "float slider";
    case PF_Param_POPUP:
      return "popup";
    case PF_Param_COLOR:
      return "color";
    case PF_Param_GROUP_START:
      return "group start";
    case PF_Param_GROUP_END:
      return "group end";
    case PF_Param_BUTTON:
      return "button";
    default:
      return "other";
  }
}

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

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A name the effect registered, quoted, with what a terminal would act on shown as escapes.
std::string Quoted(const char* text) {
  return sim::Quoted(Printable(text ? text : ""));
}

// The popup item of that 1-based number.
std::string Item(const char* items, A_long number) {
  std::string all = items ? items : "";
  std::size_t start = 0;
  for (A_long i = 1; i < number; ++i) {
    start = all.find('|', start);
    if (start == std::string::npos) {
      return "";
    }
    ++start;
  }
  return all.substr(start, all.find('|', start) - start);
}

std::string Describe(const PF_ParamDef& def) {
  switch (def.param_type) {
    case PF_Param_CHECKBOX:
      return std::string("default ") + (def.u.bd.dephault ? "on" : "off") + "  label " +
             Quoted(def.u.bd.nameptr);
    case PF_Param_SLIDER:
      return "default " + std::to_string(def.u.sd.dephault) + "  valid " +
             std::to_string(def.u.sd.valid_min) + ".." + std::to_string(def.u.sd.valid_max) +
             "  slider " + std::to_string(def.u.sd.slider_min) + ".." +
             std::to_string(def.u.sd.slider_max);
    case PF_Param_FLOAT_SLIDER: {
      const PF_FloatSliderDef& fs = def.u.fs_d;
      return "default " + Number(fs.dephault) + "  valid " + Number(fs.valid_min) + ".." +
             Number(fs.valid_max) + "  slider " + Number(fs.slider_min) + ".." +
             Number(fs.slider_max) + "  precision " + std::to_string(fs.precision) +
             (fs.display_flags & PF_ValueDisplayFlag_PERCENT ? "  percent" : "");
    }
    case PF_Param_POPUP:
      return "default " + std::to_string(def.u.pd.dephault) + " (" +
             Item(def.u.pd.namesptr, def.u.pd.dephault) + ")  " +
             std::to_string(def.u.pd.num_choices) + " items: " + Quoted(def.u.pd.namesptr);
    case PF_Param_COLOR: {
      const PF_Pixel& c = def.u.cd.dephault;
      return "default red " + std::to_string(c.red) + " green " + std::to_string(c.green) +
             " blue " + std::to_string(c.blue) + " alpha " + std::to_string(c.alpha);
    }
    case PF_Param_BUTTON:
      return "label " + Quoted(def.u.button_d.namesptr);
    default:
      return "";
  }
}

// The controls as data, for documents and checks that must follow the control table: each field as
// the host received it, ranges as [min, max], popup items by number (a separator is "(-").
nlohmann::ordered_json ParamsJson(const std::vector<PF_ParamDef>& defs, A_long numParams) {
  using nlohmann::ordered_json;
  ordered_json controls = ordered_json::array();
  for (const PF_ParamDef& def : defs) {
    ordered_json c;
    c["index"] = def.uu.id;
    c["name"] = std::string(def.name);
    c["kind"] = TypeName(def.param_type);
    c["flags"] = def.flags;
    c["uiFlags"] = def.ui_flags;
    c["uiSize"] = ordered_json::array({def.ui_width, def.ui_height});
    c["disabled"] = (def.ui_flags & PF_PUI_DISABLED) != 0;
    switch (def.param_type) {
      case PF_Param_CHECKBOX:
        c["default"] = def.u.bd.dephault != 0;
        c["label"] = def.u.bd.nameptr ? def.u.bd.nameptr : "";
        break;
      case PF_Param_SLIDER:
        c["default"] = def.u.sd.dephault;
        c["validRange"] = ordered_json::array({def.u.sd.valid_min, def.u.sd.valid_max});
        c["sliderRange"] = ordered_json::array({def.u.sd.slider_min, def.u.sd.slider_max});
        break;
      case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& fs = def.u.fs_d;
        c["default"] = fs.dephault;
        c["validRange"] = ordered_json::array({fs.valid_min, fs.valid_max});
        c["sliderRange"] = ordered_json::array({fs.slider_min, fs.slider_max});
        c["precision"] = fs.precision;
        c["percent"] = (fs.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
        break;
      }
      case PF_Param_POPUP: {
        c["default"] = def.u.pd.dephault;
        ordered_json items = ordered_json::array();
        const std::string all = def.u.pd.namesptr ? def.u.pd.namesptr : "";
        for (std::size_t start = 0;;) {
          const std::size_t bar = all.find('|', start);
          items.push_back(all.substr(start, bar - start));
          if (bar == std::string::npos) {
            break;
          }
          start = bar + 1;
        }
        c["items"] = std::move(items);
        break;
      }
      case PF_Param_COLOR: {
        const PF_Pixel& px = def.u.cd.dephault;
        c["default"] = ordered_json::array({px.red, px.green, px.blue, px.alpha});
        break;
      }
      case PF_Param_BUTTON:
        c["label"] = def.u.button_d.namesptr ? def.u.button_d.namesptr : "";
        break;
      default:
        break;
    }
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
  PF_Err err = ApplyEffect(session);
  for (const PF_ParamDef& def : session.RegisteredParams()) {
    char head[80];
    std::snprintf(head, sizeof head, "%2d  %-24s %-13s", static_cast<int>(def.uu.id),
                  Quoted(def.name).c_str(), TypeName(def.param_type));
    std::cout << head << "flags " << Flags(def.flags, kParamFlags);
    if (def.ui_flags != 0 || def.ui_width != 0 || def.ui_height != 0) {
      std::cout << "  ui flags " << Flags(def.ui_flags, kUiFlags) << "  ui " << def.ui_width << "x"
                << def.ui_height;
    }
    // The host shows such a control greyed out, and a scene cannot change it.
    if ((def.ui_flags & PF_PUI_DISABLED) != 0) {
      std::cout << "  disabled";
    }
    const std::string details = Describe(def);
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
  PF_Err err = ApplyEffect(session);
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

/*
 * Applies the effect in a simulated session and reports the controls it registered, as a listing
 * or as one JSON document. Both forms take the same steps in the same order: set the faults, apply
 * the effect, print what was registered, and only then turn a status other than built into a
 * ToolExit. A table keyed by control type supplies the kind-specific part of both, so a kind added
 * there shows up in each. The listing passes the effect's text through Printable, while the JSON
 * document is given names and labels as registered.
 */
#include <CLI/App.hpp>
#include <cstdio>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/document_kind.h"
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

// The cast to unsigned makes a negative word print as its bit pattern: -1 gives 0xFFFFFFFF, not a
// sign. That is ten characters and the terminator, well within the buffer.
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
  // Starts as the whole word and loses each bit that gets a name, so what is left at the end is
  // what the table does not know.
  A_long rest = value;
  for (const FlagName& flag : names) {
    if ((value & flag.bit) != 0) {
      named += (named.empty() ? "" : "|") + std::string(flag.name);
      rest &= ~flag.bit;
    }
  }
  // With one more bit set in the example above, 0x142 leaves rest at 0x100 and prints "0x142
  // (CANNOT_TIME_VARY|SUPERVISE|0x100)".
  if (rest != 0) {
    named += (named.empty() ? "" : "|") + Hex(rest);
  }
  // Zero prints as a bare "0x0", since there are no bits to put in parentheses.
  return Hex(value) + (value != 0 ? " (" + named + ")" : "");
}

// A name the effect registered, quoted, with what a terminal would act on shown as escapes.
std::string Quoted(const char* text) {
  return sim::Quoted(Printable(text ? text : ""));
}

// Neither a std::string nor a JSON string may be built from a null pointer, so an unset label
// becomes the empty text. The result points into the definition's own text and is valid only as
// long as that is.
const char* Text(const A_char* text) {
  return text != nullptr ? text : "";
}

// %g keeps six significant digits and drops trailing zeros: 0.5 prints as "0.5", 1234567 as
// "1.23457e+06". Only the listing rounds this way; the document takes the fields themselves.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

using nlohmann::ordered_json;

// What the listing shows of a definition of one kind below its flags, and the fields the document
// gives it. A kind without a row (a group's start or end) shows nothing more.
struct KindDetails {
  PF_ParamType type;
  // Plain function pointers, so a row's lambdas cannot capture; all they need comes from the
  // definition. This one may return the effect's text unescaped, and its caller escapes the whole
  // result.
  std::string (*listed)(const PF_ParamDef& def);
  // Adds to an object that already holds the keys common to every control, so its keys follow
  // those.
  void (*fields)(const PF_ParamDef& def, ordered_json& control);
};

// Each row reads only the member of the union `u` that its type selects; a row reading another
// member would show unrelated bytes. One row per type: the lookup stops at the first match.
const KindDetails kKindDetails[] = {
    {PF_Param_CHECKBOX,
     [](const PF_ParamDef& def) {
       return std::string("default ") + (def.u.bd.dephault ? "on" : "off") + "  label " +
              sim::Quoted(Text(def.u.bd.nameptr));
     },
     [](const PF_ParamDef& def, ordered_json& c) {
       c["default"] = def.u.bd.dephault != 0;
       c["label"] = Text(def.u.bd.nameptr);
     }},
    {PF_Param_SLIDER,
     [](const PF_ParamDef& def) {
       const PF_SliderDef& sd = def.u.sd;
       return "default " + std::to_string(sd.dephault) + "  valid " + std::to_string(sd.valid_min) +
              ".." + std::to_string(sd.valid_max) + "  slider " + std::to_string(sd.slider_min) +
              ".." + std::to_string(sd.slider_max);
     },
     [](const PF_ParamDef& def, ordered_json& c) {
       c["default"] = def.u.sd.dephault;
       c["validRange"] = ordered_json::array({def.u.sd.valid_min, def.u.sd.valid_max});
       c["sliderRange"] = ordered_json::array({def.u.sd.slider_min, def.u.sd.slider_max});
     }},
    {PF_Param_FLOAT_SLIDER,
     [](const PF_ParamDef& def) {
       const PF_FloatSliderDef& fs = def.u.fs_d;
       return "default " + Number(fs.dephault) + "  valid " + Number(fs.valid_min) + ".." +
              Number(fs.valid_max) + "  slider " + Number(fs.slider_min) + ".." +
              Number(fs.slider_max) + "  precision " + std::to_string(fs.precision) +
              (fs.display_flags & PF_ValueDisplayFlag_PERCENT ? "  percent" : "");
     },
     [](const PF_ParamDef& def, ordered_json& c) {
       const PF_FloatSliderDef& fs = def.u.fs_d;
       c["default"] = fs.dephault;
       c["validRange"] = ordered_json::array({fs.valid_min, fs.valid_max});
       c["sliderRange"] = ordered_json::array({fs.slider_min, fs.slider_max});
       c["precision"] = fs.precision;
       c["percent"] = (fs.display_flags & PF_ValueDisplayFlag_PERCENT) != 0;
     }},
    {PF_Param_POPUP,
     [](const PF_ParamDef& def) {
       const std::vector<std::string> items = sim::PopupItems(def);
       // A popup's default counts from 1, so 2 picks items[1]. Zero, a negative number or one past
       // the last item shows empty parentheses instead of reading outside the list.
       const A_long n = def.u.pd.dephault;
       const std::string item =
           n >= 1 && static_cast<std::size_t>(n) <= items.size() ? items[n - 1] : std::string();
       // The count is the definition's own num_choices, not the number of items split from the
       // text.
       return "default " + std::to_string(n) + " (" + item + ")  " +
              std::to_string(def.u.pd.num_choices) +
              " items: " + sim::Quoted(Text(def.u.pd.namesptr));
     },
     [](const PF_ParamDef& def, ordered_json& c) {
       c["default"] = def.u.pd.dephault;
       c["items"] = sim::PopupItems(def);
     }},
    {PF_Param_COLOR,
     [](const PF_ParamDef& def) {
       const PF_Pixel& c = def.u.cd.dephault;
       // The channels are bytes; to_string widens them to int, so 255 prints as a number and not
       // as a character.
       return "default red " + std::to_string(c.red) + " green " + std::to_string(c.green) +
              " blue " + std::to_string(c.blue) + " alpha " + std::to_string(c.alpha);
     },
     [](const PF_ParamDef& def, ordered_json& c) {
       const PF_Pixel& px = def.u.cd.dephault;
       c["default"] = ordered_json::array({px.red, px.green, px.blue, px.alpha});
     }},
    {PF_Param_BUTTON,
     [](const PF_ParamDef& def) { return "label " + sim::Quoted(Text(def.u.button_d.namesptr)); },
     [](const PF_ParamDef& def, ordered_json& c) { c["label"] = Text(def.u.button_d.namesptr); }},
};

// Returns a pointer into the static table, never to be freed, or null for a kind without a row,
// which both callers test for.
const KindDetails* DetailsOf(const PF_ParamDef& def) {
  for (const KindDetails& details : kKindDetails) {
    if (details.type == def.param_type) {
      return &details;
    }
  }
  return nullptr;
}

// The controls as data, for documents and checks that must follow the control table: each field as
// the host received it, ranges as [min, max], popup items by number (a separator is "(-").
ordered_json ParamsJson(const std::vector<PF_ParamDef>& defs, A_long numParams) {
  ordered_json controls = ordered_json::array();
  for (const PF_ParamDef& def : defs) {
    const sim::ControlKind& kind = sim::KindOf(def);
    ordered_json c;
    // The same number the listing prints first on a control's line.
    c["index"] = def.uu.id;
    c["name"] = std::string(def.name);
    c["kind"] = kind.Name();
    c["flags"] = def.flags;
    c["uiFlags"] = def.ui_flags;
    c["uiSize"] = ordered_json::array({def.ui_width, def.ui_height});
    // One bit of uiFlags again, as a boolean.
    c["disabled"] = (def.ui_flags & PF_PUI_DISABLED) != 0;
    // A control without a row keeps just the common keys: it has no "default" at all, rather than
    // a null one.
    if (const KindDetails* details = DetailsOf(def)) {
      details->fields(def, c);
    }
    controls.push_back(std::move(c));
  }
  // An ordered_json keeps its keys in the order they were added, so the document's head comes
  // first and the long list of controls last.
  ordered_json out = DocumentHead(kParamsDocument);
  // Includes the input layer, as the listing's last line says, so it is not simply the length of
  // "controls".
  out["numParams"] = numParams;
  out["controls"] = std::move(controls);
  return out;
}

void RunParams(const SessionOptions& options) {
  sim::Session session(options.effectPath);
  session.SetFaults(options.faults);
  // The error is kept, not acted on yet: the controls registered before a failure are still
  // listed.
  PF_Err err = sim::ApplyEffect(session);
  NoteUnreachedFault(session, options.faults);
  for (const PF_ParamDef& def : session.RegisteredParams()) {
    const sim::ControlKind& kind = sim::KindOf(def);
    // A name longer than its 24 columns pushes the kind to the right instead of being cut;
    // snprintf holds the whole head to 79 characters.
    char head[80];
    std::snprintf(head, sizeof head, "%2d  %-24s %-13s", static_cast<int>(def.uu.id),
                  Quoted(def.name).c_str(), kind.Name());
    std::cout << head << "flags " << Flags(def.flags, kParamFlags);
    // Left out only when the flags and both sides are zero; a size without flags still prints, as
    // "ui flags 0x0".
    if (def.ui_flags != 0 || def.ui_width != 0 || def.ui_height != 0) {
      std::cout << "  ui flags " << Flags(def.ui_flags, kUiFlags) << "  ui " << def.ui_width << "x"
                << def.ui_height;
    }
    // The host shows such a control greyed out, and a scene cannot change it.
    if ((def.ui_flags & PF_PUI_DISABLED) != 0) {
      std::cout << "  disabled";
    }
    // The effect's labels and items, like its names, cannot act on the terminal.
    const KindDetails* kindDetails = DetailsOf(def);
    // Empty for a kind without a row, and then no second line is printed.
    const std::string details = kindDetails != nullptr ? Printable(kindDetails->listed(def)) : "";
    if (!details.empty()) {
      std::cout << "\n      " << details;
    }
    std::cout << "\n";
  }
  std::cout << session.OutData().num_params << " parameters, the input layer included\n";
  // Comes last because the throw leaves the function: the listing is already written when the exit
  // status is decided.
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
  // Written before the status is checked, so a session that ends badly still yields a complete
  // document of what was registered.
  std::cout << sim::DumpText(ParamsJson(session.RegisteredParams(), session.OutData().num_params));
  if (const ExitStatus status = StatusOf(session, err); status != kExitBuilt) {
    throw ToolExit(status, SessionEndText(session, err, true));
  }
}

}  // namespace

// The options are filled in when the command line is parsed, after this function has returned. The
// flag is bound to *json by reference, and the returned function's shared pointers keep it alive,
// so the caller must hold that function until parsing is done.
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

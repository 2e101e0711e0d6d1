/*
 * Turns a path and its options into one project to evaluate or draw, and picks the composition in
 * it. The options must be registered and parsed first; loading then takes one of two ways, parsing
 * a dump into RigInput::dump or running a scene's session into RigInput::run. The composition is
 * chosen last, since that needs the loaded project. Misused options are thrown as UsageError, a
 * refused dump or a session without a rig as ToolExit, while a composition without a rig only
 * draws a note on standard error.
 */
#include "cli/rig_input.h"

#include <CLI/App.hpp>
#include <charconv>
#include <cmath>
#include <iostream>

#include "cli/commands.h"
#include "cli/document_kind.h"
#include "cli/files.h"
#include "cli/message_text.h"
#include "cli/seconds_text.h"
#include "cli/session_report.h"
#include "cli/tool_fault.h"
#include "engine/rig_report.h"
#include "sim/io/json_reader.h"
#include "sim/model/host_numbers.h"

namespace chainrig::cli {
namespace {

std::string Takes() {
  return CommandsReading(Reads::kDumpOrScene) + " take a project dump or a scene";
}

// Returns the fault instead of throwing it, so that each caller's own `throw` shows where control
// ends. Path and problem both pass through Printable, as either may carry text from outside the
// program.
ToolExit BadDump(const std::string& path, const std::string& problem) {
  return ToolExit(kExitBadScene, Printable(path) + ": " + Printable(problem));
}

}  // namespace

double Seconds(const std::string& option, const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be the number: "1.5s" stops at the "s", so ptr falls short of end, and
  // an empty text sets ec. from_chars also reads "inf" and "nan", which is why finiteness is
  // tested apart.
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
    throw UsageError(option + ": '" + text + "' is not a finite number of seconds");
  }
  // The host's own limit, the one the scene reader holds key times to: a time beyond it cannot be
  // handed to the host.
  if (!(std::fabs(value) <= sim::kMaxSeconds)) {
    throw UsageError(option + ": " + text + " s is outside the host's times, " +
                     SecondsText(-sim::kMaxSeconds) + " to " + SecondsText(sim::kMaxSeconds) +
                     " s");
  }
  return value;
}

void AddRigInputOptions(CLI::App& command, RigInputOptions& options) {
  command
      .add_option(
          "DUMP.json|SCENE.json", options.path,
          "a project dump, or a scene to build first (see " + std::string(kFormatsDoc) + ")")
      ->required()
      ->type_name("");
  // The callbacks hold `options` by reference and run during parsing, so the object must stay in
  // place until then.
  command
      .add_option_function<std::string>(
          "--time", [&options](const std::string& text) { options.time = Seconds("--time", text); },
          "the composition time to look at, in seconds (default 0), within the host's times, " +
              SecondsText(-sim::kMaxSeconds) + " to " + SecondsText(sim::kMaxSeconds) +
              " s; a time outside the composition is looked at as asked, with a note")
      ->type_name("T");
  command
      .add_option_function<std::string>(
          "--comp", [&options](const std::string& name) { options.comp = name; },
          "the composition to look at (default: the one holding the motion path layer)")
      ->type_name("NAME");
  // These pointers are to options the command owns, so the command must still exist when
  // LoadRigInput asks for their counts.
  options.sessionOnly = {AddClockOption(command, options.clock)};
  const std::vector<const CLI::Option*> session = AddSessionOptions(command, options.session);
  options.sessionOnly.insert(options.sessionOnly.end(), session.begin(), session.end());
}

RigInput LoadRigInput(const RigInputOptions& options, Progress* progress) {
  const std::string text = ReadFile(options.path);
  const std::optional<std::string> format = FormatOf(text);
  // Only a format that is named and is not the dump's is refused here. A text with no format found
  // goes on to ReadScene below.
  if (format && *format != kDumpDocument.name) {
    throw BadDump(options.path, "this is " + DocumentName(*format) + "; " + Takes());
  }
  if (format) {
    const Doing reading("reading the dump " + Printable(options.path));
    // A dump is read back, not run: an option that shapes a session would be silently ignored.
    for (const CLI::Option* option : options.sessionOnly) {
      // count() tells whether the option was given at all, so one given with its default value is
      // refused too.
      if (option->count() != 0) {
        throw UsageError(option->get_name() + " applies to a scene's session; " +
                         Printable(options.path) + " is a project dump, which runs none");
      }
    }
    try {
      return RigInput{std::nullopt, std::make_unique<sim::ProjectDump>(sim::ReadDumpText(text))};
    } catch (const sim::DumpError& e) {
      // The field the reader stopped at decides the wording; a field with no case of its own falls
      // through to the error's full text.
      if (e.field() == sim::DocumentField(sim::DocumentKind::kDump)) {
        // It says it is a dump but does not parse: most often one cut short.
        throw BadDump(options.path, "this is a project dump, cut short or damaged: " + e.problem());
      }
      if (e.field() == sim::kDumpVersionField) {
        throw BadDump(options.path, "this is a project dump of another version: " + e.problem());
      }
      throw BadDump(options.path, e.what());
    }
  }
  sim::Scene scene = ReadScene(options.path, Takes());
  // Has to come before the next statement, which moves the scene away.
  CheckClock(options.clock, scene);
  // Exactly one member of RigInput is filled: here `run`, with a null dump, and for a dump the
  // reverse. project() relies on this, testing only `run`.
  RigInput input{RunScene(options.session, options.path, std::move(scene), options.clock, progress),
                 nullptr};
  const sim::Session& session = *input.run->session;
  // Called ahead of the status test, so it also happens for a session that is refused just below.
  NoteUnreachedFault(session, options.session.faults);
  // The same status as `build` gives the scene: what a failed or declined session left is no rig
  // to evaluate or draw.
  if (const ExitStatus status = StatusOf(session, input.run->err); status != kExitBuilt) {
    throw ToolExit(status, "the scene's session built no rig: " +
                               SessionEndText(session, input.run->err, true) +
                               "\n(`chainrig build` writes the dump of what it left)");
  }
  return input;
}

namespace {

// A composition without a rig evaluates and draws, but shows no segment; the note says so and
// names the composition that holds one, which is most likely what was meant.
void NoteNoRig(const sim::Project& project, const sim::Item& comp) {
  if (engine::HoldsRig(project, comp)) {
    return;
  }
  std::cerr << "chainrig: note: the composition \"" << Printable(comp.name) << "\" holds no rig";
  // The first composition in project order that holds a rig is the one suggested. Either way out
  // of the loop ends the line begun above.
  for (const sim::Item* item : project.ProjectOrder()) {
    if (item->type == sim::ItemType::kComp && engine::HoldsRig(project, *item)) {
      std::cerr << "; \"" << Printable(item->name) << "\" holds one (--comp \""
                << Printable(item->name) << "\")\n";
      return;
    }
  }
  std::cerr << ", nor does any other of the project\n";
}

// Names must match exactly, and items of other types are passed over. Where two compositions share
// a name, the first in project order is taken.
const sim::Item& CompNamed(const sim::Project& project, const RigInputOptions& options) {
  if (options.comp) {
    for (const sim::Item* item : project.ProjectOrder()) {
      if (item->type == sim::ItemType::kComp && item->name == *options.comp) {
        return *item;
      }
    }
    throw UsageError("--comp: no composition named \"" + Printable(*options.comp) + "\"");
  }
  if (const sim::Item* comp = engine::MotionPathComp(project)) {
    return *comp;
  }
  throw UsageError("no layer carries the effect: name a composition with --comp");
}

}  // namespace

// A composition without a rig is still returned after the note. The result refers to an item of
// the project, so the RigInput that holds the project must outlive its use.
const sim::Item& ChosenComp(const sim::Project& project, const RigInputOptions& options) {
  const sim::Item& comp = CompNamed(project, options);
  NoteNoRig(project, comp);
  return comp;
}

}  // namespace chainrig::cli

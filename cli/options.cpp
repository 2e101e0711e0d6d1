/*
 * Registers the session and clock options on a CLI11 command and checks their values while the
 * command line is parsed. Numbers are taken as text and pass through one strict whole-number
 * reader, so that malformed and out-of-range values get messages of their own; host calls and
 * suites are checked against the host's own lists. A refused number or name leaves the parse as a
 * thrown UsageError, while the path check hands its complaint back to CLI11.
 */
#include "cli/options.h"

#include <CLI/App.hpp>
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <utility>

#include "cli/clock_seam.h"
#include "sim/host/fault_names.h"

namespace chainrig::cli {
namespace {

// Each name in lines of at most 96 characters, after an indent.
std::string NameList(const std::vector<std::string>& names) {
  std::string all;
  std::size_t width = 0;
  for (const std::string& name : names) {
    if (width > 0 && width + name.size() + 2 > 96) {
      all += ",\n";
      width = 0;
    } else if (width > 0) {
      all += ", ";
      width += 2;
    }
    if (width == 0) {
      all += "  ";
      width = 2;
    }
    all += name;
    width += name.size();
  }
  return all;
}

// A whole number from lo to hi; the messages say which way a number out of range lies.
template <class Number>
Number WholeNumber(const std::string& option, const std::string& text, Number lo, Number hi,
                   const std::string& belowLo, const std::string& aboveHi) {
  Number value{};
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign, and ptr stops at the first character it did
  // not use: "12x" yields 12 with ptr short of the end, which is refused below.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The digits are a number too big for the type and value was not set, so the sign alone tells
  // which bound was passed.
  if (ec == std::errc::result_out_of_range) {
    const bool negative = !text.empty() && text[0] == '-';
    throw UsageError(option + ": " + text + " is " + (negative ? belowLo : aboveHi));
  }
  if (ec != std::errc{} || ptr != end) {
    throw UsageError(option + ": '" + text + "' is not a whole number");
  }
  // Reached by numbers that fit the type but not the option, such as 0 for --fail-at, whose lowest
  // value is 1.
  if (value < lo) {
    throw UsageError(option + ": " + text + " is " + belowLo);
  }
  if (value > hi) {
    throw UsageError(option + ": " + text + " is " + aboveHi);
  }
  return value;
}

std::string TooLarge(long long most) {
  return "too large (at most " + std::to_string(most) + ")";
}

void FailCall(sim::FaultPlan& faults, const std::string& name) {
  if (!sim::IsHostCall(name)) {
    throw UsageError("--fail-call: the host has no function " + name + "; its functions are:\n" +
                     NameList(sim::HostCallNames()));
  }
  faults.failCalls.push_back(name);
}

// Compares the whole text with NAME:VERSION as built here, so the version must be written just as
// std::to_string writes it: "1" matches where "01" does not.
void WithholdSuite(sim::FaultPlan& faults, const std::string& text) {
  std::vector<std::string> offered;
  for (const auto& [name, version] : sim::OfferedSuites()) {
    offered.push_back(name + ":" + std::to_string(version));
  }
  if (std::find(offered.begin(), offered.end(), text) == offered.end()) {
    throw UsageError("--withhold-suite: the host offers no suite " + text +
                     "; it offers (NAME:VERSION):\n" + NameList(offered));
  }
  // The match above guarantees a colon with the version after it; the last colon is the one to
  // split at, even if the name holds another.
  const std::size_t colon = text.rfind(':');
  faults.withheldSuites.emplace_back(text.substr(0, colon), std::stoi(text.substr(colon + 1)));
}

}  // namespace

std::vector<const CLI::Option*> AddSessionOptions(CLI::App& command, SessionOptions& options) {
  options.effectPath = CHAINRIG_DEFAULT_EFFECT;
  // The callbacks below capture this reference and run at parse time, after this function has
  // returned, so the caller's options must live until the parse is done.
  sim::FaultPlan& faults = options.faults;
  const std::size_t before = command.get_options().size();  // those added below are returned
  command
      .add_option("--effect", options.effectPath,
                  "the effect library to load (default: the one built with the tool)")
      ->type_name("PATH");
  command
      .add_option_function<std::string>(
          "--fail-at",
          [&faults](const std::string& text) {
            faults.failAt =
                WholeNumber<long>("--fail-at", text, 1, std::numeric_limits<long>::max(),
                                  "below 1: host calls are counted from 1",
                                  TooLarge(std::numeric_limits<long>::max()));
          },
          "make the K-th host call of the session fail")
      ->type_name("K");
  command
      .add_option_function<std::string>(
          "--fail-code",
          [&faults](const std::string& text) {
            // The bounds are the whole range of A_Err, so both messages come from the reader's
            // branch for numbers that do not fit the type.
            faults.failCode = WholeNumber<A_Err>(
                "--fail-code", text, std::numeric_limits<A_Err>::min(),
                std::numeric_limits<A_Err>::max(),
                "too small (at least " + std::to_string(std::numeric_limits<A_Err>::min()) + ")",
                TooLarge(std::numeric_limits<A_Err>::max()));
            if (faults.failCode == PF_Err_NONE) {
              throw UsageError("--fail-code: 0 is no error; give the error code to return");
            }
          },
          "the error code of injected failures (default " +
              std::to_string(sim::FaultPlan{}.failCode) + ")")
      ->type_name("C");
  // One value after each of these, so that a following argument is never taken for a second.
  command.add_option("--fail-call", "make every call of that host function fail (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->each([&faults](const std::string& name) { FailCall(faults, name); });
  command.add_option("--withhold-suite", "do not offer that suite (repeatable)")
      ->type_name("NAME:VERSION")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->each([&faults](const std::string& text) { WithholdSuite(faults, text); });
  // The const overload yields pointers to const options in the order they were added; options the
  // command already had, such as CLI11's help flag, are skipped by the count taken above.
  const std::vector<const CLI::Option*> all = std::as_const(command).get_options();
  return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
}

// Follows CLI11's convention for checks: the returned text is the complaint, and an empty one
// accepts the value.
std::function<std::string(const std::string&)> NamesAPath() {
  return [](const std::string& path) {
    return path.empty() ? std::string("an empty path names no file or directory") : std::string();
  };
}

// Without the option the callback does not run and clock keeps what the caller put in it, so an
// unset optional still means that no time was fixed.
const CLI::Option* AddClockOption(CLI::App& command, std::optional<long long>& clock) {
  return command
      .add_option_function<std::string>(
          "--clock",
          [&clock](const std::string& text) {
            clock = WholeNumber<long long>(
                "--clock", text, 0, kLatestClock, "before 1970: the clock starts at 0",
                "past the end of the year 3000 (at most " + std::to_string(kLatestClock) +
                    "), the last second the effect's time stamp shows");
          },
          "fix the effect's calendar clock, seconds since 1970 (0 to " +
              std::to_string(kLatestClock) + ")")
      ->type_name("SECONDS");
}

}  // namespace chainrig::cli

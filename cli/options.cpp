#include "cli/options.h"

#include <charconv>
#include <cmath>

namespace chainrig::cli {

const char* const kHelpText =
    "usage: chainrig COMMAND [OPTIONS]\n"
    "\n"
    "Runs the Chainrig effect inside the substitute host.\n"
    "\n"
    "commands:\n"
    "  about                       print the effect's About text\n"
    "  params                      print the controls as the host registered them\n"
    "  banner OUT.png              draw the Effect Controls panel with the banner into a PNG\n"
    "  build SCENE.json -o OUTDIR  run a whole session on a scene and write OUTDIR/project.json\n"
    "  eval SCENE.json [--time T] [--comp NAME] [--json]\n"
    "                              build, then evaluate every expression at composition time T\n"
    "                              (default 0) and print each segment's corners and how much of\n"
    "                              it shows; --json prints the evaluation document\n"
    "  preview SCENE.json -o FILE.png [--time T | --frames A:B:N] [--size WxH] [--comp NAME]\n"
    "                              build, then draw the composition at time T as the default\n"
    "                              3-D camera sees it; --frames draws a contact sheet of N times\n"
    "                              from A to B, each labelled; --size is the picture's size in\n"
    "                              pixels (default: the composition's, at most 960 wide, or 480\n"
    "                              per sheet cell); not available in the Windows tool\n"
    "  help                        print this text\n"
    "\n"
    "options:\n"
    "  --effect PATH               the effect library to load (default: the one built with\n"
    "                              this tool)\n"
    "  --clock SECONDS             fix the calendar clock the effect reads; each later press\n"
    "                              sees it one second further on (for reproducible runs)\n"
    "  --fail-at K                 make the K-th host call of the session fail\n"
    "  --fail-code C               the error code of injected failures (default 512)\n"
    "  --fail-call NAME            make every call of that host function fail\n"
    "  --withhold-suite NAME:VER   do not offer that suite\n"
    "\n"
    "exit status of build: 0 rig built, 1 path refused with a warning, 2 host error,\n"
    "3 bad scene (nothing written), 4 bad command line or file; eval and preview: 0 every\n"
    "expression evaluated, 5 one failed (the output is complete either way), 3 and 4 as for\n"
    "build.\n";

namespace {

template <class Number>
Number ParseNumber(const std::string& option, const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end) {
    throw UsageError(option + ": '" + text + "' is not a whole number");
  }
  return value;
}

std::pair<std::string, int32_t> ParseSuite(const std::string& text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    throw UsageError("--withhold-suite: expected NAME:VERSION, got '" + text + "'");
  }
  return {text.substr(0, colon), ParseNumber<int32_t>("--withhold-suite", text.substr(colon + 1))};
}

double ParseTime(const std::string& option, const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || ptr != end || !std::isfinite(value)) {
    throw UsageError(option + ": '" + text + "' is not a finite number of seconds");
  }
  return value;
}

// Each side from 1 to 8192 pixels: larger would not be a preview.
std::pair<int, int> ParseSize(const std::string& text) {
  const auto side = [](const std::string& part) -> std::optional<int> {
    int value = 0;
    const char* end = part.data() + part.size();
    const auto [ptr, ec] = std::from_chars(part.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < 1 || value > 8192) {
      return std::nullopt;
    }
    return value;
  };
  const std::size_t x = text.find('x');
  const auto width = side(text.substr(0, x));
  const auto height = x == std::string::npos ? std::nullopt : side(text.substr(x + 1));
  if (!width || !height) {
    throw UsageError("--size: expected WIDTHxHEIGHT, each 1 to 8192 pixels, got '" + text + "'");
  }
  return {*width, *height};
}

FrameSpan ParseFrames(const std::string& text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) {
    throw UsageError("--frames: expected FROM:TO:COUNT, got '" + text + "'");
  }
  FrameSpan span{ParseTime("--frames", text.substr(0, first)),
                 ParseTime("--frames", text.substr(first + 1, second - first - 1)),
                 ParseNumber<int>("--frames", text.substr(second + 1))};
  if (span.from > span.to) {
    throw UsageError("--frames: the first time " + text.substr(0, first) + " is after the last");
  }
  if (span.count < 1 || span.count > 100) {
    throw UsageError("--frames: a sheet holds 1 to 100 frames, not " + text.substr(second + 1));
  }
  return span;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  options.effectPath = CHAINRIG_DEFAULT_EFFECT;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) {
        throw UsageError(arg + " needs a value");
      }
      return args[++i];
    };
    if (arg == "-o" || arg == "--out") {
      options.outDir = value();
    } else if (arg == "--effect") {
      options.effectPath = value();
    } else if (arg == "--clock") {
      options.clock = ParseNumber<long long>(arg, value());
      if (*options.clock < 0) {
        throw UsageError("--clock: the clock starts at 0");
      }
    } else if (arg == "--fail-at") {
      options.faults.failAt = ParseNumber<long>(arg, value());
      if (options.faults.failAt < 1) {
        throw UsageError("--fail-at: calls are counted from 1");
      }
    } else if (arg == "--fail-code") {
      options.faults.failCode = ParseNumber<A_Err>(arg, value());
    } else if (arg == "--fail-call") {
      options.faults.failCalls.push_back(value());
    } else if (arg == "--withhold-suite") {
      options.faults.withheldSuites.push_back(ParseSuite(value()));
    } else if (arg == "--time") {
      options.time = ParseTime(arg, value());
      options.timeGiven = true;
    } else if (arg == "--size") {
      options.size = ParseSize(value());
    } else if (arg == "--frames") {
      options.frames = ParseFrames(value());
    } else if (arg == "--comp") {
      options.comp = value();
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "-h" || arg == "--help") {
      positional.insert(positional.begin(), "help");
    } else if (!arg.empty() && arg[0] == '-') {
      throw UsageError("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.empty()) {
    throw UsageError("no command given");
  }
  options.command = positional[0];
  if (options.command == "build") {
    if (positional.size() != 2) {
      throw UsageError("build takes one scene file");
    }
    if (options.outDir.empty()) {
      throw UsageError("build needs -o OUTDIR");
    }
    options.scenePath = positional[1];
  } else if (options.command == "eval") {
    if (positional.size() != 2) {
      throw UsageError("eval takes one scene file");
    }
    options.scenePath = positional[1];
  } else if (options.command == "preview") {
    if (positional.size() != 2) {
      throw UsageError("preview takes one scene file");
    }
    if (options.outDir.empty()) {
      throw UsageError("preview needs -o FILE.png");
    }
    if (options.frames && options.timeGiven) {
      throw UsageError("preview takes --time or --frames, not both");
    }
    options.scenePath = positional[1];
    options.outPath = std::move(options.outDir);
    options.outDir.clear();
  } else if (options.command == "banner") {
    if (positional.size() != 2) {
      throw UsageError("banner takes one output file");
    }
    options.outPath = positional[1];
  } else if (options.command == "about" || options.command == "params" ||
             options.command == "help") {
    if (positional.size() != 1) {
      throw UsageError(options.command + " takes no arguments");
    }
  } else {
    throw UsageError("unknown command " + options.command);
  }
  return options;
}

}  // namespace chainrig::cli

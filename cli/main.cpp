#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"

int main(int argc, char** argv) {
  using namespace chainrig::cli;
  try {
    const Options options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.command == "help") {
      std::cout << kHelpText;
      return 0;
    }
    if (options.command == "about") {
      return RunAbout(options);
    }
    if (options.command == "params") {
      return RunParams(options);
    }
    if (options.command == "banner") {
      return RunBanner(options);
    }
    if (options.command == "eval") {
      return RunEval(options);
    }
    if (options.command == "preview") {
      return RunPreview(options);
    }
    return RunBuild(options);
  } catch (const UsageError& e) {
    std::cerr << "chainrig: " << e.what() << "\n\n" << kHelpText;
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "chainrig: " << e.what() << "\n";
    return kExitUsage;
  }
}

#pragma once

#include "cli/options.h"

namespace chainrig::cli {

int RunAbout(const Options& options);
int RunParams(const Options& options);
int RunBuild(const Options& options);
int RunBanner(const Options& options);
int RunEval(const Options& options);
int RunPreview(const Options& options);

}  // namespace chainrig::cli

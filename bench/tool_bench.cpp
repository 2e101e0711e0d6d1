// The whole tool against the size of what it is given, beside the Create command alone, in one run:
// for each scene, the Create press timed inside the substitute host (as the Create benchmark
// times it) and then `chainrig build` of the same scene as a user runs it, with its wall time, its
// peak memory as the system counted it for the process, and the size of the dump it wrote.
//
//   chainrig_tool_bench [--tool PATH] [--segments 100,300,3000,30000] [--folders 10000,20000]
//                       [--brief] [--work DIR] [--keep]
//
// Each measurement runs in a process of its own, so that none inherits another's memory: the
// Create press in a forked child, the tool started from a fork of this small driver. A short
// Create is pressed again, in a new session each time, until the presses took half a second (at
// most ten times), and the fastest counts. Create is timed twice: with the host's call log, as
// chainrig_create_bench times it, and without, as the tool runs it. --brief runs each kind of scene
// once at a small size, to show that the benchmark still works.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_scenes.h"
#include "helix_session.h"

namespace {

namespace fs = std::filesystem;

struct CreateFigures {
  bool ok = false;
  double seconds = 0.0;
  long hostCalls = 0;
  long peakKiB = 0;  // the whole in-process session: the model and the call log, no dump
  std::string problem;
};

struct ToolFigures {
  bool ran = false;
  int status = -1;
  double seconds = 0.0;
  long peakKiB = 0;
  std::uintmax_t dumpBytes = 0;
};

// The Create press of the scene, timed in a child process that reports through a pipe.
CreateFigures MeasureCreate(const std::string& sceneText, bool keepCallLog) {
  int fds[2];
  if (pipe(fds) != 0) {
    return {false, 0, 0, 0, "pipe failed"};
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::ostringstream report;
    try {
      const chainrig::bench::RigBuild rig = chainrig::bench::BuildRig(sceneText, keepCallLog);
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      const bool ok = rig.problem.empty();
      report << (ok ? 1 : 0) << ' ' << rig.seconds << ' ' << rig.hostCalls << ' ' << usage.ru_maxrss
             << ' ' << rig.problem;
    } catch (const std::exception& e) {
      report << "0 0 0 0 " << e.what();
    }
    const std::string text = report.str();
    const ssize_t written = write(fds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  CreateFigures figures;
  std::istringstream in(text);
  int ok = 0;
  in >> ok >> figures.seconds >> figures.hostCalls >> figures.peakKiB;
  std::getline(in >> std::ws, figures.problem);
  figures.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!figures.ok && figures.problem.empty()) {
    figures.problem = "the measuring process failed";
  }
  return figures;
}

// `TOOL build SCENE -o OUT --clock 1700000000`, its output to files beside the dump.
ToolFigures MeasureTool(const std::string& tool, const fs::path& scene, const fs::path& out) {
  fs::create_directories(out);
  const std::string outText = out.string();
  const std::string sceneText = scene.string();
  const std::string stdoutPath = (out / "stdout.txt").string();
  const std::string stderrPath = (out / "stderr.txt").string();
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (!std::freopen(stdoutPath.c_str(), "w", stdout) ||
        !std::freopen(stderrPath.c_str(), "w", stderr)) {
      _exit(127);
    }
    execl(tool.c_str(), tool.c_str(), "build", sceneText.c_str(), "-o", outText.c_str(), "--clock",
          "1700000000", static_cast<char*>(nullptr));
    _exit(127);
  }
  ToolFigures figures;
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) {
    return figures;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  figures.ran = WIFEXITED(status);
  figures.status = figures.ran ? WEXITSTATUS(status) : -1;
  figures.seconds = elapsed.count();
  figures.peakKiB = usage.ru_maxrss;
  std::error_code ec;
  figures.dumpBytes = fs::file_size(out / "project.json", ec);
  if (ec) {
    figures.dumpBytes = 0;
  }
  return figures;
}

std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    if (!part.empty()) {
      numbers.push_back(std::stoi(part));
    }
  }
  return numbers;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

struct Row {
  std::string name;
  int segments = 0;      // 0: not a rig whose cost per segment tells anything
  CreateFigures create;  // as chainrig_create_bench presses it: the host keeps its call log
  CreateFigures bare;    // as the tool presses it: no call log
  ToolFigures tool;
};

void PrintHeader() {
  std::printf("%-14s %9s %7s %9s %9s %9s %7s %8s %9s %8s %10s %8s %4s\n", "scene", "Create s",
              "us/seg", "calls/seg", "Create MB", "no log s", "us/seg", "tool s", "tool/Cr.",
              "/no log", "tool peak", "dump MB", "exit");
}

std::string Ratio(const ToolFigures& t, const CreateFigures& c) {
  return t.ran && c.ok && c.seconds > 0 ? Fixed(t.seconds / c.seconds, 2) : "-";
}

std::string PerSegment(const Row& row, const CreateFigures& c) {
  return row.segments > 0 && c.ok ? Fixed(c.seconds * 1e6 / row.segments, 1) : "-";
}

void PrintRow(const Row& row) {
  const CreateFigures& c = row.create;
  const CreateFigures& b = row.bare;
  const ToolFigures& t = row.tool;
  std::printf("%-14s %9s %7s %9s %9s %9s %7s %8s %9s %8s %10s %8s %4s\n", row.name.c_str(),
              c.ok ? Fixed(c.seconds, 3).c_str() : "failed", PerSegment(row, c).c_str(),
              row.segments > 0 && c.ok
                  ? Fixed(static_cast<double>(c.hostCalls) / row.segments, 2).c_str()
                  : "-",
              c.ok ? Fixed(c.peakKiB / 1024.0, 0).c_str() : "-",
              b.ok ? Fixed(b.seconds, 3).c_str() : "failed", PerSegment(row, b).c_str(),
              t.ran ? Fixed(t.seconds, 3).c_str() : "failed", Ratio(t, c).c_str(),
              Ratio(t, b).c_str(), t.ran ? (Fixed(t.peakKiB / 1024.0, 0) + " MB").c_str() : "-",
              t.ran ? Fixed(static_cast<double>(t.dumpBytes) / 1e6, 1).c_str() : "-",
              t.ran ? std::to_string(t.status).c_str() : "-");
  for (const CreateFigures* f : {&c, &b}) {
    if (!f->ok) {
      std::printf("  Create: %s\n", f->problem.c_str());
    }
  }
  std::fflush(stdout);
}

int Usage(const char* problem) {
  std::fprintf(stderr,
               "chainrig_tool_bench: %s\nusage: chainrig_tool_bench [--tool PATH] "
               "[--segments N,...] [--folders N,...] [--brief] [--work DIR] [--keep]\n",
               problem);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string tool = CHAINRIG_TOOL_PATH;
  std::vector<int> segments = {100, 300, 3000, 30000};
  std::vector<int> folders = {10000, 20000};
  std::optional<fs::path> work;
  bool madeWork = false;
  bool keep = false;
  bool brief = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--tool" && hasValue) {
      tool = argv[++i];
    } else if (arg == "--segments" && hasValue) {
      segments = Numbers(argv[++i]);
    } else if (arg == "--folders" && hasValue) {
      folders = Numbers(argv[++i]);
    } else if (arg == "--work" && hasValue) {
      work = argv[++i];
    } else if (arg == "--brief") {
      segments = {300};
      folders = {300};
      brief = true;
    } else if (arg == "--keep") {
      keep = true;
    } else {
      return Usage(("unknown argument " + arg).c_str());
    }
  }
  if (!work) {
    char pattern[] = "/tmp/chainrig-tool-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
      return Usage("cannot make a work directory");
    }
    work = pattern;
    madeWork = true;
  }
  fs::create_directories(*work);

  std::printf("tool: %s\n", tool.c_str());
  std::printf(
      "Create: the press timed in the substitute host, as chainrig_create_bench times it (the "
      "host's call log kept; Create MB: that session's peak memory), then with no call log, as "
      "the tool runs it.\ntool: `chainrig build` as a process of its own: wall time, against "
      "each Create, and peak resident memory (ru_maxrss).\n\n");
  PrintHeader();
  bool allRan = true;
  auto measure = [&](Row row, const std::string& sceneText) {
    const fs::path scene = *work / (row.name + ".json");
    std::ofstream(scene, std::ios::binary) << sceneText;
    // The fastest of a few presses, each in a new session, where one is short.
    const auto fastest = [&](bool keepCallLog) {
      CreateFigures best = MeasureCreate(sceneText, keepCallLog);
      double pressed = best.seconds;
      for (int again = 1; !brief && again < 10 && best.ok && pressed < 0.5; ++again) {
        const CreateFigures next = MeasureCreate(sceneText, keepCallLog);
        pressed += next.seconds;
        if (next.ok && next.seconds < best.seconds) {
          best = next;
        }
      }
      return best;
    };
    row.create = fastest(true);
    row.bare = fastest(false);
    const fs::path out = *work / ("out-" + row.name);
    row.tool = MeasureTool(tool, scene, out);
    allRan = allRan && row.create.ok && row.bare.ok && row.tool.ran && row.tool.status == 0;
    PrintRow(row);
    if (!keep) {
      std::error_code ec;
      fs::remove_all(out, ec);
      fs::remove(scene, ec);
    }
  };
  for (const int n : segments) {
    measure({"rig-" + std::to_string(n), n, {}, {}, {}}, chainrig::bench::LargestRigScene(n));
  }
  for (const int n : folders) {
    for (const bool nested : {false, true}) {
      measure({std::string(nested ? "nested-" : "flat-") + std::to_string(n), 0, {}, {}, {}},
              chainrig::bench::FolderScene(n, nested));
    }
  }
  if (!keep && madeWork) {
    std::error_code ec;
    fs::remove(*work, ec);
  } else if (keep) {
    std::printf("\nscenes and dumps kept in %s\n", work->c_str());
  }
  return allRan ? 0 : 1;
}

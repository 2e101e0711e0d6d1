// Writes one of the benchmark's scenes to standard output:
//   chainrig_bench_scene rig SEGMENTS      the largest rig the limits allow, at that length
//   chainrig_bench_scene flat FOLDERS      a project of that many folders in the root folder
//   chainrig_bench_scene nested FOLDERS    ... each folder inside the one before
#include <cstdio>
#include <iostream>
#include <string>

#include "bench_scenes.h"

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  int count = 0;
  try {
    count = argc == 3 ? std::stoi(argv[2]) : 0;
  } catch (const std::exception&) {
    count = 0;
  }
  if (count < 1 || (kind != "rig" && kind != "flat" && kind != "nested")) {
    std::fprintf(stderr,
                 "usage: chainrig_bench_scene rig SEGMENTS | flat FOLDERS | nested FOLDERS\n");
    return 2;
  }
  std::cout << (kind == "rig" ? chainrig::bench::LargestRigScene(count)
                              : chainrig::bench::FolderScene(count, kind == "nested"))
            << "\n";
  return 0;
}

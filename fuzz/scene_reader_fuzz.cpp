// Any text as a scene and as a dump: the readers accept it or refuse it with the error of their
// document naming the field; nothing else may escape them. A scene accepted becomes a project the
// dump can write, and that dump reads back as the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/io/dump.h"
#include "sim/io/dump_reader.h"
#include "sim/io/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const chainrig::sim::Scene scene = chainrig::sim::LoadScene(text);
    const std::string dump = chainrig::sim::DumpText(chainrig::sim::DumpProject(scene.project, {}));
    const chainrig::sim::ProjectDump read = chainrig::sim::ReadDumpText(dump);
    if (chainrig::sim::DumpText(chainrig::sim::DumpProject(read.project, read.header)) != dump) {
      std::abort();
    }
  } catch (const chainrig::sim::SceneError&) {
    // A refused scene names its field; that is the reader working.
  }
  try {
    chainrig::sim::ReadDumpText(text);
  } catch (const chainrig::sim::DumpError&) {
    // Likewise for a dump.
  }
  return 0;
}

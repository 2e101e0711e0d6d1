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
    const sim::Scene scene = sim::LoadScene(text);
    const std::string dump = sim::DumpText(sim::DumpProject(scene.project, {}));
    const sim::ProjectDump read = sim::ReadDumpText(dump);
    if (sim::DumpText(sim::DumpProject(read.project, read.header)) != dump) {
      std::abort();
    }
  } catch (const sim::SceneError&) {
    // A refused scene names its field; that is the reader working.
  }
  try {
    sim::ReadDumpText(text);
  } catch (const sim::DumpError&) {
    // Likewise for a dump.
  }
  return 0;
}

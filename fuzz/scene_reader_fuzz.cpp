// Any text as a scene: the reader accepts it or refuses it with a SceneError naming the field;
// nothing else may escape it, and what it accepts becomes a project the dump can write.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/dump.h"
#include "sim/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const sim::Scene scene = sim::LoadScene(text);
    sim::DumpText(sim::DumpProject(scene.project, {}));
  } catch (const sim::SceneError&) {
    // A refused scene names its field; that is the reader working.
  }
  return 0;
}

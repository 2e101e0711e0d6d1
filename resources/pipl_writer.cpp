// Build step: writes the property list bytes to the file named on the command line, for the
// Windows resource script to embed.
#include <cstdio>
#include <fstream>
#include <vector>

#include "resources/pipl.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pipl_writer OUTPUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = chainrig::SerializePipl();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "pipl_writer: cannot write %s\n", argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}

// Prints the engine's object model as JSON, for the rewrite's test in node to load rewrite.js
// with the model the engine hands it.
#include <cstdio>

#include "engine/object_model.h"

int main() {
  std::puts(chainrig::engine::ObjectModelJson(chainrig::engine::EngineObjectModel()).c_str());
  return 0;
}

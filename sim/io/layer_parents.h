// Layer parents as scenes and dumps give them: by index within one composition.
#pragma once

#include <cstddef>
#include <vector>

#include "sim/io/json_reader.h"
#include "sim/model/parent_chains.h"
#include "sim/model/project.h"

namespace chainrig::sim {

// Refuses a cycle of parents among the layers of one composition, naming the parent field of the
// lowest layer of the cycle: the host could place none of them. parents by index (kNoParent for
// none); made for the names in the message.
void RefuseParentCycle(const JsonField& layers, const std::vector<std::size_t>& parents,
                       const std::vector<Layer*>& made);

}  // namespace chainrig::sim

// The project folders a rig is filed in: one effect folder for every rig of the project, one
// elements folder per Create command inside it, and a solids folder inside that.
#pragma once

#include <string_view>

#include "host/error_chain.h"
#include "host/suites.h"

namespace chainrig {

struct RigFolders {
  AEGP_ItemH effectFolder = nullptr;
  AEGP_ItemH elementsFolder = nullptr;
  AEGP_ItemH solidsFolder = nullptr;
};

// The first folder, in the project's own order from the root folder, named exactly like the
// effect; null when there is none. A failed host call ends the search with none found: it keeps
// its error to itself.
AEGP_ItemH FindEffectFolder(const AEGP_ProjSuite& projects, const AEGP_ItemSuite& items);

// Finds or creates the effect folder, then creates the elements folder named with `timeStamp`
// and its solids folder. Host calls run only while `chain` holds no error.
RigFolders MakeRigFolders(ErrorChain& chain, const AEGP_ProjSuite& projects,
                          const AEGP_ItemSuite& items, std::string_view timeStamp);

}  // namespace chainrig

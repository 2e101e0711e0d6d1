/*
 * Files a rig in three nested project folders, reusing the outermost when the project already has
 * it. MakeRigFolders works from the outside in, since each new folder needs the handle of the one
 * before as its parent. A failure on the way leaves the remaining handles null and the error in
 * the caller's chain.
 */
#include "rig/builder/rig_folders.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "chainrig/effect_identity.h"
#include "host/host_text.h"
#include "host/rig_errors.h"
#include "rig/builder/rig_names.h"
#include "rig/expression/expression_format.h"

namespace chainrig {

AEGP_ItemH FindEffectFolder(const AEGP_ProjSuite& projects, const AEGP_ItemSuite& items) {
  ErrorChain search;
  AEGP_ProjectH project = nullptr;
  AEGP_ItemH item = nullptr;
  search.Call(projects.AEGP_GetProjectByIndex, A_long{0}, &project);
  search.Call(projects.AEGP_GetProjectRootFolder, project, &item);
  while (search.Ok() && item != nullptr) {
    AEGP_ItemType type = AEGP_ItemType_NONE;
    std::array<A_char, AEGP_MAX_ITEM_NAME_SIZE> name{};
    search.Call(items.AEGP_GetItemType, item, &type);
    search.Call(items.AEGP_GetItemName, item, name.data());
    // Type and name count only if both calls succeeded, and an item of another type may bear the
    // same name.
    if (search.Ok() && type == AEGP_ItemType_FOLDER && HostText(name) == kEffectName) {
      return item;
    }
    // Stays null if the next call fails, which ends the walk.
    AEGP_ItemH next = nullptr;
    search.Call(projects.AEGP_GetNextProjItem, project, item, &next);
    item = next;
  }
  return nullptr;
}

RigFolders MakeRigFolders(ErrorChain& chain, const AEGP_ProjSuite& projects,
                          const AEGP_ItemSuite& items, std::string_view timeStamp) {
  RigFolders folders;
  // The search has its own chain and would call the host even after an earlier failure, hence this
  // check.
  if (chain.Ok()) {
    folders.effectFolder = FindEffectFolder(projects, items);
  }
  if (folders.effectFolder == nullptr) {
    const std::string effectName(kEffectName);
    chain.Call(items.AEGP_CreateNewFolder, effectName.c_str(), AEGP_ItemH{nullptr},
               &folders.effectFolder);
  }
  const std::optional<std::string> elementsName = ElementsFolderName(timeStamp);
  // A name that does not fit stops the solids folder as well, after the effect folder has been
  // found or created.
  if (chain.Require(elementsName.has_value(), kErrTextTooLong)) {
    chain.Call(items.AEGP_CreateNewFolder, elementsName->c_str(), folders.effectFolder,
               &folders.elementsFolder);
  }
  chain.Call(items.AEGP_CreateNewFolder, kSolidsFolderName, folders.elementsFolder,
             &folders.solidsFolder);
  return folders;
}

}  // namespace chainrig

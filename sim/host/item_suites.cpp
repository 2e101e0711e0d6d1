// The Proj, Item, Comp and Footage suites: the project's items, walked and made.
#include <cmath>
#include <utility>

#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// The session has a single project, so its handle is a fixed id. GetProjectByIndex gives it out
// for index 0 alone.
AEGP_ProjectH ProjectHandle() {
  return EncodeHandle<AEGP_ProjectH>(1);
}

// Looks up an item that must have a size. A bad handle is refused by ItemOf as a misuse, while a
// folder fails through Fail, which sets the error without recording one.
Item& NotFolder(HostState& host, AEGP_ItemH itemH) {
  Item& item = host.ItemOf(itemH);
  if (item.type == ItemType::kFolder) {
    HostState::Fail(kErrBadArgument);  // folders have no size, duration or aspect
  }
  return item;
}

// Looks up the item behind a footage call. The source of a null counts as a solid here, as it does
// in GetItemType; comps and folders fail, again without a misuse.
Item& SolidItem(HostState& host, AEGP_ItemH itemH, A_Boolean proxy) {
  Item& item = host.ItemOf(itemH);
  if (item.type != ItemType::kSolid && item.type != ItemType::kNullSource) {
    HostState::Fail(kErrBadArgument);
  }
  if (proxy) {
    HostState::Fail(kErrBadArgument);  // no item has a proxy
  }
  return item;
}

A_Err GetProjectByIndex(A_long index, AEGP_ProjectH* projPH) {
  return HostCall(AEGP_ProjSuite::kName, "AEGP_GetProjectByIndex", [&](HostState& host) {
    // The result pointer is checked before the index, so a call wrong in both is recorded as a
    // misuse. The same order holds throughout these functions, and a failed call leaves the result
    // unwritten.
    AEGP_ProjectH& out = host.Out(projPH);
    if (index != 0) {
      HostState::Fail(kErrBadIndex);
    }
    out = ProjectHandle();
  });
}

A_Err GetProjectRootFolder(AEGP_ProjectH projH, AEGP_ItemH* rootPH) {
  return HostCall(AEGP_ProjSuite::kName, "AEGP_GetProjectRootFolder", [&](HostState& host) {
    AEGP_ItemH& out = host.Out(rootPH);
    host.CheckProject(projH);
    out = host.ItemHandle(host.HostProject().Root());
  });
}

// Both the Proj and the Item suite offer the walk; each logs its own suite.
A_Err NextProjItem(const char* suite, AEGP_ProjectH projH, AEGP_ItemH itemH, AEGP_ItemH* nextPH) {
  return HostCall({suite}, "AEGP_GetNextProjItem", [&](HostState& host) {
    AEGP_ItemH& out = host.Out(nextPH);
    host.CheckProject(projH);
    const Item& item = host.ItemOf(itemH);
    // One step of the walk, which an effect starts from the root folder and repeats with each item
    // it gets. After the last item the result is a null handle with no error, and that ends the
    // loop.
    const Item* next = std::as_const(host.HostProject()).NextInOrder(item);
    out = next == nullptr ? nullptr : host.ItemHandle(*next);
  });
}

A_Err GetNextProjItem(AEGP_ProjectH projH, AEGP_ItemH itemH, AEGP_ItemH* nextPH) {
  return NextProjItem(AEGP_ProjSuite::kName, projH, itemH, nextPH);
}

A_Err GetNextItemOfItems(AEGP_ProjectH projH, AEGP_ItemH itemH, AEGP_ItemH* nextPH) {
  return NextProjItem(AEGP_ItemSuite::kName, projH, itemH, nextPH);
}

A_Err GetItemType(AEGP_ItemH itemH, AEGP_ItemType* typeP) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_GetItemType", [&](HostState& host) {
    AEGP_ItemType& out = host.Out(typeP);
    // There is no default: an ItemType added without a case here would leave the result unwritten
    // while the call reports success.
    switch (host.ItemOf(itemH).type) {
      case ItemType::kFolder:
        out = AEGP_ItemType_FOLDER;
        break;
      case ItemType::kComp:
        out = AEGP_ItemType_COMP;
        break;
      case ItemType::kSolid:
      // The effect cannot tell a null's source from a solid by its type.
      case ItemType::kNullSource:
        out = AEGP_ItemType_SOLID;
        break;
    }
  });
}

A_Err GetItemName(AEGP_ItemH itemH, A_char* nameZ) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_GetItemName", [&](HostState& host) {
    // Out serves only to refuse a null buffer; its address is the start of the buffer again. The
    // effect must provide AEGP_MAX_ITEM_NAME_SIZE characters, and CopyName cuts longer names to
    // fit.
    A_char& out = host.Out(nameZ);
    HostState::CopyName(host.ItemOf(itemH).name, &out, AEGP_MAX_ITEM_NAME_SIZE);
  });
}

A_Err GetItemDuration(AEGP_ItemH itemH, A_Time* durationPT) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_GetItemDuration", [&](HostState& host) {
    A_Time& out = host.Out(durationPT);
    const Item& item = NotFolder(host, itemH);
    // Solids have no duration of their own and report zero, written as 0/1 so that the time still
    // has a usable scale to divide by.
    out = item.type == ItemType::kComp ? ToTime(item.duration) : A_Time{0, 1};
  });
}

A_Err GetItemPixelAspectRatio(AEGP_ItemH itemH, A_Ratio* ratioP) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_GetItemPixelAspectRatio", [&](HostState& host) {
    A_Ratio& out = host.Out(ratioP);
    out = NotFolder(host, itemH).pixelAspect;
  });
}

A_Err GetItemDimensions(AEGP_ItemH itemH, A_long* widthPL, A_long* heightPL) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_GetItemDimensions", [&](HostState& host) {
    // Both pointers are checked before either is written, so a null height does not leave a width
    // behind.
    A_long& w = host.Out(widthPL);
    A_long& h = host.Out(heightPL);
    const Item& item = NotFolder(host, itemH);
    w = item.width;
    h = item.height;
  });
}

A_Err SetItemParentFolder(AEGP_ItemH itemH, AEGP_ItemH folderH) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_SetItemParentFolder", [&](HostState& host) {
    Item& item = host.ItemOf(itemH);
    Item& folder = host.ItemOf(folderH);
    // ItemOf accepts an item of any type for the folder; whether the move is allowed is for the
    // project model to check.
    host.HostProject().MoveItem(item, folder);
  });
}

// A null parent is allowed and becomes id 0. It has to be caught here because ItemOf would refuse
// it as a misuse.
A_long ParentId(HostState& host, AEGP_ItemH parent0) {
  return parent0 == nullptr ? 0 : host.ItemOf(parent0).id;
}

A_Err CreateNewFolder(const A_char* nameZ, AEGP_ItemH parent0, AEGP_ItemH* newPH) {
  return HostCall(AEGP_ItemSuite::kName, "AEGP_CreateNewFolder", [&](HostState& host) {
    AEGP_ItemH& out = host.Out(newPH);
    const char* name = host.Text(nameZ);
    // ParentId runs as an argument, before NewFolder, so a bad parent handle throws while the
    // project is still unchanged.
    out = host.ItemHandle(host.HostProject().NewFolder(name, ParentId(host, parent0)));
  });
}

// A comp is itself an Item, so this only turns one kind of handle for it into the other.
A_Err GetItemFromComp(AEGP_CompH compH, AEGP_ItemH* itemPH) {
  return HostCall(AEGP_CompSuite::kName, "AEGP_GetItemFromComp", [&](HostState& host) {
    AEGP_ItemH& out = host.Out(itemPH);
    out = host.ItemHandle(host.CompOf(compH));
  });
}

A_Err GetCompFramerate(AEGP_CompH compH, double* fpsPF) {
  return HostCall(AEGP_CompSuite::kName, "AEGP_GetCompFramerate", [&](HostState& host) {
    double& out = host.Out(fpsPF);
    out = host.CompOf(compH).frameRate;
  });
}

// Makes a comp and returns its comp handle; GetItemFromComp gives the item handle that the Item
// suite needs.
A_Err CreateComp(AEGP_ItemH parent0, const A_char* nameZ, A_long width, A_long height,
                 const A_Ratio* pixelAspectP, const A_Time* durationPT, const A_Ratio* rateP,
                 AEGP_CompH* newPH) {
  return HostCall(AEGP_CompSuite::kName, "AEGP_CreateComp", [&](HostState& host) {
    AEGP_CompH& out = host.Out(newPH);
    const char* name = host.Text(nameZ);
    // Out is used on inputs too: the aspect, duration and rate are required, and a null is refused
    // instead of read.
    const A_Ratio& par = host.Out(pixelAspectP);
    const A_Time& duration = host.Out(durationPT);
    const A_Ratio& rate = host.Out(rateP);
    // Keeps out a zero or negative numerator and a division by zero. The model then takes the rate
    // both as a number and as the exact ratio: 30000/1001 is about 29.97 but cannot be held
    // exactly in a double.
    if (rate.num <= 0 || rate.den == 0) {
      HostState::Fail(kErrBadArgument);
    }
    Item& comp = host.HostProject().NewComp(name, ParentId(host, parent0), width, height, par,
                                            Seconds(duration), RatioValue(rate), rate);
    out = host.CompHandle(comp);
  });
}

// A missing duration becomes 0.0, which passes the callers' check for negative values and goes on
// to NewLayer.
double OptionalDuration(const A_Time* durationPT0) {
  return durationPT0 == nullptr ? 0.0 : Seconds(*durationPT0);
}

// Adds two things to the project: a source item marked kNullSource, and a layer in the comp that
// uses it. Both take the given name.
A_Err CreateNullInComp(const A_char* nameZ, AEGP_CompH compH, const A_Time* durationPT0,
                       AEGP_LayerH* newPH) {
  return HostCall(AEGP_CompSuite::kName, "AEGP_CreateNullInComp", [&](HostState& host) {
    AEGP_LayerH& out = host.Out(newPH);
    const char* name = host.Text(nameZ);
    Item& comp = host.CompOf(compH);
    const double duration = OptionalDuration(durationPT0);
    // Checked before NewSolid, since failing afterwards would leave a source item that no layer
    // uses.
    if (duration < 0.0) {
      HostState::Fail(kErrBadArgument);
    }
    // The source is a white square of 100 by 100 that takes the comp's pixel aspect. Its type is
    // what sets it apart from an ordinary solid.
    Item& source = host.HostProject().NewSolid(name, 0, 100, 100, AEGP_ColorVal{1.0, 1.0, 1.0, 1.0},
                                               comp.pixelAspect, ItemType::kNullSource);
    out = host.LayerHandle(host.HostProject().NewLayer(comp, source, name, duration));
  });
}

// Works as CreateNullInComp does, source first and then layer, but with the caller's size and
// colour.
A_Err CreateSolidInComp(const A_char* nameZ, A_long width, A_long height,
                        const AEGP_ColorVal* colorP, AEGP_CompH compH, const A_Time* durationPT0,
                        AEGP_LayerH* newPH) {
  return HostCall(AEGP_CompSuite::kName, "AEGP_CreateSolidInComp", [&](HostState& host) {
    AEGP_LayerH& out = host.Out(newPH);
    const char* name = host.Text(nameZ);
    const AEGP_ColorVal& color = host.Out(colorP);
    Item& comp = host.CompOf(compH);
    for (double c : {color.alpha, color.red, color.green, color.blue}) {
      // Written as a negated range test so that NaN fails too: both comparisons are false for it,
      // whereas c < 0.0 || c > 1.0 would let it through. The ends 0.0 and 1.0 are accepted.
      if (!(c >= 0.0 && c <= 1.0)) {
        HostState::Fail(kErrBadArgument);
      }
    }
    const double duration = OptionalDuration(durationPT0);
    if (duration < 0.0) {
      HostState::Fail(kErrBadArgument);
    }
    Item& source = host.HostProject().NewSolid(name, 0, width, height, color, comp.pixelAspect,
                                               ItemType::kSolid);
    out = host.LayerHandle(host.HostProject().NewLayer(comp, source, name, duration));
  });
}

// Resizes the source item itself, not a layer, and works on a null's source as well. The new size
// is what GetItemDimensions then reports, and a set proxyB fails.
A_Err SetSolidDimensions(AEGP_ItemH itemH, A_Boolean proxyB, A_long width, A_long height) {
  return HostCall(AEGP_FootageSuite::kName, "AEGP_SetSolidDimensions", [&](HostState& host) {
    Item& item = SolidItem(host, itemH, proxyB);
    host.HostProject().ResizeSolid(item, width, height);
  });
}

A_Err GetFootageInterpretation(AEGP_ItemH itemH, A_Boolean proxyB, AEGP_FootageInterp* interpP) {
  return HostCall(AEGP_FootageSuite::kName, "AEGP_GetFootageInterpretation", [&](HostState& host) {
    AEGP_FootageInterp& out = host.Out(interpP);
    const Item& item = SolidItem(host, itemH, proxyB);
    // Cleared first, so that nothing the effect left in the struct survives. Only the pixel aspect
    // comes from the item; the other members hold their defaults.
    out = AEGP_FootageInterp{};
    out.pixel_aspect_ratio = item.pixelAspect;
  });
}

// Takes the pixel aspect alone from the struct and ignores the other members.
// GetItemPixelAspectRatio reads the same field, so it reports the change at once.
A_Err SetFootageInterpretation(AEGP_ItemH itemH, A_Boolean proxyB,
                               const AEGP_FootageInterp* interpP) {
  return HostCall(AEGP_FootageSuite::kName, "AEGP_SetFootageInterpretation", [&](HostState& host) {
    const AEGP_FootageInterp& in = host.Out(interpP);
    Item& item = SolidItem(host, itemH, proxyB);
    // A zero or negative numerator, or a zero denominator, is turned away before the item changes,
    // so the old aspect stays.
    if (in.pixel_aspect_ratio.num <= 0 || in.pixel_aspect_ratio.den == 0) {
      HostState::Fail(kErrBadArgument);
    }
    item.pixelAspect = in.pixel_aspect_ratio;
  });
}

}  // namespace

// Each table is built once, on the first call, and is shared and constant from then on, so an
// effect may keep the pointer for as long as the program runs.
const AEGP_ProjSuite* ProjSuiteTable() {
  static const AEGP_ProjSuite suite = {
      .AEGP_GetProjectByIndex = GetProjectByIndex,
      .AEGP_GetProjectRootFolder = GetProjectRootFolder,
      .AEGP_GetNextProjItem = GetNextProjItem,
  };
  return &suite;
}
// The walk entry is GetNextItemOfItems, not the Proj suite's GetNextProjItem; swapping them would
// log the call under the wrong suite.
const AEGP_ItemSuite* ItemSuiteTable() {
  static const AEGP_ItemSuite suite = {
      .AEGP_GetNextProjItem = GetNextItemOfItems,
      .AEGP_GetItemType = GetItemType,
      .AEGP_GetItemName = GetItemName,
      .AEGP_GetItemDuration = GetItemDuration,
      .AEGP_GetItemPixelAspectRatio = GetItemPixelAspectRatio,
      .AEGP_GetItemDimensions = GetItemDimensions,
      .AEGP_SetItemParentFolder = SetItemParentFolder,
      .AEGP_CreateNewFolder = CreateNewFolder,
  };
  return &suite;
}
const AEGP_CompSuite* CompSuiteTable() {
  static const AEGP_CompSuite suite = {
      .AEGP_GetItemFromComp = GetItemFromComp,
      .AEGP_GetCompFramerate = GetCompFramerate,
      .AEGP_CreateComp = CreateComp,
      .AEGP_CreateNullInComp = CreateNullInComp,
      .AEGP_CreateSolidInComp = CreateSolidInComp,
  };
  return &suite;
}
const AEGP_FootageSuite* FootageSuiteTable() {
  static const AEGP_FootageSuite suite = {
      .AEGP_SetSolidDimensions = SetSolidDimensions,
      .AEGP_GetFootageInterpretation = GetFootageInterpretation,
      .AEGP_SetFootageInterpretation = SetFootageInterpretation,
  };
  return &suite;
}

}  // namespace chainrig::sim

// Every suite the Create command uses once its motion path is accepted, acquired together before
// the project changes, so that a host without one of them leaves the project as it was.
#pragma once

#include "host/suite_handler.h"
#include "host/suite_versions.h"
#include "host/suites.h"

namespace chainrig {

struct RigSuites {
  // In the order of first use. The mask suites are asked for only when the rig has a reveal,
  // the one step that uses them.
  RigSuites(SuiteHandler& handler, bool withReveal)
      : pfInterface(handler.Get<AEGP_PFInterfaceSuite>(kPFInterfaceSuiteVersion)),
        layers(handler.Get<AEGP_LayerSuite>(kLayerSuiteVersion)),
        streams(handler.Get<AEGP_StreamSuite>(kStreamSuiteVersion)),
        keyframes(handler.Get<AEGP_KeyframeSuite>(kKeyframeSuiteVersion)),
        utility(handler.Get<AEGP_UtilitySuite>(kUtilitySuiteVersion)),
        projects(handler.Get<AEGP_ProjSuite>(kProjSuiteVersion)),
        items(handler.Get<AEGP_ItemSuite>(kItemSuiteVersion)),
        comps(handler.Get<AEGP_CompSuite>(kCompSuiteVersion)),
        footage(handler.Get<AEGP_FootageSuite>(kFootageSuiteVersion)),
        masks(withReveal ? &handler.Get<AEGP_LayerMaskSuite>(kLayerMaskSuiteVersion) : nullptr),
        outlines(withReveal ? &handler.Get<AEGP_MaskOutlineSuite>(kMaskOutlineSuiteVersion)
                            : nullptr),
        dynamicStreams(handler.Get<AEGP_DynamicStreamSuite>(kDynamicStreamSuiteVersion)),
        effects(handler.Get<AEGP_EffectSuite>(kEffectSuiteVersion)) {}

  const AEGP_PFInterfaceSuite& pfInterface;
  const AEGP_LayerSuite& layers;
  const AEGP_StreamSuite& streams;
  const AEGP_KeyframeSuite& keyframes;
  const AEGP_UtilitySuite& utility;
  const AEGP_ProjSuite& projects;
  const AEGP_ItemSuite& items;
  const AEGP_CompSuite& comps;
  const AEGP_FootageSuite& footage;
  const AEGP_LayerMaskSuite* masks;       // null without a reveal
  const AEGP_MaskOutlineSuite* outlines;  // null without a reveal
  const AEGP_DynamicStreamSuite& dynamicStreams;
  const AEGP_EffectSuite& effects;
};

}  // namespace chainrig

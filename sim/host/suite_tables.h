// The static function tables the host serves, one per suite name, and the in_data callbacks.
#pragma once

#include "host/suites.h"

namespace chainrig::sim {

// The effect's way to the suites: Session places this pointer in the in-data as pica_basicP, and
// BasicSuite hands out the same table.
SPBasicSuite* BasicSuiteTable();

const PF_HandleSuite1* HandleSuiteTable();
const PF_ParamUtilsSuite3* ParamUtilsSuiteTable();
const PF_EffectCustomUISuite1* CustomUISuiteTable();
const DRAWBOT_DrawbotSuite1* DrawSuiteTable();
const DRAWBOT_SupplierSuite1* SupplierSuiteTable();
const DRAWBOT_SurfaceSuite1* SurfaceSuiteTable();
const DRAWBOT_PathSuite1* PathSuiteTable();

const AEGP_UtilitySuite* UtilitySuiteTable();
const AEGP_PFInterfaceSuite* PFInterfaceSuiteTable();
const AEGP_ProjSuite* ProjSuiteTable();
const AEGP_ItemSuite* ItemSuiteTable();
const AEGP_CompSuite* CompSuiteTable();
const AEGP_LayerSuite* LayerSuiteTable();
const AEGP_FootageSuite* FootageSuiteTable();
const AEGP_StreamSuite* StreamSuiteTable();
const AEGP_DynamicStreamSuite* DynamicStreamSuiteTable();
const AEGP_KeyframeSuite* KeyframeSuiteTable();
const AEGP_EffectSuite* EffectSuiteTable();
const AEGP_LayerMaskSuite* LayerMaskSuiteTable();
const AEGP_MaskOutlineSuite* MaskOutlineSuiteTable();

// The interact callbacks are returned by value because the in-data embeds them as a struct; the
// other three are pointers. Utility callbacks are set once per session, pre-render callbacks only
// where the caller left cb null, and smart-render callbacks for each SmartRender.
PF_InteractCallbacks InteractCallbacks();
PF_UtilCallbacks* UtilCallbacks();
PF_PreRenderCallbacks* PreRenderCallbacks();
PF_SmartRenderCallbacks* SmartRenderCallbacks();

}  // namespace chainrig::sim

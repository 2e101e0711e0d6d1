// The basic suite: every suite name and version the effect may ask for, each version served with
// the same table, counted per name and version.
#include <cstring>
#include <vector>

#include "sim/host/fault_names.h"
#include "sim/host/host_call.h"
#include "sim/host/suite_tables.h"

namespace chainrig::sim {
namespace {

// One row for each suite name; the table is held as const void* because each suite has a struct
// type of its own.
struct Offered {
  const char* name;
  std::vector<int32_t> versions;
  const void* table;
};

const std::vector<Offered>& OfferedTable() {
  // Built on the first call, so the table functions run then and not during static initialisation.
  // The version lists are exact, not ranges.
  static const std::vector<Offered> offered = {
      {AEGP_PFInterfaceSuite::kName, {1}, PFInterfaceSuiteTable()},
      {AEGP_UtilitySuite::kName, {7, 11}, UtilitySuiteTable()},
      {AEGP_LayerSuite::kName, {11, 13}, LayerSuiteTable()},
      {AEGP_CompSuite::kName, {9, 11, 15}, CompSuiteTable()},
      {AEGP_ItemSuite::kName, {10, 13}, ItemSuiteTable()},
      {AEGP_ProjSuite::kName, {9}, ProjSuiteTable()},
      {AEGP_FootageSuite::kName, {11}, FootageSuiteTable()},
      {AEGP_StreamSuite::kName, {7, 9}, StreamSuiteTable()},
      {AEGP_DynamicStreamSuite::kName, {2, 5}, DynamicStreamSuiteTable()},
      {AEGP_KeyframeSuite::kName, {3, 4}, KeyframeSuiteTable()},
      {AEGP_EffectSuite::kName, {2}, EffectSuiteTable()},
      {AEGP_LayerMaskSuite::kName, {5}, LayerMaskSuiteTable()},
      {AEGP_MaskOutlineSuite::kName, {3}, MaskOutlineSuiteTable()},
      {PF_ParamUtilsSuite3::kName, {3}, ParamUtilsSuiteTable()},
      {PF_HandleSuite1::kName, {2}, HandleSuiteTable()},
      {PF_EffectCustomUISuite1::kName, {1}, CustomUISuiteTable()},
      {DRAWBOT_DrawbotSuite1::kName, {1}, DrawSuiteTable()},
      {DRAWBOT_SupplierSuite1::kName, {1}, SupplierSuiteTable()},
      {DRAWBOT_SurfaceSuite1::kName, {1}, SurfaceSuiteTable()},
      {DRAWBOT_PathSuite1::kName, {1}, PathSuiteTable()},
  };
  return offered;
}

// Both name and version must match. Version 12 of AEGP_LayerSuite gives null although 11 and 13
// are listed, just as an unknown name does. The name must not be null, since strcmp reads it.
const void* Find(const char* name, int32_t version) {
  for (const Offered& o : OfferedTable()) {
    if (std::strcmp(o.name, name) == 0) {
      for (int32_t v : o.versions) {
        if (v == version) {
          return o.table;
        }
      }
    }
  }
  return nullptr;
}

SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  // Cleared before the host call, so a call that ends before the table is stored leaves the caller
  // with null and not a stale pointer.
  if (suite != nullptr) {
    *suite = nullptr;
  }
  return HostCall({name == nullptr ? kNoSuite : name, version}, "AcquireSuite",
                  [&](HostState& host) {
                    // Both pointers go through the host before they are used: Find reads name and
                    // the last line writes through suite.
                    host.Out(suite);
                    host.Text(name);
                    const void* table = Find(name, version);
                    host.AcquireSuite(name, version, table != nullptr);
                    *suite = table;
                  });
}

SPErr ReleaseSuite(const char* name, int32_t version) {
  // The name and version are not looked up in the offered table, so a release of a suite that is
  // not offered still reaches host.ReleaseSuite.
  return HostRelease({name == nullptr ? kNoSuite : name, version}, "ReleaseSuite",
                     [&](HostState& host) { host.ReleaseSuite(host.Text(name), version); });
}

}  // namespace

// Flattens the rows in table order, one pair for each version: the AEGP_CompSuite row gives three
// pairs, for 9, 11 and 15.
std::vector<std::pair<std::string, int32_t>> OfferedSuites() {
  std::vector<std::pair<std::string, int32_t>> suites;
  for (const Offered& o : OfferedTable()) {
    for (int32_t v : o.versions) {
      suites.emplace_back(o.name, v);
    }
  }
  return suites;
}

SPBasicSuite* BasicSuiteTable() {
  // Static because callers keep the returned pointer after this function ends; each call returns
  // the same object.
  static SPBasicSuite suite = {.AcquireSuite = AcquireSuite, .ReleaseSuite = ReleaseSuite};
  return &suite;
}

}  // namespace chainrig::sim

// The object model the engine hands runtime.js and the rewrite names each member, mapping, result
// tag and helper once: an edit to it that the scripts do not follow (a misspelt or a missing
// name, a member of another kind) stops the engine as it starts, naming what disagrees, rather
// than failing one text at run time.
#include "engine/object_model.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/js_engine.h"

namespace chainrig {
namespace {

using engine::ModelMember;
using engine::ObjectModel;
using ::testing::HasSubstr;

// Breaks a copy of the engine's object model in one place per case, starts an engine over the copy
// and checks the message the start fails with. The small helpers find or erase one named entry of
// the model, and complain when the entry they look for is not in the list, so that an edit cannot
// quietly turn into no edit. StartFailure then turns the start into a string, which the
// parameterised test compares with the case's expected text.
ModelMember& MemberOf(ObjectModel& model, const std::string& object, const std::string& name) {
  for (engine::ModelObject& o : model.objects) {
    for (ModelMember& m : o.members) {
      if (o.name == object && m.name == name) {
        // A reference into the model itself, so that assigning to its name, kind or bare flag
        // edits the copy the engine is started over.
        return m;
      }
    }
  }
  // A function that returns a reference cannot use ASSERT, so a missing member is thrown instead;
  // the edit runs outside StartFailure, whose catch therefore never sees it.
  throw std::out_of_range("no " + object + " member " + name);
}

// Removes the first match only. It returns void because ASSERT_NE needs that, and the assertion
// returns before erase is given end(), which would be undefined behaviour.
template <typename List, typename Is>
void Erase(List& list, Is is) {
  const auto at = std::find_if(list.begin(), list.end(), is);
  ASSERT_NE(at, list.end());
  list.erase(at);
}

// Erasing inside the loop is sound because only the matching object's member list shrinks, not the
// list of objects being walked.
void EraseMember(ObjectModel& model, const std::string& object, const std::string& name) {
  for (engine::ModelObject& o : model.objects) {
    if (o.name == object) {
      Erase(o.members, [&](const ModelMember& m) { return m.name == name; });
    }
  }
}

void EraseNamed(std::vector<std::pair<std::string, int>>& table, const std::string& name) {
  Erase(table, [&](const auto& entry) { return entry.first == name; });
}

// What starting an engine over the model says: empty when it starts. Each start has a thread of
// its own, which has no engine yet.
std::string StartFailure(const ObjectModel& model) {
  // Written by the thread and read only after join, so the two never touch it at once and the
  // captured references outlive the thread.
  std::string failure;
  std::thread([&] {
    try {
      // Only a std::runtime_error becomes a message; an exception of another type would leave the
      // thread's function and end the whole test program.
      engine::JsEngine::StartOver(model);
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
  }).join();
  return failure;
}

struct ModelCase {
  // Also the case's test name, so it has to be unique and made of letters and digits.
  const char* what;
  std::function<void(ObjectModel&)> edit;
  const char* failure;  // empty: the engine starts
};

class ObjectModelEdit : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ObjectModelEdit, StopsTheEngineAsItStartsNamingWhatDisagrees) {
  ObjectModel model = engine::EngineObjectModel();
  GetParam().edit(model);
  const std::string failure = StartFailure(model);
  // The empty case needs its own branch: each string contains the empty one, so HasSubstr("")
  // would pass even when the start failed.
  if (std::string(GetParam().failure).empty()) {
    EXPECT_EQ(failure, "");
  } else {
    EXPECT_THAT(failure, HasSubstr(GetParam().failure));
  }
}

// The first case edits nothing and shows that the unedited model starts, so the failures below
// come from their edits. A renamed entry is expected to be reported under its new name, as with
// `efect`, while an erased one is reported under the name that was removed.
INSTANTIATE_TEST_SUITE_P(
    Edits, ObjectModelEdit,
    ::testing::Values(
        ModelCase{"TheEnginesOwn", [](ObjectModel&) {}, ""},
        ModelCase{"AMisspeltMethod",
                  [](ObjectModel& m) { MemberOf(m, "layer", "effect").name = "efect"; },
                  "runtime.js has no layer member efect"},
        ModelCase{"AMisspeltValueTheEngineDoesNotRead",
                  [](ObjectModel& m) { MemberOf(m, "property", "value").name = "vaule"; },
                  "runtime.js has no property member vaule"},
        ModelCase{"AMethodTheModelLacks", [](ObjectModel& m) { EraseMember(m, "comp", "layer"); },
                  "runtime.js has comp.layer, which the object model does not name"},
        ModelCase{"AnObjectTheModelLacks",
                  [](ObjectModel& m) { EraseMember(m, "layer", "transform"); },
                  "runtime.js has layer.transform, which the object model does not name"},
        ModelCase{
            "AMemberOfAnotherKind",
            [](ObjectModel& m) { MemberOf(m, "layer", "mask").kind = engine::MemberKind::kObject; },
            "runtime.js has layer.mask of another kind than the object model's object"},
        ModelCase{"AnInternalMemberTheModelLacks",
                  [](ObjectModel& m) { EraseMember(m, "layer", "quotedName"); },
                  "the object model has no layer member quotedName"},
        ModelCase{"AnObjectMissing",
                  [](ObjectModel& m) {
                    // Takes the object out whole, members included, so the message names the
                    // object and not one of its members.
                    Erase(m.objects,
                          [](const engine::ModelObject& o) { return o.name == "source"; });
                  },
                  "the object model has no object source"},
        ModelCase{"AMappingMissing", [](ObjectModel& m) { EraseNamed(m.modes, "toWorldVec"); },
                  "the object model has no mapping toWorldVec"},
        ModelCase{"AResultTagMissing", [](ObjectModel& m) { EraseNamed(m.results, "shape"); },
                  "the object model has no result form shape"},
        ModelCase{"AMisspeltHelper",
                  [](ObjectModel& m) {
                    *std::find(m.helpers.begin(), m.helpers.end(), "neg") = "negate";
                  },
                  "runtime.js has no helper negate"},
        ModelCase{"AHelperMissing",
                  [](ObjectModel& m) {
                    Erase(m.helpers, [](const std::string& h) { return h == "bind"; });
                  },
                  "runtime.js has the helper bind, which the object model does not name"},
        ModelCase{"ABareNameTwice",
                  [](ObjectModel& m) { MemberOf(m, "property", "name").bare = true; },
                  "the expression engine cannot load rewrite.js: Error: the object model lets a "
                  "text name name alone twice"}),
    [](const ::testing::TestParamInfo<ModelCase>& edit) { return std::string(edit.param.what); });

}  // namespace
}  // namespace chainrig

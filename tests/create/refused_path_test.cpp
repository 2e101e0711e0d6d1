// Paths the Create command refuses: the warning, byte for byte, and a project left as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

// Each table row is one refusal: the scene is loaded from the row's keys, one coordinate may be
// turned into NaN, the effect is applied, the uprez factor is chosen, and Create is pressed once.
// Item count and layer names are taken just before the press and compared after it, so the control
// changes cannot blur the result. The message is compared whole, including the length it reports.
struct RefusedCase {
  const char* label;
  std::vector<PathKey> keys;
  // Text of the popup item. The factor multiplies the measured length, so the same keys can pass
  // at 1 and be refused at 4.
  const char* uprez;
  const char* message;
  int nanAtKey = -1;  // JSON holds no NaN: this key's x is made NaN after loading
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.label;
}

class RefusedPath : public CreateTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedPath, WarnsAndLeavesTheProjectUntouched) {
  const RefusedCase& c = GetParam();
  LoadScene(session, PathScene(c.keys, 1, 1));
  if (c.nanAtKey >= 0) {
    sim::Layer& path = *session.HostProject().FindLayer(session.HostProject().Instance().layerUid);
    auto& keys = session.HostProject().LayerStream(path, AEGP_LayerStream_POSITION)->keys;
    // The keys are edited by reference, before Apply and the press. at() throws on an index past
    // the last key, so a wrong row fails instead of writing outside the vector.
    keys.at(static_cast<std::size_t>(c.nanAtKey)).value.n[0] =
        std::numeric_limits<double>::quiet_NaN();
  }
  Apply();
  Choose("Uprez Factor", c.uprez);
  const std::size_t itemsBefore = project().ProjectOrder().size();
  const std::vector<std::string> layersBefore = LayerNames(RigComp(project()));

  // A refusal is no error to the host: the press returns success and the message alone tells the
  // user.
  EXPECT_EQ(PressCreate(), PF_Err_NONE);
  EXPECT_EQ(session.Message(), c.message);
  // No group at all, not even an empty one, so a refused press adds no step to the undo history.
  EXPECT_TRUE(project().UndoGroups().empty());
  EXPECT_EQ(project().ProjectOrder().size(), itemsBefore);
  EXPECT_EQ(LayerNames(RigComp(project())), layersBefore);
  // A Create that goes through renames this layer, so the old name shows that the refusal came
  // before the renaming.
  EXPECT_EQ(MotionPathLayer(project()).name, "Path");
  EXPECT_TRUE(MotionPathLayer(project()).videoActive);
  ExpectNothingHeld(session);
}

constexpr char kKeyframes[] =
    "Chainrig Warning:\rThe motion path layer must have at least two position keyframes.";
constexpr char kNoLength[] =
    "Chainrig Warning:\rThe motion path has no length: its keyframes all lie at one place.";

// Segment numbers in the messages count from 1, and the limit applies after the uprez factor: 8000
// x 4 = 32000 is refused. Two segments of 20000 pass one by one but fail as a path of 40000. For
// 15000.7 at factor 2 the length is rounded before it is multiplied: 15001 x 2 = 30002, where
// rounding last would give 30001. Lengths beyond a 32-bit int are reported as 2147483647, and so
// is NaN, which a plain "greater than" test would let through.
INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPath,
    ::testing::Values(
        RefusedCase{"NoKeys", {}, "1", kKeyframes},
        RefusedCase{"OneKey", {{0, 100, 100, 0}}, "1", kKeyframes},
        RefusedCase{"SegmentTooLong",
                    {{0, 0, 0, 0}, {1, 8000, 0, 0}},
                    "4",
                    "Chainrig Warning:\rSegment 1 is too long.\rMaximum allowed: 30000\r"
                    "Current: 32000"},
        RefusedCase{"PathTooLong",
                    {{0, 0, 0, 0}, {1, 20000, 0, 0}, {2, 40000, 0, 0}},
                    "1",
                    "Chainrig Warning:\rThe motion path is too long.\rMaximum allowed: 30000\r"
                    "Current: 40000"},
        // The segment test drops the fraction (15000 x 2 passes), the path test rounds.
        RefusedCase{"SegmentPassesPathRounds",
                    {{0, 0, 0, 0}, {1, 15000.7, 0, 0}},
                    "2",
                    "Chainrig Warning:\rThe motion path is too long.\rMaximum allowed: 30000\r"
                    "Current: 30002"},
        RefusedCase{"AllKeysAtOnePlace",
                    {{0, 300, 200, 10}, {1, 300, 200, 10}, {2, 300, 200, 10}},
                    "1",
                    kNoLength},
        RefusedCase{"HugeCoordinate",
                    {{0, 0, 0, 0}, {1, 3e9, 0, 0}},
                    "1",
                    "Chainrig Warning:\rSegment 1 is too long.\rMaximum allowed: 30000\r"
                    "Current: 2147483647"},
        RefusedCase{"OverflowingDistance",
                    {{0, 0, 0, 0}, {1, 100, 0, 0}, {2, 1e300, 0, 0}},
                    "1",
                    "Chainrig Warning:\rSegment 2 is too long.\rMaximum allowed: 30000\r"
                    "Current: 2147483647"},
        RefusedCase{"NaNCoordinate",
                    {{0, 0, 0, 0}, {1, 100, 0, 0}},
                    "1",
                    "Chainrig Warning:\rSegment 1 is too long.\rMaximum allowed: 30000\r"
                    "Current: 2147483647",
                    1}),
    [](const ::testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.label); });

}  // namespace
}  // namespace chainrig::testing

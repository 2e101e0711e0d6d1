// Orders that leave the same project either way, so only the host's call log of an ordinary
// Create press tells them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tests/support/create_session.h"

namespace chainrig::testing {
namespace {

const std::vector<PathKey> kThreeKeys = {{0, 100, 500, 0}, {1, 600, 500, 0}, {2, 600, 200, -100}};

class CallOrder : public CreateTest {
 protected:
  // The host calls of one successful Create press, in order.
  std::vector<std::string> PressLog() {
    const auto from = static_cast<std::ptrdiff_t>(session.CallLog().size());
    EXPECT_EQ(PressCreate(), PF_Err_NONE);
    ExpectNothingHeld(session);
    return {session.CallLog().begin() + from, session.CallLog().end()};
  }
};

std::vector<std::size_t> PositionsOf(const std::vector<std::string>& log, const std::string& name) {
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] == name) {
      at.push_back(i);
    }
  }
  return at;
}

// Undoing the Create must give the layer its old name back.
TEST_F(CallOrder, MotionPathLayerIsRenamedInsideTheUndoGroup) {
  Open(PathScene(kThreeKeys, 1, 1));
  const std::vector<std::string> log = PressLog();
  EXPECT_EQ(MotionPathLayer(project()).name, RigLayerName(kClock));

  const std::vector<std::size_t> starts = PositionsOf(log, "AEGP_StartUndoGroup");
  const std::vector<std::size_t> ends = PositionsOf(log, "AEGP_EndUndoGroup");
  const std::vector<std::size_t> renames = PositionsOf(log, "AEGP_SetLayerName");
  ASSERT_EQ(starts.size(), 1u);
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(renames.size(), 1u);  // only the motion path layer is renamed
  EXPECT_LT(starts[0], renames[0]);
  EXPECT_LT(renames[0], ends[0]);
}

// A stream of a mask lives no longer than the mask reference it was obtained through.
TEST_F(CallOrder, EveryStreamObtainedWhileAMaskIsHeldIsReleasedBeforeIt) {
  const std::set<std::string> obtainsStream = {
      "AEGP_GetNewLayerStream", "AEGP_GetNewEffectStreamByIndex", "AEGP_GetNewMaskStream",
      "AEGP_GetNewStreamRefByIndex", "AEGP_GetNewStreamRefForLayer"};
  Open(PathScene(kThreeKeys));
  Choose("Reveal Animation", "Ease");
  const std::vector<std::string> log = PressLog();

  const std::vector<std::size_t> masks = PositionsOf(log, "AEGP_CreateNewMask");
  ASSERT_EQ(masks.size(), kThreeKeys.size() - 1);  // one reveal mask per segment
  for (const std::size_t created : masks) {
    SCOPED_TRACE("mask made at call " + std::to_string(created + 1) + " of the press");
    const auto first = log.begin() + static_cast<std::ptrdiff_t>(created);
    const auto disposed = std::find(first, log.end(), "AEGP_DisposeMask");
    ASSERT_NE(disposed, log.end());
    EXPECT_EQ(std::count(first, disposed, "AEGP_GetNewMaskStream"), 1);
    const auto obtained = std::count_if(
        first, disposed, [&](const std::string& call) { return obtainsStream.contains(call); });
    EXPECT_EQ(std::count(first, disposed, "AEGP_DisposeStream"), obtained)
        << "streams released before the mask, of those obtained while it was held";
  }
}

}  // namespace
}  // namespace chainrig::testing

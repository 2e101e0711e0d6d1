// A sweep of times keeps from one time to the next what cannot change. Whatever a text does, every
// value and error of a sweep must be what evaluating each time from nothing gives, exactly; and
// what reads the time, chance or the clock, in any way, must not be kept.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rig_test.h"
#include "sim/io/dump.h"

namespace chainrig::testing {
namespace {

using engine::Evaluator;

// Every number and message of a report, exactly.
std::string Text(const engine::RigReport& report) {
  std::ostringstream out;
  out.precision(17);
  for (const engine::StreamReport& s : report.streams) {
    out << s.layer->name << " " << s.stream << " " << s.time << " "
        << sim::ValueJson(s.kind, s.outcome->value).dump() << " " << s.outcome->error.value_or("-")
        << "\n";
  }
  for (const engine::SegmentReport& s : report.segments) {
    out << s.layer->name << " shown " << s.shown;
    for (const engine::Vec3& c : s.corners) {
      out << " " << c[0] << "," << c[1] << "," << c[2];
    }
    out << "\n";
  }
  for (const engine::PointReport& p : report.points) {
    out << p.layer->name << " at " << p.world[0] << "," << p.world[1] << "," << p.world[2] << "\n";
  }
  for (const engine::UserLayerReport& u : report.userLayers) {
    out << u.layer->name << " shows";
    for (const engine::Vec3& c : u.corners) {
      out << " " << c[0] << "," << c[1] << "," << c[2];
    }
    out << "\n";
  }
  return "at " + std::to_string(report.time) + "\n" + out.str();
}

class SweepTest : public RigTest {
 protected:
  // The report of each time, by a sweep that keeps what cannot vary, as the tool makes one, or
  // from nothing each time.
  std::vector<std::string> Sweep(Evaluator& evaluator, const std::vector<double>& times,
                                 bool everyFrame) {
    engine::RigReporter reporter(evaluator, RigComp(project()));
    std::vector<std::string> out;
    for (const double time : times) {
      if (everyFrame) {
        out.push_back(Text(reporter.At(time)));
        evaluator.Forget();
      } else {
        out.push_back(Text(reporter.Next(time)));
        evaluator.ForgetTimes();
      }
    }
    return out;
  }

  void ExpectSameAsEveryFrame(const std::vector<double>& times) {
    Evaluator kept(project(), {}, Evaluator::Keep::kWhatCannotVary);
    Evaluator plain(project());
    const std::vector<std::string> a = Sweep(kept, times, false);
    const std::vector<std::string> b = Sweep(plain, times, true);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i], b[i]) << "at " << times[i];
    }
  }

  sim::Stream& Stream(const sim::Layer& layer, AEGP_LayerStream which) {
    return *session.HostProject().LayerStream(const_cast<sim::Layer&>(layer), which);
  }
};

// Times in and out of order, one of them again, one between frames.
const std::vector<double> kTimes = {0, 0.5, 1, 1.0001, 2.5, 0.5, 4, 1};

struct TimeDoor {
  const char* what;
  const char* text;  // on the motion path layer's opacity, which no text of the rig reads
  bool kept;         // once swept, the value is kept for the next time
};

class TimeDoors : public SweepTest, public ::testing::WithParamInterface<TimeDoor> {};

void PrintTo(const TimeDoor& door, std::ostream* os) {
  *os << door.what;
}

TEST_P(TimeDoors, AreEvaluatedAgainAndGiveWhatEveryFrameGives) {
  BuildExample("reveal");
  ASSERT_FALSE(HasFailure());
  const sim::Layer& path = MotionPathLayer(project());
  Stream(path, AEGP_LayerStream_OPACITY).expression = GetParam().text;
  // For the text that reads a text that reads the time, and for one that reads a kept text.
  Stream(*Layers().points.at(1), AEGP_LayerStream_ROTATION).expression = "time * 3";
  Stream(*Layers().points.at(2), AEGP_LayerStream_OPACITY).expression = "50";
  Stream(*Layers().points.at(3), AEGP_LayerStream_OPACITY).expression = "/(cd)/.exec('cd'); null.x";
  ExpectSameAsEveryFrame(kTimes);
  Evaluator evaluator(project(), {}, Evaluator::Keep::kWhatCannotVary);
  Sweep(evaluator, {0.5, 1.5}, false);
  EXPECT_EQ(evaluator.Keeps(Stream(path, AEGP_LayerStream_OPACITY)), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TimeDoors,
    ::testing::Values(
        TimeDoor{"a number", "42", true}, TimeDoor{"the time", "time * 10", false},
        TimeDoor{"the time through eval", "eval('time') * 2", false},
        TimeDoor{"the time through Function", "new Function('return time')()", false},
        TimeDoor{"the time through a text's arguments",
                 "typeof arguments[0] === 'number' ? arguments[0] : -1", true},
        TimeDoor{"valueAtTime at a time made from the time",
                 "thisLayer.transform.position.valueAtTime(time / 2)[0]", false},
        TimeDoor{"valueAtTime at a fixed time", "thisLayer.transform.position.valueAtTime(1.5)[0]",
                 true},
        TimeDoor{"a keyed property", "thisLayer.transform.position[0]", false},
        TimeDoor{"a property without keys", "thisComp.layer('0').transform.position[0]", true},
        TimeDoor{"an animated transform", "thisLayer.toWorld([0, 0, 0])[0]", false},
        TimeDoor{"a still transform", "thisComp.layer('0').toWorld([0, 0, 0])[0]", true},
        TimeDoor{"a keyed mask",
                 "comp('Path Precomp').layer(1).mask(1).maskPath.value.points()[1][0]", false},
        TimeDoor{"chance", "Math.random() * 0", false},
        TimeDoor{"the clock", "Date.now() * 0", false},
        TimeDoor{"a date of now", "new Date().getTime() * 0", false},
        TimeDoor{"the date as text", "Date().length * 0", false},
        TimeDoor{"a date format of now", "new Intl.DateTimeFormat('en').format().length * 0",
                 false},
        TimeDoor{"a fixed date", "new Date(0).getTime()", true},
        TimeDoor{"a text that reads a text that reads the time",
                 "thisComp.layer('1').transform.rotation + 1", false},
        // What a text finds of its own last match after a read must not depend on whether the
        // text it read ran or was kept.
        TimeDoor{"the last match across a read of a kept text",
                 "/(b)/.exec('ab'); thisComp.layer('2').transform.opacity + time * 0; "
                 "RegExp.$1 === 'b' ? 1 : 0",
                 false},
        TimeDoor{"the last match across a read of a kept error",
                 "/(b)/.exec('ab'); try { thisComp.layer('3').transform.opacity + time * 0; } "
                 "catch (e) {} RegExp.$1.length",
                 false},
        TimeDoor{"an error that comes and goes",
                 "if (time > 0.75 && time < 2) { throw new Error('late'); } 1", false},
        TimeDoor{"an error at every time", "null.x", true},
        TimeDoor{"a stop on one frame only", "if (time == 1) { for (;;) {} } 2", false},
        TimeDoor{"state kept on a built-in",
                 "var p = Object.getPrototypeOf([]); try { p.seen = (p.seen || 0) + 1; } "
                 "catch (e) {} [].seen || 0",
                 true},
        TimeDoor{"state kept on the global",
                 "try { globalThis.count = (globalThis.count || 0) + 1; } catch (e) {} "
                 "typeof count === 'number' ? count : 0",
                 true}));

// The same text on every point layer: its door to the time stands in a branch that the later
// layers take, and only those vary.
TEST_F(SweepTest, ADoorInABranchVariesWhereTheBranchIsTaken) {
  BuildExample("zigzag");
  ASSERT_FALSE(HasFailure());
  const Rig rig = Layers();
  for (const sim::Layer* point : rig.points) {
    Stream(*point, AEGP_LayerStream_OPACITY).expression = "thisLayer.index > 3 ? time : 5";
  }
  ExpectSameAsEveryFrame(kTimes);
  Evaluator evaluator(project(), {}, Evaluator::Keep::kWhatCannotVary);
  Sweep(evaluator, {0.5, 1.5}, false);
  for (const sim::Layer* point : rig.points) {
    SCOPED_TRACE(point->name);
    EXPECT_EQ(evaluator.Keeps(Stream(*point, AEGP_LayerStream_OPACITY)),
              project().LayerIndex(*point) + 1 <= 3);
  }
}

// A kept value costs the text that waits on it what it cost that text when it ran: one budget
// serves an evaluation and all it waits on, at every time of a sweep as from nothing.
struct Budget {
  const char* what;
  const char* waiting;  // on the motion path layer, above the point layers: it runs first
  bool stopped;
};

class Budgets : public SweepTest, public ::testing::WithParamInterface<Budget> {};

void PrintTo(const Budget& budget, std::ostream* os) {
  *os << budget.what;
}

TEST_P(Budgets, AreSpentAsFromNothing) {
  BuildExample("zigzag");
  ASSERT_FALSE(HasFailure());
  const sim::Layer& path = MotionPathLayer(project());
  // Kept: it reads nothing that varies, and costs 600,000 steps.
  Stream(*Layers().points.at(1), AEGP_LayerStream_ROTATION).expression =
      "for (var i = 0; i < 600000; i++) {} 5";
  Stream(path, AEGP_LayerStream_OPACITY).expression = GetParam().waiting;
  ExpectSameAsEveryFrame({0.5, 1, 1.5});
  Evaluator evaluator(project(), {}, Evaluator::Keep::kWhatCannotVary);
  for (const double time : {0.5, 1.0, 1.5}) {
    const engine::Outcome own = evaluator.Evaluate(Stream(path, AEGP_LayerStream_OPACITY), time);
    EXPECT_EQ(own.error.has_value(), GetParam().stopped) << "at " << time;
    evaluator.ForgetTimes();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Budgets,
    ::testing::Values(Budget{"within the budget",
                             "var r = thisComp.layer('1').transform.rotation.value; "
                             "for (var i = 0; i < 300000; i++) {} time + r",
                             false},
                      Budget{"spent after the kept value",
                             "var r = thisComp.layer('1').transform.rotation.value; "
                             "for (var i = 0; i < 450000; i++) {} time + r",
                             true},
                      Budget{"spent before the kept value",
                             "for (var i = 0; i < 450000; i++) {} "
                             "time + thisComp.layer('1').transform.rotation.value",
                             true}));

// A kept value asked for before the text that waits on it costs that text nothing, at every time:
// what a sweep leaves out of the memo where nothing reads it must be there where something does.
TEST_F(SweepTest, AKeptValueAskedForFirstCostsItsReaderNothing) {
  BuildExample("zigzag");
  ASSERT_FALSE(HasFailure());
  const sim::Layer& path = MotionPathLayer(project());
  Stream(path, AEGP_LayerStream_ROTATION).expression = "for (var i = 0; i < 600000; i++) {} 5";
  // Below the motion path layer: asked after it. 600,000 and 450,000 steps are more than a budget.
  Stream(*Layers().points.at(1), AEGP_LayerStream_OPACITY).expression =
      "var r = thisComp.layer('" + path.name +
      "').transform.rotation.value; for (var i = 0; i < 450000; i++) {} time + r";
  ExpectSameAsEveryFrame(kTimes);
  Evaluator evaluator(project(), {}, Evaluator::Keep::kWhatCannotVary);
  engine::RigReporter reporter(evaluator, RigComp(project()));
  for (const double time : kTimes) {
    EXPECT_EQ(reporter.Next(time).Failures(), 0u) << "at " << time;
    evaluator.ForgetTimes();
  }
}

// A rig keeps all but its reveal: what its segments stand on does not move.
TEST_F(SweepTest, ARigKeepsAllButItsReveal) {
  BuildExample("reveal");
  ASSERT_FALSE(HasFailure());
  Evaluator evaluator(project(), {}, Evaluator::Keep::kWhatCannotVary);
  Sweep(evaluator, {0.5, 1.5}, false);
  std::size_t masks = 0;
  for (const engine::StreamEntry& entry : evaluator.Index().Streams()) {
    if (entry.stream->expression) {
      const bool reveal = entry.name.starts_with("mask:");
      masks += reveal ? 1 : 0;
      EXPECT_EQ(evaluator.Keeps(*entry.stream), !reveal) << entry.layer->name << " " << entry.name;
    }
  }
  EXPECT_EQ(masks, Layers().segments.size());
}

// A rig in which nothing varies asks nothing again: from its third time on, a time repeats the one
// before where it can, and gives what every frame gives where it cannot.
struct StillRig {
  const char* what;
  void (*change)(sim::Project& project, const sim::Layer& path, const sim::Layer& segment);
  int repeated;  // of the times of kTimes: every one from the third, but where they differ
};

class StillRigs : public SweepTest, public ::testing::WithParamInterface<StillRig> {};

void PrintTo(const StillRig& rig, std::ostream* os) {
  *os << rig.what;
}

TEST_P(StillRigs, RepeatTheTimeBeforeWhereNothingDiffers) {
  BuildExample("zigzag");
  ASSERT_FALSE(HasFailure());
  sim::Project& host = session.HostProject();
  GetParam().change(host, MotionPathLayer(project()), *Layers().segments.at(1));
  ExpectSameAsEveryFrame(kTimes);
  Evaluator evaluator(project(), {}, Evaluator::Keep::kWhatCannotVary);
  engine::RigReporter reporter(evaluator, RigComp(project()));
  int repeated = 0;
  for (const double time : kTimes) {
    reporter.Next(time);
    repeated += reporter.Followed() == reporter.Asks() ? 1 : 0;
    evaluator.ForgetTimes();
  }
  EXPECT_EQ(repeated, GetParam().repeated);
}

sim::Stream& HostStream(sim::Project& project, const sim::Layer& layer, AEGP_LayerStream which) {
  return *project.LayerStream(const_cast<sim::Layer&>(layer), which);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StillRigs,
    ::testing::Values(
        StillRig{"none", [](sim::Project&, const sim::Layer&, const sim::Layer&) {}, 6},
        // It shows from 1 s: at 1, at the second 0.5 and at 4 the layers that show differ.
        StillRig{"a segment layer that shows from a later time",
                 [](sim::Project&, const sim::Layer&, const sim::Layer& segment) {
                   const_cast<sim::Layer&>(segment).inPoint = 1;
                 },
                 3},
        // Of a text, at a time of the sweep: there it is at its reader's own time. A property
        // without an expression read at any time is a still value, and differs in nothing.
        StillRig{"a text read at a fixed time",
                 [](sim::Project& project, const sim::Layer& path, const sim::Layer& segment) {
                   HostStream(project, path, AEGP_LayerStream_OPACITY).expression =
                       "thisComp.layer('" + segment.name +
                       "').transform.position.valueAtTime(1)[0] + "
                       "thisComp.layer('0').transform.position.valueAtTime(1)[0]";
                 },
                 0},
        StillRig{"a segment layer that starts later",
                 [](sim::Project&, const sim::Layer&, const sim::Layer& segment) {
                   const_cast<sim::Layer&>(segment).offset = 0.25;
                 },
                 0}));

// Random paths, reveals and joints, swept over their composition and beyond.
class RandomRigs : public SweepTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomRigs, GiveWhatEveryFrameGives) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::vector<PathKey> keys;
  const bool flat = pick(0, 1) == 0;
  for (int i = 0, count = pick(2, 7); i < count; ++i) {
    keys.push_back({i * 0.5 + pick(0, 2) * 0.04, static_cast<double>(pick(0, 1900)),
                    static_cast<double>(pick(0, 1000)),
                    flat ? 0.0 : static_cast<double>(pick(-800, 800))});
  }
  Open(PathScene(keys, pick(0, 1), pick(0, 1)));
  const char* const reveals[] = {"None", "Linear", "Ease", "Ease In", "Ease Out"};
  Choose("Reveal Animation", reveals[pick(0, 4)]);
  Choose("Corner Joint", pick(0, 1) == 0 ? "ADBE Corner Pin" : "CC Power Pin");
  ASSERT_EQ(PressCreate(), PF_Err_NONE);
  std::vector<double> times;
  for (double t = -0.25; t < keys.back().time + 1; t += 0.13) {
    times.push_back(t);
  }
  ExpectSameAsEveryFrame(times);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRigs, ::testing::Range(1, 9));

}  // namespace
}  // namespace chainrig::testing

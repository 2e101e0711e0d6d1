// How the page marks the point layers, as `chainrig preview` marks them (cli/point_marks.cpp): each
// rig's first point apart, markers sized and thinned with the points' spacing on the screen, so
// that on a dense rig they do not bury the ribbon. The table in tests/viewer/point_marks_cases.json
// holds the two equal.

const LARGEST = 6; // a marker's radius where points lie far apart
const SMALLEST = 1.5; // the least that still reads as a marker
// Drawn markers lie at least this many of their radii apart along the path, and this many pixels.
const MARKER_GAP = 4;
const LEAST_GAP = 12;
const NUMBER_GAP = 32; // room for a number beside its marker, as preview leaves it
const FIRST_SCALE = 1.6;
const FIRST_LEAST = 3.5;

// The least of 1, 2, 5, 10, 20, 50, ... at or above `least` that is a multiple of `of`.
function roundStep(least, of = 1) {
  const most = 1e9;
  for (let power = 1; power < most; power *= 10) {
    for (const step of [power, 2 * power, 5 * power]) {
      if (step >= least && step % of === 0) return step;
    }
  }
  return most;
}

// The median distance between points next to each other along the path, both seen.
function spacing(path) {
  const gaps = [];
  for (let i = 1; i < path.length; ++i) {
    const [a, b] = [path[i - 1], path[i]];
    if (a && b) gaps.push(Math.hypot(b.x - a.x, b.y - a.y));
  }
  if (gaps.length === 0) return Infinity;
  gaps.sort((x, y) => x - y);
  return gaps[gaps.length >> 1];
}

// The marks for a path whose points appear at `path` on the screen ({x, y} in CSS pixels, null for
// one the camera does not see), in its order, for a composition `areaWidth` pixels wide there.
export function marksFor(path, areaWidth) {
  const count = path.length;
  const apart = spacing(path);
  const largest = Math.min(Math.max(areaWidth / 240, 2), LARGEST);
  const radius = Math.min(Math.max(apart / MARKER_GAP, SMALLEST), largest);
  const firstRadius = Math.max(radius * FIRST_SCALE, FIRST_LEAST);
  const gap = Math.max(MARKER_GAP * radius, LEAST_GAP);
  if (!(apart > 0)) {
    const every = Math.max(count, 1);
    return { radius, firstRadius, markEvery: every, numberEvery: every, count };
  }
  const markEvery = roundStep(gap / apart);
  const numberEvery = roundStep(Math.max(NUMBER_GAP, gap) / apart, markEvery);
  return { radius, firstRadius, markEvery, numberEvery, count };
}

// Whether the point at `along` of the path gets a marker: the first and the last always do.
export function marked(marks, along) {
  return along === 0 || along === marks.count - 1 || along % marks.markEvery === 0;
}

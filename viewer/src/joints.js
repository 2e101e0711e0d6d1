// The joints that the rig's texts get wrong on steep 3-D stretches: a corner more than twice the
// Width from its path point, and a crossed joint, where a segment's corners 2 and 4 (upper and
// lower right) meet its neighbour's 1 and 3 (upper and lower left) the wrong way round.

function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// segments: per segment its four corners; points: the path points in order (segment k runs from
// point k to point k + 1), or fewer when the composition's point layers do not say; width: the
// Width control, or null. Returns { far: [...], crossed: [...] }, each mark
// { point, at: [x, y, z], segments: [k, ...] }.
export function jointMarks(segments, points, width, closed) {
  const farByPoint = new Map();
  const markFar = (point, at, segment) => {
    const mark = farByPoint.get(point);
    if (mark) mark.segments.push(segment);
    else farByPoint.set(point, { point, at, segments: [segment] });
  };
  const crossed = [];
  const n = segments.length;
  if (width !== null && width > 0 && points.length >= n) {
    const limit = 2 * width;
    for (let k = 0; k < n; ++k) {
      const [c1, c2, c3, c4] = segments[k];
      const start = points[k];
      const end = points[(k + 1) % points.length];
      if (distance(c1, start) > limit || distance(c3, start) > limit) {
        markFar(k, start, k);
      }
      if (distance(c2, end) > limit || distance(c4, end) > limit) {
        markFar((k + 1) % points.length, end, k);
      }
    }
  }
  const joints = closed ? n : n - 1;
  for (let k = 0; k < joints; ++k) {
    const a = segments[k];
    const b = segments[(k + 1) % n];
    const straight = distance(a[1], b[0]) + distance(a[3], b[2]);
    const swapped = distance(a[1], b[2]) + distance(a[3], b[0]);
    if (swapped < straight) {
      const at = a[1].map((v, i) => (v + a[3][i] + b[0][i] + b[2][i]) / 4);
      crossed.push({ point: (k + 1) % n, at, segments: [k, (k + 1) % n] });
    }
  }
  const far = [...farByPoint.values()].sort((x, y) => x.point - y.point);
  return { far, crossed };
}

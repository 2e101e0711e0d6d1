// The part of a segment its reveal shows, cut as `chainrig preview` cuts it: from `shown` along the
// top edge to `shown` along the bottom edge, in order around (upper left, upper right, lower right,
// lower left). The table in tests/viewer/reveal_cut_cases.json holds the two equal.

function lerp(a, b, f) {
  return [a[0] + f * (b[0] - a[0]), a[1] + f * (b[1] - a[1]), a[2] + f * (b[2] - a[2])];
}

export function revealedQuad(corners, shown) {
  const f = Math.min(Math.max(shown, 0), 1);
  const [upperLeft, upperRight, lowerLeft, lowerRight] = corners;
  return [upperLeft, lerp(upperLeft, upperRight, f), lerp(lowerLeft, lowerRight, f), lowerLeft];
}

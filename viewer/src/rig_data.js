// The rig as the tool wrote it into the page: a JSON description and, as base64 single-precision
// floats, every segment's four world corners and shown fraction and every point's position over
// the evaluated times, each held only over the times where it changes.

const DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// Decoded by the browser where it can, else in one pass.
function decodeBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  const value = new Uint8Array(128);
  for (let i = 0; i < DIGITS.length; ++i) value[DIGITS.charCodeAt(i)] = i;
  const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
  const bytes = new Uint8Array((text.length / 4) * 3 - padding);
  let out = 0;
  for (let i = 0; i < text.length; i += 4) {
    const n =
      (value[text.charCodeAt(i)] << 18) |
      (value[text.charCodeAt(i + 1)] << 12) |
      (value[text.charCodeAt(i + 2)] << 6) |
      value[text.charCodeAt(i + 3)];
    if (out < bytes.length) bytes[out++] = n >> 16;
    if (out < bytes.length) bytes[out++] = (n >> 8) & 255;
    if (out < bytes.length) bytes[out++] = n & 255;
  }
  return bytes;
}

export function readRig(doc) {
  const rig = JSON.parse(doc.getElementById('chainrig-rig').textContent);
  const bytes = decodeBase64(doc.getElementById('chainrig-frames').textContent.trim());
  const values = new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
  return new RigFrames(rig, values);
}

// One kind of track as the rig's "frames" lists them, `width` numbers a time, laid one after the
// other from `start`: where each track's numbers begin, the first time index they stand for and
// the last of them.
function trackTable(listed, width, start, timeCount, kind) {
  const at = new Int32Array(listed.length);
  const from = new Int32Array(listed.length);
  const last = new Int32Array(listed.length);
  let next = start;
  listed.forEach(([first, count], i) => {
    if (!(Number.isInteger(first) && Number.isInteger(count) && first >= 0 && count >= 1 &&
          first + count <= timeCount)) {
      throw new Error(`the page's ${kind} track ${i} holds times ${first} on for ${count}, of ${timeCount}`);
    }
    at[i] = next;
    from[i] = first;
    last[i] = count - 1;
    next += count * width;
  });
  return { at, from, last, width, end: next };
}

// Where track i's numbers at frame f begin: before its first time its first set stands, after
// its last time its last.
function heldAt(table, i, f) {
  const k = f - table.from[i];
  const last = table.last[i];
  return table.at[i] + (k <= 0 ? 0 : k >= last ? last : k) * table.width;
}

export class RigFrames {
  constructor(rig, values) {
    this.rig = rig;
    this.values = values;
    this.segmentCount = rig.segments.length;
    this.pointCount = rig.points.length;
    // Where each rig's path begins among the points; the page lists more than the first only for
    // a composition of several rigs.
    this.pathStarts = this.pointCount === 0 ? [] : [0, ...(rig.pathStarts ?? [])];
    const held = rig.frames;
    const timeCount = rig.times.length;
    const kinds = [['corners', this.segmentCount], ['shown', this.segmentCount], ['points', this.pointCount]];
    for (const [kind, count] of kinds) {
      if (held[kind].length !== count) {
        throw new Error(`the page holds ${held[kind].length} ${kind} tracks, not ${count}`);
      }
    }
    this.cornerTracks = trackTable(held.corners, 12, 0, timeCount, 'corners');
    this.shownTracks = trackTable(held.shown, 1, this.cornerTracks.end, timeCount, 'shown');
    this.pointTracks = trackTable(held.points, 3, this.shownTracks.end, timeCount, 'points');
    if (values.length !== this.pointTracks.end) {
      throw new Error(`the page's frames hold ${values.length} numbers, not ${this.pointTracks.end}`);
    }
  }

  get times() {
    return this.rig.times;
  }

  // Every corner the page holds at any time, x, y, z one after the other.
  get heldCorners() {
    return this.values.subarray(0, this.cornerTracks.end);
  }

  // Corner c (0 upper left, 1 upper right, 2 lower left, 3 lower right) of segment s at frame f.
  corner(f, s, c) {
    const at = heldAt(this.cornerTracks, s, f) + c * 3;
    return [this.values[at], this.values[at + 1], this.values[at + 2]];
  }

  corners(f, s) {
    return [0, 1, 2, 3].map((c) => this.corner(f, s, c));
  }

  shown(f, s) {
    return this.values[heldAt(this.shownTracks, s, f)];
  }

  point(f, p) {
    const at = heldAt(this.pointTracks, p, f);
    return [this.values[at], this.values[at + 1], this.values[at + 2]];
  }

  // Whether segment s shows the same at frames f and g: both its corners and its shown fraction
  // held in one place.
  segmentSame(f, g, s) {
    return (
      heldAt(this.cornerTracks, s, f) === heldAt(this.cornerTracks, s, g) &&
      heldAt(this.shownTracks, s, f) === heldAt(this.shownTracks, s, g)
    );
  }

  pointSame(f, g, p) {
    return heldAt(this.pointTracks, p, f) === heldAt(this.pointTracks, p, g);
  }

  // The expressions failing at frame f: { stream, message } with the stream's description.
  failuresAt(f) {
    const out = [];
    for (const [stream, message, from, to] of this.rig.failures) {
      if (from <= f && f <= to) {
        out.push({ ...this.rig.streams[stream], message: this.rig.messages[message] });
      }
    }
    return out;
  }

  // The frame whose time is nearest t.
  frameAt(t) {
    const times = this.times;
    let lo = 0;
    let hi = times.length - 1;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (times[mid] < t) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0 && Math.abs(times[lo - 1] - t) <= Math.abs(times[lo] - t)) return lo - 1;
    return lo;
  }
}

// The rig as the tool wrote it into the page: a JSON description and, per evaluated time, every
// segment's four world corners and shown fraction and every point's position, as base64
// single-precision floats.

const DIGITS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// Tens of megabytes for a large rig: decoded by the browser where it can, else in one pass.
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

export class RigFrames {
  constructor(rig, values) {
    this.rig = rig;
    this.values = values;
    this.segmentCount = rig.segments.length;
    this.pointCount = rig.points.length;
    this.shownAt = this.segmentCount * 12;
    this.pointsAt = this.segmentCount * 13;
    this.stride = this.pointsAt + this.pointCount * 3;
    const expected = this.stride * rig.times.length;
    if (values.length !== expected) {
      throw new Error(`the page's frames hold ${values.length} numbers, not ${expected}`);
    }
  }

  get times() {
    return this.rig.times;
  }

  // Corner c (0 upper left, 1 upper right, 2 lower left, 3 lower right) of segment s at frame f.
  corner(f, s, c) {
    const at = f * this.stride + s * 12 + c * 3;
    return [this.values[at], this.values[at + 1], this.values[at + 2]];
  }

  corners(f, s) {
    return [0, 1, 2, 3].map((c) => this.corner(f, s, c));
  }

  shown(f, s) {
    return this.values[f * this.stride + this.shownAt + s];
  }

  point(f, p) {
    const at = f * this.stride + this.pointsAt + p * 3;
    return [this.values[at], this.values[at + 1], this.values[at + 2]];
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

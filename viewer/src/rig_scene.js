// The rig in three.js, in the host's world space (x right, y down, z away from the viewer, in
// pixels): each segment as its corner-pinned quad cut to what its reveal shows, both faces seen;
// the point layers as small markers, each rig's first point apart; the composition's frame at z = 0; the selected segment's
// outline and the marked joints.
import * as THREE from 'three';
import { revealedQuad } from './reveal_cut.js';

// As `chainrig preview` paints the host's viewer.
export const PASTEBOARD = [0.17, 0.17, 0.18];
const COMP_BACKGROUND = [0, 0, 0];
const COMP_BORDER = [0.45, 0.45, 0.47];
const MARKER_FILL = [0.95, 0.95, 0.95];
const MARKER_RIM = [0.1, 0.1, 0.1];
const FIRST_MARKER_FILL = [0.3, 0.85, 0.45]; // a rig's first point, as preview marks it
const SELECTED = [1.0, 0.85, 0.2];
const FAR_JOINT = [1.0, 0.2, 0.2];
const CROSSED_JOINT = [1.0, 0.55, 0.0];

// A point layer sits on the ribbon it joins: only what lies this many pixels nearer than it hides
// it, as preview decides. The marker is drawn whole or not at all, so it is lifted off the ribbon
// by its own size besides, lest a ribbon tilted towards the camera cut into its disc.
const ON_SURFACE = 1.0;

// Each marker's radius is its own, in CSS pixels; one of 0 is not drawn (a thinned point).
const markerVertex = `
  uniform float pixelRatio;
  uniform float canvasHeight;
  attribute vec3 fill;
  attribute float radius;
  varying vec3 vFill;
  varying float vRadius;
  void main() {
    vec4 view = modelViewMatrix * vec4(position, 1.0);
    float d = length(view.xyz);
    float perPixel = -view.z * 2.0 / (projectionMatrix[1][1] * canvasHeight);
    float lift = ${ON_SURFACE.toFixed(1)} + 2.0 * radius * perPixel;
    view.xyz *= max(0.0, 1.0 - lift / d);
    gl_Position = radius > 0.0 ? projectionMatrix * view : vec4(2.0, 2.0, 2.0, 1.0);
    gl_PointSize = (2.0 * radius + 2.0) * pixelRatio;
    vFill = fill;
    vRadius = radius;
  }`;

// A disc of `radius` pixels with a one-pixel rim on its edge, as preview strokes it.
const markerFragment = `
  uniform vec3 rim;
  uniform bool rimless;
  varying vec3 vFill;
  varying float vRadius;
  void main() {
    float radius = vRadius;
    if (radius <= 0.0) discard;
    float size = 2.0 * radius + 2.0;
    float d = length(gl_PointCoord - vec2(0.5)) * size;
    float outside = radius + 0.5;
    if (d > outside + 0.5) discard;
    vec3 color = d < radius - 0.5 || rimless ? vFill : rim;
    gl_FragColor = vec4(color, clamp(outside + 0.5 - d, 0.0, 1.0));
  }`;

// Point markers have a dark rim, as preview's; joint marks none, so that dense ones stay their
// colour.
function markerMaterial(rim) {
  return new THREE.ShaderMaterial({
    uniforms: {
      pixelRatio: { value: 1 },
      canvasHeight: { value: 1 },
      rim: { value: new THREE.Color(...(rim ?? [0, 0, 0])) },
      rimless: { value: rim === null },
    },
    vertexShader: markerVertex,
    fragmentShader: markerFragment,
    transparent: true,
    depthWrite: false,
  });
}

function markers(count, rim, fill) {
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(new Float32Array(count * 3), 3));
  const fills = new Float32Array(count * 3);
  for (let i = 0; i < count; ++i) fills.set(fill, i * 3);
  geometry.setAttribute('fill', new THREE.BufferAttribute(fills, 3));
  geometry.setAttribute('radius', new THREE.BufferAttribute(new Float32Array(count).fill(3), 1));
  const points = new THREE.Points(geometry, markerMaterial(rim));
  points.frustumCulled = false;
  return points;
}

export class RigScene {
  constructor(frames) {
    this.frames = frames;
    const { rig } = frames;
    this.scene = new THREE.Scene();
    this.scene.background = new THREE.Color(...PASTEBOARD);
    const n = frames.segmentCount;

    const { width, height } = rig.comp;
    const card = new THREE.Mesh(
      new THREE.PlaneGeometry(width, height),
      new THREE.MeshBasicMaterial({
        color: new THREE.Color(...COMP_BACKGROUND),
        side: THREE.DoubleSide,
        depthTest: false,
        depthWrite: false,
      }),
    );
    card.position.set(width / 2, height / 2, 0);
    card.renderOrder = -2;
    const border = new THREE.LineLoop(
      new THREE.BufferGeometry().setFromPoints(
        [[0.5, 0.5], [width - 0.5, 0.5], [width - 0.5, height - 0.5], [0.5, height - 0.5]].map(
          ([x, y]) => new THREE.Vector3(x, y, 0),
        ),
      ),
      new THREE.LineBasicMaterial({ color: new THREE.Color(...COMP_BORDER), depthWrite: false }),
    );
    border.renderOrder = -1;
    this.scene.add(card, border);

    // Four vertices per segment, two triangles each; a hidden segment's collapse to a point.
    const geometry = new THREE.BufferGeometry();
    this.positions = new THREE.BufferAttribute(new Float32Array(n * 12), 3);
    this.positions.setUsage(THREE.DynamicDrawUsage);
    geometry.setAttribute('position', this.positions);
    const colors = new Float32Array(n * 12);
    const index = new Uint32Array(n * 6);
    rig.segments.forEach((segment, s) => {
      for (let v = 0; v < 4; ++v) colors.set(segment.color, s * 12 + v * 3);
      index.set([0, 1, 2, 0, 2, 3].map((v) => s * 4 + v), s * 6);
    });
    geometry.setAttribute('color', new THREE.BufferAttribute(colors, 3));
    geometry.setIndex(new THREE.BufferAttribute(index, 1));
    this.ribbon = new THREE.Mesh(
      geometry,
      new THREE.MeshBasicMaterial({ vertexColors: true, side: THREE.DoubleSide }),
    );
    this.ribbon.frustumCulled = false;
    this.scene.add(this.ribbon);
    // Preview strokes each quad with a hairline of its own colour, which closes the seams between
    // touching quads and keeps a segment thinner than a pixel drawn, as on a rig of a key per
    // frame: the same outlines here, over the same corners.
    const edges = new THREE.BufferGeometry();
    edges.setAttribute('position', this.positions);
    edges.setAttribute('color', geometry.getAttribute('color'));
    const edgeIndex = new Uint32Array(n * 8);
    for (let s = 0; s < n; ++s) edgeIndex.set([0, 1, 1, 2, 2, 3, 3, 0].map((v) => s * 4 + v), s * 8);
    edges.setIndex(new THREE.BufferAttribute(edgeIndex, 1));
    this.edges = new THREE.LineSegments(edges, new THREE.LineBasicMaterial({ vertexColors: true }));
    this.edges.frustumCulled = false;
    this.scene.add(this.edges);

    // Each rig's first point last, so that its marker lies over the others, as preview draws it.
    const firsts = new Set(frames.pathStarts);
    this.pointSlot = new Array(frames.pointCount);
    let slot = 0;
    for (let p = 0; p < frames.pointCount; ++p) if (!firsts.has(p)) this.pointSlot[p] = slot++;
    for (const p of firsts) this.pointSlot[p] = slot++;
    this.points = markers(frames.pointCount, MARKER_RIM, MARKER_FILL);
    for (const p of firsts) {
      this.points.geometry.attributes.fill.array.set(FIRST_MARKER_FILL, this.pointSlot[p] * 3);
    }
    this.points.renderOrder = 1;
    this.scene.add(this.points);

    this.outline = new THREE.LineLoop(
      new THREE.BufferGeometry().setAttribute(
        'position',
        new THREE.BufferAttribute(new Float32Array(12), 3),
      ),
      new THREE.LineBasicMaterial({
        color: new THREE.Color(...SELECTED),
        depthTest: false,
        transparent: true,
      }),
    );
    this.outline.renderOrder = 3;
    this.outline.frustumCulled = false;
    this.outline.visible = false;
    this.scene.add(this.outline);

    this.jointMarks = null;
    this.drawn = new Array(n);
    this.frame = -1;
    this.selected = null;
  }

  // The joint marks' radius in screen pixels, and the canvas the markers are drawn on.
  setMarkerRadius(radius, pixelRatio, canvasHeight) {
    for (const m of [this.points, this.jointMarks].filter(Boolean)) {
      m.material.uniforms.pixelRatio.value = pixelRatio;
      m.material.uniforms.canvasHeight.value = canvasHeight;
    }
    if (this.jointMarks) this.jointMarks.geometry.attributes.radius.array.fill(radius + 2);
    if (this.jointMarks) this.jointMarks.geometry.attributes.radius.needsUpdate = true;
    this.markerSize = [radius, pixelRatio, canvasHeight];
  }

  // Each point's marker radius in screen pixels, 0 for one not drawn.
  setPointRadii(radii) {
    const target = this.points.geometry.attributes.radius;
    radii.forEach((r, p) => { target.array[this.pointSlot[p]] = r; });
    target.needsUpdate = true;
  }

  // Only what changes from the frame shown is cut and copied again: on a rig that is mostly
  // the segments a reveal is passing.
  setFrame(f) {
    const { frames } = this;
    const target = this.positions.array;
    const was = this.frame;
    let moved = false;
    for (let s = 0; s < frames.segmentCount; ++s) {
      if (was >= 0 && frames.segmentSame(was, f, s)) continue;
      const shown = frames.shown(f, s);
      const corners = frames.corners(f, s);
      const quad = shown > 0 ? revealedQuad(corners, shown) : null;
      this.drawn[s] = quad;
      for (let v = 0; v < 4; ++v) target.set(quad ? quad[v] : corners[0], s * 12 + v * 3);
      moved = true;
    }
    if (moved) {
      this.positions.needsUpdate = true;
      this.ribbon.geometry.boundingSphere = null;
    }
    const points = this.points.geometry.attributes.position;
    for (let p = 0; p < frames.pointCount; ++p) {
      if (was >= 0 && frames.pointSame(was, f, p)) continue;
      points.array.set(frames.point(f, p), this.pointSlot[p] * 3);
      points.needsUpdate = true;
    }
    this.frame = f;
    this.select(this.selected);
  }

  select(s) {
    this.selected = s;
    const quad = s === null ? null : this.frames.corners(this.frame, s);
    this.outline.visible = quad !== null;
    if (quad) {
      // The whole segment, around: its hidden part too, so a selected segment is never lost.
      const around = [quad[0], quad[1], quad[3], quad[2]];
      around.forEach((p, v) => this.outline.geometry.attributes.position.array.set(p, v * 3));
      this.outline.geometry.attributes.position.needsUpdate = true;
    }
  }

  // Marks at the joints, far ones red and crossed ones orange; null clears them.
  markJoints(marks) {
    if (this.jointMarks) {
      this.scene.remove(this.jointMarks);
      this.jointMarks.geometry.dispose();
      this.jointMarks = null;
    }
    if (!marks) return;
    const all = [
      ...marks.far.map((m) => [m.at, FAR_JOINT]),
      ...marks.crossed.map((m) => [m.at, CROSSED_JOINT]),
    ];
    const m = markers(all.length, null, [0, 0, 0]);
    all.forEach(([at, color], i) => {
      m.geometry.attributes.position.array.set(at, i * 3);
      m.geometry.attributes.fill.array.set(color, i * 3);
    });
    m.material.depthTest = false;
    m.renderOrder = 2;
    this.jointMarks = m;
    this.scene.add(m);
    this.setMarkerRadius(...this.markerSize);
  }

  // The segment under a ray, or null.
  pick(raycaster) {
    if (!this.ribbon.geometry.boundingSphere) this.ribbon.geometry.computeBoundingSphere();
    const hit = raycaster.intersectObject(this.ribbon, false)[0];
    return hit ? Math.floor(hit.faceIndex / 2) : null;
  }
}

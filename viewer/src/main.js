// The page `chainrig view` writes: the rig in 3-D over its evaluated times, and `chainrigView`,
// a small read-only object through which a test or a user's script reads and drives it.
import * as THREE from 'three';
import { OrbitControls } from 'three/addons/controls/OrbitControls.js';
import { readRig } from './rig_data.js';
import { RigScene } from './rig_scene.js';
import { revealedQuad } from './reveal_cut.js';
import { jointMarks } from './joints.js';
import { marked, marksFor } from './point_marks.js';
import { fieldOfView, fitScale, namedView, rigBounds, startView } from './camera_views.js';
import { clockText, fillFailing, fillInfo, fillKeys, fillLegend } from './panels.js';

// The rig's colours are shown as the host shows them, with no conversion of colour spaces.
THREE.ColorManagement.enabled = false;

const $ = (id) => document.getElementById(id);

class FrameClock {
  constructor(size) {
    this.size = size;
    this.intervals = [];
    this.work = [];
    this.last = null;
  }

  tick(now, workMs) {
    if (this.last !== null) this.intervals.push(now - this.last);
    this.last = now;
    this.work.push(workMs);
    if (this.intervals.length > this.size) this.intervals.shift();
    if (this.work.length > this.size) this.work.shift();
  }

  stop() {
    this.last = null;
  }

  stats() {
    const mean = (list) => (list.length ? list.reduce((a, b) => a + b, 0) / list.length : null);
    const interval = mean(this.intervals);
    return {
      samples: this.intervals.length,
      frameMs: interval,
      fps: interval ? 1000 / interval : null,
      workMs: mean(this.work),
      worstWorkMs: this.work.length ? Math.max(...this.work) : null,
    };
  }
}

class View {
  constructor(frames) {
    this.frames = frames;
    this.rig = frames.rig;
    this.canvas = $('view');
    this.renderer = new THREE.WebGLRenderer({ canvas: this.canvas, antialias: true });
    this.renderer.outputColorSpace = THREE.LinearSRGBColorSpace;
    this.renderer.setPixelRatio(window.devicePixelRatio || 1);
    this.rigScene = new RigScene(frames);
    this.camera = new THREE.PerspectiveCamera(45, 1, 1, 1e7);
    this.controls = new OrbitControls(this.camera, this.canvas);
    this.controls.addEventListener('change', () => this.requestRender());
    this.bounds = rigBounds(frames);
    this.frame = 0;
    this.playing = false;
    this.playTime = 0;
    this.clock = new FrameClock(120);
    this.showJoints = false;
    this.marks = null;
    this.renderPending = false;
    this.resize();
    this.setView(startView(this.rig));
    this.setFrame(0);
    window.addEventListener('resize', () => {
      this.resize();
      this.requestRender();
    });
  }

  resize() {
    const width = window.innerWidth;
    const height = window.innerHeight;
    this.renderer.setSize(width, height, true);
    this.camera.aspect = width / height;
    this.camera.fov = fieldOfView(this.rig, width, height);
    this.camera.far = Math.max(1e5, this.rig.camera.zoom * 100);
    this.camera.updateProjectionMatrix();
    // Joint marks as preview's largest markers: the composition's width on screen over 240, 2 to
    // 6 pixels; the points' own are sized with their spacing, at every picture.
    this.compWidth = this.rig.comp.width * fitScale(this.rig.comp, width, height);
    const radius = Math.min(Math.max(this.compWidth / 240, 2), 6);
    this.rigScene.setMarkerRadius(radius, this.renderer.getPixelRatio(), height);
  }

  // Each rig's points marked as preview marks them, for the picture about to be drawn: where they
  // appear from this camera sets their size and how many are drawn.
  updatePointMarks() {
    const { frames } = this;
    const width = this.canvas.clientWidth;
    const height = this.canvas.clientHeight;
    this.camera.updateMatrixWorld();
    const v = new THREE.Vector3();
    const radii = new Array(frames.pointCount).fill(0);
    frames.pathStarts.forEach((start, k) => {
      const end = k + 1 < frames.pathStarts.length ? frames.pathStarts[k + 1] : frames.pointCount;
      const path = [];
      for (let p = start; p < end; ++p) {
        v.fromArray(frames.point(this.frame, p)).project(this.camera);
        const seen = Number.isFinite(v.x + v.y + v.z) && v.z >= -1 && v.z <= 1;
        path.push(seen ? { x: ((v.x + 1) / 2) * width, y: ((1 - v.y) / 2) * height } : null);
      }
      const marks = marksFor(path, this.compWidth);
      for (let along = 0; along < path.length; ++along) {
        if (along === 0) radii[start] = marks.firstRadius;
        else if (marked(marks, along)) radii[start + along] = marks.radius;
      }
    });
    this.pointRadii = radii;
    this.rigScene.setPointRadii(radii);
  }

  setView({ position, target, up }) {
    this.camera.up.copy(up);
    this.camera.position.copy(position);
    this.controls.target.copy(target);
    this.camera.lookAt(target);
    this.controls.update();
    this.requestRender();
  }

  resetView() {
    this.setView(startView(this.rig));
  }

  namedView(name) {
    this.setView(namedView(name, this.bounds, this.rig, this.camera.fov, this.camera.aspect));
  }

  setFrame(f) {
    const last = this.frames.times.length - 1;
    this.frame = Math.min(Math.max(Math.round(f), 0), last);
    this.rigScene.setFrame(this.frame);
    if (this.showJoints) this.updateJoints();
    $('slider').value = String(this.frame);
    $('clock').textContent = clockText(this.frames, this.frame);
    this.failures = this.frames.failuresAt(this.frame);
    fillFailing($('failing'), this.failures, this.frames.times[this.frame]);
    this.fillSelection();
    this.requestRender();
  }

  select(s) {
    this.rigScene.select(s);
    this.fillSelection();
    this.requestRender();
  }

  fillSelection() {
    const s = this.rigScene.selected;
    if (s === null) {
      fillInfo($('info'), null);
      return;
    }
    const segment = { ...this.rig.segments[s], index: s };
    const onIt = this.failures.filter((failure) => failure.segment === s);
    fillInfo($('info'), segment, this.frames.corners(this.frame, s), this.frames.shown(this.frame, s), onIt);
  }

  toggleJoints() {
    this.showJoints = !this.showJoints;
    $('joints').setAttribute('aria-pressed', String(this.showJoints));
    if (this.showJoints) {
      this.updateJoints();
    } else {
      this.marks = null;
      this.rigScene.markJoints(null);
      $('jointcount').textContent = '';
    }
    this.requestRender();
  }

  // The path points by the rig's own names for them, "0", "1", ...; fewer when they are missing.
  pathPoints() {
    const byName = new Map(this.rig.points.map((p, i) => [p.name, i]));
    const out = [];
    for (let k = 0; byName.has(String(k)); ++k) out.push(this.frames.point(this.frame, byName.get(String(k))));
    return out;
  }

  updateJoints() {
    const segments = this.rig.segments.map((_, s) => this.frames.corners(this.frame, s));
    this.marks = jointMarks(segments, this.pathPoints(), this.rig.path.width, this.rig.path.closed);
    this.rigScene.markJoints(this.marks);
    const width = this.rig.path.width === null ? 'no Width found' : `Width ${this.rig.path.width}`;
    $('jointcount').textContent =
      `${this.marks.far.length} far (${width}), ${this.marks.crossed.length} crossed`;
  }

  play() {
    if (this.frames.times.length < 2) return;
    this.playing = true;
    this.playTime = this.frames.times[this.frame];
    this.playStart = null;
    $('play').textContent = 'Pause';
    this.requestRender();
  }

  pause() {
    this.playing = false;
    this.clock.stop();
    $('play').textContent = 'Play';
  }

  requestRender() {
    if (this.renderPending) return;
    this.renderPending = true;
    requestAnimationFrame((now) => this.animate(now));
  }

  // One picture; while playing, the time runs on at the composition's pace and loops.
  animate(now) {
    this.renderPending = false;
    const start = performance.now();
    if (this.playing) {
      const times = this.frames.times;
      if (this.lastNow !== undefined && this.lastNow !== null) this.playTime += (now - this.lastNow) / 1000;
      this.lastNow = now;
      if (this.playTime > times[times.length - 1]) this.playTime = times[0];
      const f = this.frames.frameAt(this.playTime);
      if (f !== this.frame) this.setFrame(f);
    } else {
      this.lastNow = null;
    }
    this.updatePointMarks();
    this.renderer.render(this.rigScene.scene, this.camera);
    if (this.playing) {
      this.clock.tick(now, performance.now() - start);
      this.requestRender();
    }
  }

  renderNow() {
    this.updatePointMarks();
    this.renderer.render(this.rigScene.scene, this.camera);
  }

  // The segment under a point of the canvas, in CSS pixels.
  pickAt(x, y) {
    const rect = this.canvas.getBoundingClientRect();
    const ndc = new THREE.Vector2(((x - rect.left) / rect.width) * 2 - 1, -((y - rect.top) / rect.height) * 2 + 1);
    const raycaster = new THREE.Raycaster();
    raycaster.setFromCamera(ndc, this.camera);
    return this.rigScene.pick(raycaster);
  }

  // Where a world point is on the canvas, in CSS pixels, or null behind the camera.
  project(p) {
    const v = new THREE.Vector3(...p).project(this.camera);
    if (v.z < -1 || v.z > 1) return null;
    const rect = this.canvas.getBoundingClientRect();
    return { x: rect.left + ((v.x + 1) / 2) * rect.width, y: rect.top + ((1 - v.y) / 2) * rect.height };
  }

  // The point layer nearest a canvas point within its marker, or null; a point whose marker is
  // thinned away is not under the pointer.
  pointAt(x, y) {
    let best = null;
    for (let p = 0; p < this.frames.pointCount; ++p) {
      if (!(this.pointRadii?.[p] > 0)) continue;
      const reach = this.pointRadii[p] + 2;
      const at = this.frames.point(this.frame, p);
      const seen = this.project(at);
      if (!seen) continue;
      const d = Math.hypot(seen.x - x, seen.y - y);
      if (d <= reach && (best === null || d < best.d)) best = { p, d, at };
    }
    return best;
  }
}

function wire(view) {
  const { frames } = view;
  const slider = $('slider');
  slider.max = String(frames.times.length - 1);
  slider.addEventListener('input', () => {
    view.pause();
    view.setFrame(Number(slider.value));
  });
  $('play').addEventListener('click', () => (view.playing ? view.pause() : view.play()));
  $('back').addEventListener('click', () => { view.pause(); view.setFrame(view.frame - 1); });
  $('forward').addEventListener('click', () => { view.pause(); view.setFrame(view.frame + 1); });
  $('reset').addEventListener('click', () => view.resetView());
  for (const name of ['front', 'top', 'side']) $(name).addEventListener('click', () => view.namedView(name));
  $('joints').addEventListener('click', () => view.toggleJoints());
  window.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement && e.target.type !== 'range') return;
    if (e.key === ' ') {
      e.preventDefault();
      view.playing ? view.pause() : view.play();
    } else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
      e.preventDefault();
      view.pause();
      view.setFrame(view.frame + (e.key === 'ArrowRight' ? 1 : -1));
    } else if (e.key === 'h' || e.key === 'H') {
      document.body.classList.toggle('bare');
    } else if (e.key === 'r' || e.key === 'R') {
      view.resetView();
    } else if (e.key === 'j' || e.key === 'J') {
      view.toggleJoints();
    }
  });

  // A click selects the segment under it; a drag turns the view and selects nothing.
  let down = null;
  view.canvas.addEventListener('pointerdown', (e) => { down = { x: e.clientX, y: e.clientY }; });
  view.canvas.addEventListener('pointerup', (e) => {
    if (down && Math.hypot(e.clientX - down.x, e.clientY - down.y) < 4 && e.button === 0) {
      view.select(view.pickAt(e.clientX, e.clientY));
    }
    down = null;
  });
  const tip = $('tip');
  view.canvas.addEventListener('pointermove', (e) => {
    const hit = e.buttons === 0 ? view.pointAt(e.clientX, e.clientY) : null;
    tip.style.display = hit ? 'block' : 'none';
    if (hit) {
      const point = view.rig.points[hit.p];
      tip.textContent = `point ${point.name} (layer ${point.layer}) [${hit.at.map((v) => v.toFixed(1)).join(', ')}]`;
      tip.style.left = `${e.clientX + 12}px`;
      tip.style.top = `${e.clientY + 12}px`;
    }
  });

  const rig = view.rig;
  $('title').textContent = rig.comp.name;
  $('summary').textContent =
    `${rig.segments.length} segments, ${rig.points.length} points, ${frames.times.length} times ` +
    `from ${frames.times[0].toFixed(3)} to ${frames.times[frames.times.length - 1].toFixed(3)} s`;
  const colours = fillLegend($('legend'), rig);
  const theme = rig.path.theme === null ? '' : `Color Theme ${rig.path.theme}: `;
  $('legendtitle').textContent = `${theme}${colours} colour${colours === 1 ? '' : 's'}`;
  fillKeys($('keys'), rig.path.keys, frames.times);
  if (rig.segments.length === 0) {
    const note = $('norig');
    note.textContent =
      `"${rig.comp.name}" holds no rig: no segment layers to show. ` +
      'Name the composition that holds the motion path layer with --comp, or leave --comp out.';
    note.classList.add('shown');
  }
}

function expose(view, loadMs) {
  const { frames } = view;
  const segmentState = (s) => ({
    index: s,
    name: view.rig.segments[s].name,
    layer: view.rig.segments[s].layer,
    shown: frames.shown(view.frame, s),
    corners: frames.corners(view.frame, s),
    drawn: view.rigScene.drawn[s],
  });
  window.chainrigView = Object.freeze({
    get time() { return frames.times[view.frame]; },
    get frame() { return view.frame; },
    get times() { return [...frames.times]; },
    get playing() { return view.playing; },
    get selected() { return view.rigScene.selected; },
    get camera() {
      const c = view.camera;
      return {
        position: c.position.toArray(),
        target: view.controls.target.toArray(),
        up: c.up.toArray(),
        fov: c.fov,
        aspect: c.aspect,
      };
    },
    segmentCount: frames.segmentCount,
    segment: segmentState,
    segments: () => view.rig.segments.map((_, s) => segmentState(s)),
    failures: () => view.failures.map((f) => ({ ...f })),
    joints: () => (view.showJoints ? structuredClone(view.marks) : null),
    frameStats: () => view.clock.stats(),
    loadMs,
    setTime: (t) => { view.pause(); view.setFrame(frames.frameAt(t)); return frames.times[view.frame]; },
    setFrame: (f) => { view.pause(); view.setFrame(f); return view.frame; },
    select: (s) => view.select(s === null ? null : Math.min(Math.max(s, 0), frames.segmentCount - 1)),
    play: () => view.play(),
    pause: () => view.pause(),
    resetView: () => view.resetView(),
    view: (name) => view.namedView(name),
    toggleJoints: () => view.toggleJoints(),
    setPanels: (shown) => { document.body.classList.toggle('bare', !shown); },
    project: (p) => view.project(p),
    render: () => view.renderNow(),
    cut: (corners, shown) => revealedQuad(corners, shown),
    marksFor: (path, areaWidth) => marksFor(path, areaWidth),
    pointMarks: () =>
      view.rig.points.map((p, i) => ({
        name: p.name,
        layer: p.layer,
        at: frames.point(view.frame, i),
        radius: view.pointRadii[i],
      })),
  });
}

function start() {
  let view;
  try {
    view = new View(readRig(document));
  } catch (e) {
    const note = $('norig');
    note.textContent = `This page cannot show the rig: ${e.message}`;
    note.classList.add('shown');
    throw e;
  }
  wire(view);
  expose(view, performance.now());
  document.body.dataset.ready = 'true';
}

start();

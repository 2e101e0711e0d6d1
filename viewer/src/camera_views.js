// The page's camera. It starts as the host's default 50 mm camera, the one `chainrig preview`
// draws from, with the composition fitted to the canvas as preview fits it to its picture, so
// that the first picture is preview's; front, top and side views look at the rig's middle.
import * as THREE from 'three';

// The composition's scale on a canvas of that size, as preview fits it: as large as fits.
export function fitScale(comp, width, height) {
  return Math.min(width / comp.width, height / comp.height);
}

// The vertical field of view at which the composition's plane, at the camera's zoom distance,
// fills the canvas as preview fills its picture.
export function fieldOfView(rig, width, height) {
  const scale = fitScale(rig.comp, width, height);
  return THREE.MathUtils.radToDeg(2 * Math.atan(height / scale / 2 / rig.camera.zoom));
}

// The start view: where the host's camera stands, looking along +z, y down.
export function startView(rig) {
  const { centerX, centerY, zoom } = rig.camera;
  return {
    position: new THREE.Vector3(centerX, centerY, -zoom),
    target: new THREE.Vector3(centerX, centerY, 0),
    up: new THREE.Vector3(0, -1, 0),
  };
}

// The box around every corner and point at every time, for the other views.
export function rigBounds(frames) {
  const box = new THREE.Box3();
  // Each corner the page holds stands at some time, and every time's corners are held.
  const v = frames.heldCorners;
  const point = new THREE.Vector3();
  for (let at = 0; at < v.length; at += 3) {
    point.set(v[at], v[at + 1], v[at + 2]);
    if (Number.isFinite(point.x + point.y + point.z)) box.expandByPoint(point);
  }
  if (box.isEmpty()) {
    const { width, height } = frames.rig.comp;
    box.set(new THREE.Vector3(0, 0, 0), new THREE.Vector3(width, height, 0));
  }
  return box;
}

// Front, top and side: looking at the rig's middle from far enough to see all of it.
export function namedView(name, bounds, rig, fovDegrees, aspect) {
  const center = bounds.getCenter(new THREE.Vector3());
  const radius = Math.max(bounds.getSize(new THREE.Vector3()).length() / 2, 1);
  const half = THREE.MathUtils.degToRad(fovDegrees) / 2;
  const narrowest = Math.min(half, Math.atan(Math.tan(half) * aspect));
  const distance = Math.max(rig.camera.zoom, (radius / Math.sin(narrowest)) * 1.05);
  // The orbit keeps the host's up (-y); from above, a hair in front of straight down, so that
  // the far side of the rig is at the top of the picture.
  const directions = {
    front: new THREE.Vector3(0, 0, -1),
    top: new THREE.Vector3(0, -1, -1e-3).normalize(),
    side: new THREE.Vector3(1, 0, 0),
  };
  return {
    position: center.clone().addScaledVector(directions[name], distance),
    target: center,
    up: new THREE.Vector3(0, -1, 0),
  };
}

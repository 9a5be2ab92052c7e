// SPDX-License-Identifier: Apache-2.0
// three.js as a judge of the export: GLTFLoader, AnimationMixer and
// getVertexPosition (skinning and morph targets on the CPU, no WebGL) pose
// the converted model at a time, and the corners of its triangles, in index
// order, are compared with the library's fill at the same time.
import * as THREE from 'three';
import { GLTFLoader } from 'three/addons/loaders/GLTFLoader.js';
import { writeGlb, withoutImages } from './glb.mjs';

/** Loads a GLB (its images left out: Node decodes none) into a three.js scene. */
export async function load(glb) {
  const bytes = writeGlb(withoutImages(glb));
  return new Promise((resolve, reject) =>
    new GLTFLoader().parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength), '', resolve,
      reject));
}

/**
 * Linear interpolation of quaternion components, normalised: how consumers
 * that do not slerp (Blender among them) play a LINEAR rotation.
 */
class ComponentwiseQuaternionInterpolant extends THREE.Interpolant {
  interpolate_(i1, t0, t, t1) {
    const out = this.resultBuffer, v = this.sampleValues, s = (t - t0) / (t1 - t0);
    const a = (i1 - 1) * 4, b = i1 * 4;
    let n = 0;
    for (let c = 0; c < 4; c++) {
      out[c] = v[a + c] + (v[b + c] - v[a + c]) * s;
      n += out[c] * out[c];
    }
    n = Math.sqrt(n) || 1;
    for (let c = 0; c < 4; c++) out[c] /= n;
    return out;
  }
}

/** Makes every LINEAR rotation track of the clips blend components, as {@link ComponentwiseQuaternionInterpolant}. */
export function blendQuaternionComponents(clips) {
  for (const clip of clips)
    for (const track of clip.tracks)
      if (track instanceof THREE.QuaternionKeyframeTrack && track.getInterpolation() === THREE.InterpolateLinear)
        track.createInterpolant = function (result) {
          return new ComponentwiseQuaternionInterpolant(this.times, this.values, this.getValueSize(), result);
        };
}

/**
 * Times strictly between keys of an animation: a third and a half of the way
 * through segments spread over the whole clip, at most `most` of them.
 */
export function timesBetweenKeys(clip, most) {
  const all = new Set();
  for (const track of clip.tracks) for (const t of track.times) all.add(t);
  const keys = [...all].sort((a, b) => a - b);
  const times = [];
  for (let k = 0; k + 1 < keys.length; k++) {
    const a = keys[k], b = keys[k + 1];
    if (b - a > 1e-6) times.push(a + (b - a) / 3, a + (b - a) / 2);
  }
  if (times.length <= most) return times;
  const picked = [];
  for (let i = 0; i < most; i++) picked.push(times[Math.floor((i * (times.length - 1)) / (most - 1))]);
  return picked;
}

/** The meshes of the scene by glTF mesh and primitive index, in that order. */
function primitives(gltf) {
  const found = [];
  gltf.scene.traverse((o) => {
    if (!o.isMesh) return;
    const a = gltf.parser.associations.get(o);
    if (a && a.meshes !== undefined) found.push({ mesh: o, index: a.meshes, primitive: a.primitives ?? 0 });
  });
  found.sort((x, y) => x.index - y.index || x.primitive - y.primitive);
  return found;
}

/**
 * The corners three.js shows: for each visible glTF mesh (a node scaled to
 * nothing is hidden), each primitive's indices expanded to world positions.
 * Returns a Float64Array of 3 per corner, from the meshes drawn.
 */
export function corners(gltf) {
  gltf.scene.updateMatrixWorld(true);
  const out = [];
  const v = new THREE.Vector3();
  for (const { mesh } of primitives(gltf)) {
    if (Math.abs(mesh.matrixWorld.determinant()) < 1e-30) continue;
    const g = mesh.geometry, index = g.index;
    const n = index ? index.count : g.attributes.position.count;
    for (let k = 0; k < n; k++) {
      mesh.getVertexPosition(index ? index.getX(k) : k, v);
      v.applyMatrix4(mesh.matrixWorld);
      out.push(v.x, v.y, v.z);
    }
  }
  return Float64Array.from(out);
}

/**
 * The worst distance between three.js's corners and the library's over
 * triangles (9 floats each); `reversed` pairs glTF corners (0, 1, 2) with the
 * library's (0, 2, 1), as the export writes MD2's clockwise triangles.
 */
export function worstDistance(three, library, reversed) {
  if (three.length !== library.length) return Infinity;
  const order = reversed ? [0, 2, 1] : [0, 1, 2];
  let worst = 0;
  for (let t = 0; t < library.length; t += 9)
    for (let c = 0; c < 3; c++) {
      const a = t + 3 * c, b = t + 3 * order[c];
      const d = Math.hypot(three[a] - library[b], three[a + 1] - library[b + 1], three[a + 2] - library[b + 2]);
      if (!(d <= worst)) worst = Number.isNaN(d) ? Infinity : Math.max(worst, d);
    }
  return worst;
}

/** Poses the scene at a time of one animation, alone at full weight. */
export function pose(gltf, mixer, clip, time) {
  mixer.stopAllAction();
  const action = mixer.clipAction(clip);
  action.reset();
  action.play();
  mixer.setTime(time);
}

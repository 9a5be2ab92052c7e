// SPDX-License-Identifier: Apache-2.0
// Reading and rewriting binary glTF: the JSON and BIN chunks, accessors as
// numbers, and the edits the checks make (images left out for three.js in
// Node, which has no image decoder; the deliberate faults).

const GLB_MAGIC = 0x46546c67, JSON_CHUNK = 0x4e4f534a, BIN_CHUNK = 0x004e4942;

/** The JSON and BIN chunks of a GLB. */
export function readGlb(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (view.getUint32(0, true) !== GLB_MAGIC) throw new Error('not a GLB');
  let at = 12, json = null, bin = null;
  while (at + 8 <= bytes.byteLength) {
    const length = view.getUint32(at, true), type = view.getUint32(at + 4, true);
    const chunk = bytes.subarray(at + 8, at + 8 + length);
    if (type === JSON_CHUNK) json = JSON.parse(new TextDecoder().decode(chunk));
    else if (type === BIN_CHUNK) bin = new Uint8Array(chunk); // a copy the edits may change
    at += 8 + length;
  }
  if (!json) throw new Error('GLB without JSON');
  return { json, bin };
}

/** A GLB of a JSON object and a BIN chunk, padded as the format wants. */
export function writeGlb({ json, bin }) {
  const text = new TextEncoder().encode(JSON.stringify(json));
  const jsonLength = (text.length + 3) & ~3, binLength = bin ? (bin.length + 3) & ~3 : 0;
  const total = 12 + 8 + jsonLength + (bin ? 8 + binLength : 0);
  const out = new Uint8Array(total), view = new DataView(out.buffer);
  view.setUint32(0, GLB_MAGIC, true);
  view.setUint32(4, 2, true);
  view.setUint32(8, total, true);
  view.setUint32(12, jsonLength, true);
  view.setUint32(16, JSON_CHUNK, true);
  out.fill(0x20, 20, 20 + jsonLength);
  out.set(text, 20);
  if (bin) {
    const at = 20 + jsonLength;
    view.setUint32(at, binLength, true);
    view.setUint32(at + 4, BIN_CHUNK, true);
    out.set(bin, at + 8);
  }
  return out;
}

const COMPONENTS = { SCALAR: 1, VEC2: 2, VEC3: 3, VEC4: 4, MAT4: 16 };
const TYPES = {
  5120: [1, 'getInt8'], 5121: [1, 'getUint8'], 5122: [2, 'getInt16'], 5123: [2, 'getUint16'],
  5125: [4, 'getUint32'], 5126: [4, 'getFloat32'],
};

/**
 * Where an accessor's elements lie in the BIN chunk (dense accessors only):
 * { count, components, size, offsets(i, c), get(i, c), set(i, c, v) }.
 */
export function accessorView(glb, index) {
  const a = glb.json.accessors[index];
  if (a.bufferView === undefined) throw new Error(`accessor ${index} has no buffer view`);
  const bv = glb.json.bufferViews[a.bufferView];
  const [size, getter] = TYPES[a.componentType];
  const components = COMPONENTS[a.type];
  const stride = bv.byteStride || size * components;
  const base = (bv.byteOffset || 0) + (a.byteOffset || 0);
  const view = new DataView(glb.bin.buffer, glb.bin.byteOffset, glb.bin.byteLength);
  const setter = 'set' + getter.slice(3);
  const at = (i, c) => base + i * stride + c * size;
  return {
    count: a.count, components, componentType: a.componentType,
    get: (i, c) => view[getter](at(i, c), true),
    set: (i, c, v) => view[setter](at(i, c), v, true),
  };
}

/** The JSON without images, textures and samplers, and its materials without texture references. */
export function withoutImages(glb) {
  const json = structuredClone(glb.json);
  delete json.images;
  delete json.textures;
  delete json.samplers;
  for (const m of json.materials || []) {
    if (m.pbrMetallicRoughness) {
      delete m.pbrMetallicRoughness.baseColorTexture;
      delete m.pbrMetallicRoughness.metallicRoughnessTexture;
    }
    delete m.normalTexture;
    delete m.occlusionTexture;
    delete m.emissiveTexture;
  }
  return { json, bin: glb.bin };
}

/** The diagonal of the box of every POSITION accessor of the meshes: the bind pose (MS3D) or frame 0 (MD2). */
export function modelSize(glb) {
  const min = [Infinity, Infinity, Infinity], max = [-Infinity, -Infinity, -Infinity];
  for (const mesh of glb.json.meshes || [])
    for (const p of mesh.primitives) {
      const a = glb.json.accessors[p.attributes.POSITION];
      if (!a.min || !a.max) continue;
      for (let c = 0; c < 3; c++) {
        min[c] = Math.min(min[c], a.min[c]);
        max[c] = Math.max(max[c], a.max[c]);
      }
    }
  return Math.hypot(max[0] - min[0], max[1] - min[1], max[2] - min[2]);
}

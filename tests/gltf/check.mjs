// SPDX-License-Identifier: Apache-2.0
// The glTF export judged by engines nobody here wrote. For each model file:
// model-tool convert writes the default export (as .glb and as .gltf), the
// --cubic one and (MD2) the --quantize one; the Khronos validator must report
// no error and no warning for each; three.js (GLTFLoader, AnimationMixer, getVertexPosition)
// poses each at times between keys of every animation and must agree with
// the library's fill at the same time (fill_at, over the C API): every
// corner within 1e-5 of the model's size with --cubic and for MD2, within
// the bound convert printed by default, beyond what 32-bit key times allow
// (the corner's speed times about an ulp of the time), both when three.js
// slerps rotations and when they are blended component-wise, as Blender does;
// Assimp must import the default export with its meshes, faces, bones, nodes
// and animations; gltfpack's output of it must still validate. With
// --mutations, deliberately broken exports (a wrong tangent, a quaternion
// sign flipped so that a component-wise blend leaves the short arc, morph
// weights a frame late) must each fail the three.js check.
//
// A model given a range list (--clips NAME=LIST) is also converted with
// --clips LIST, and each clip's animation is held to the library playing the
// clip's frames (as clip-ranges, model-tool's reading of the list, gives them).
//
// usage: node check.mjs --tool MODEL_TOOL --fill FILL_AT --clip-ranges CLIP_RANGES --out DIR
//        [--clips NAME=LIST]... [--times N] [--mutations] MODEL...
// A model that does not exist is skipped, naming it. Ends with a line
// "N passed, N failed, N skipped".
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import validator from 'gltf-validator';
import { accessorView, modelSize, readGlb, writeGlb } from './glb.mjs';
import { blendQuaternionComponents, corners, load, pose, timesBetweenKeys, worstDistance } from './pose.mjs';

const args = process.argv.slice(2);
const opt = { models: [], mutations: false, times: 24, clips: {} };
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--tool') opt.tool = args[++i].split(' ');
  else if (args[i] === '--fill') opt.fill = args[++i];
  else if (args[i] === '--out') opt.out = args[++i];
  else if (args[i] === '--times') opt.times = Number(args[++i]);
  else if (args[i] === '--mutations') opt.mutations = true;
  else if (args[i] === '--clip-ranges') opt.clipRanges = args[++i];
  else if (args[i] === '--clips' || args[i].startsWith('--clips=')) {
    const [model, list] = (args[i] === '--clips' ? args[++i] : args[i].slice(8)).split(/=(.*)/s);
    opt.clips[model] = list;
  }
  else opt.models.push(args[i]);
}
fs.mkdirSync(opt.out, { recursive: true });

const CUBIC_TOLERANCE = 1e-5;
/** Seconds between a pose and the one that gives the corners' speed. */
const SPEED_STEP = 1e-4;
let passed = 0, failed = 0, skipped = 0;
const figures = [];

function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}

/** model-tool convert; returns what it printed, or throws with its message. */
function convert(model, out, flags) {
  const r = spawnSync(opt.tool[0], [...opt.tool.slice(1), 'convert', model, out, ...flags], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`convert ${path.basename(model)} ${flags.join(' ')}: ${r.stderr.trim()}`);
  return r.stdout + r.stderr;
}

/** The worst deviation convert printed, in model units, or null. */
function printedBound(text) {
  const m = /worst deviation[^0-9]*([0-9.eE+-]+)/.exec(text);
  return m ? Number(m[1]) : null;
}

/** The validator's report of a GLB, or of a .gltf whose other files lie in `dir`. */
async function validate(bytes, name, dir) {
  const externalResourceFunction = (uri) => fs.promises.readFile(path.join(dir, decodeURIComponent(uri)))
    .then((b) => new Uint8Array(b));
  const report = await validator.validateBytes(bytes, { uri: name, maxIssues: 50, ...(dir ? { externalResourceFunction } : {}) });
  const issues = report.issues;
  const shown = issues.messages.filter((m) => m.severity <= 1).map((m) => `${m.code} ${m.pointer || ''}: ${m.message}`);
  return { errors: issues.numErrors, warnings: issues.numWarnings, shown };
}

/** The frames of each clip of a range list as convert defines them, by name. */
function clipRanges(model, list) {
  const text = execFileSync(opt.clipRanges, [model, list], { encoding: 'utf8' });
  const ranges = {};
  for (const line of text.split('\n')) {
    const m = /^(\S+) (\S+) (.*)$/.exec(line);
    if (m) ranges[m[3]] = [Number(m[1]), Number(m[2])];
  }
  return ranges;
}

/**
 * The library's fill at each (animation, time): one Float32Array of positions
 * each. An animation named in `ranges` plays those frames.
 */
function libraryFills(model, requests, ranges = {}) {
  const line = ([name, t]) => `${ranges[name] ? `@${ranges[name][0]}:${ranges[name][1]}` : name} ${t.toPrecision(17)}`;
  const input = requests.map(line).join('\n') + '\n';
  const out = execFileSync(opt.fill, [model], { input, maxBuffer: 1 << 30 });
  const newline = out.indexOf(10);
  const [format, count] = out.subarray(0, newline).toString().split(' ');
  const floats = Number(count), data = out.subarray(newline + 1);
  const fills = [];
  for (let r = 0; r < requests.length; r++) {
    const chunk = data.subarray(r * floats * 4, (r + 1) * floats * 4);
    fills.push(new Float32Array(chunk.buffer.slice(chunk.byteOffset, chunk.byteOffset + chunk.byteLength)));
  }
  return { format, fills };
}

/**
 * three.js against the library over every animation of a GLB: the worst
 * corner distance, with rotations slerped and (when asked) blended
 * component-wise.
 */
async function threeAgainstLibrary(model, glb, componentwise, times, ranges) {
  const modes = componentwise ? ['slerp', 'componentwise'] : ['slerp'];
  const result = {};
  let lib = null;
  for (const mode of modes) {
    const gltf = await load(glb);
    if (mode === 'componentwise') blendQuaternionComponents(gltf.animations);
    const rest = [];
    gltf.scene.traverse((o) => rest.push([o, o.position.clone(), o.quaternion.clone(), o.scale.clone()]));
    const mixer = new THREE.AnimationMixer(gltf.scene);
    const requests = [];
    for (const clip of gltf.animations) for (const t of timesBetweenKeys(clip, times)) requests.push([clip, t]);
    // Each pose also a little later, for the speed of the library's corners there.
    // Each pose also a little before and after, for the speed of the library's corners there.
    if (!lib)
      lib = libraryFills(model, requests.flatMap(([clip, t]) => [[clip.name, t],
        [clip.name, Math.max(t - SPEED_STEP, 0)], [clip.name, Math.min(t + SPEED_STEP, clip.duration)]]), ranges);
    let worst = 0, where = '', excess = 0, slack = 0;
    requests.forEach(([clip, t], r) => {
      for (const [o, p, q, s] of rest) {
        o.position.copy(p);
        o.quaternion.copy(q);
        o.scale.copy(s);
        if (o.morphTargetInfluences) o.morphTargetInfluences.fill(0);
      }
      pose(gltf, mixer, clip, t);
      const [here, before, after] = lib.fills.slice(3 * r, 3 * r + 3);
      // glTF key times are 32-bit floats: a curve can sit up to about an ulp of its times early or late, which
      // moves a corner by its speed (the slower side's, should a step cross a jump) times that.
      const speed = Math.min(fastest(here, before), fastest(here, after)) / SPEED_STEP;
      const rounding = speed * Math.max(t, 1) * 2 ** -23;
      const d = worstDistance(corners(gltf), here, lib.format === 'md2');
      if (!(d - rounding <= excess)) excess = d - rounding;
      if (!(d <= worst)) {
        worst = d;
        slack = rounding;
        where = `${clip.name} at ${t.toFixed(4)} s`;
      }
    });
    result[mode] = { worst, excess, where, slack, poses: requests.length, animations: gltf.animations.length };
  }
  return result;
}

/** The farthest a corner moves between two fills. */
function fastest(a, b) {
  let most = 0;
  for (let i = 0; i < a.length; i += 3) most = Math.max(most, Math.hypot(b[i] - a[i], b[i + 1] - a[i + 1], b[i + 2] - a[i + 2]));
  return most;
}

/** Assimp's counts of a file: meshes with their vertices, bones and faces; animations. */
function assimpInfo(file) {
  const r = spawnSync('assimp', ['info', file, '--raw'], { encoding: 'utf8', timeout: 120000 });
  const text = (r.stdout || '') + (r.stderr || '');
  const num = (label) => {
    const m = new RegExp(`^${label}:\\s+(\\d+)`, 'm').exec(text);
    return m ? Number(m[1]) : null;
  };
  const meshes = [...text.matchAll(/^\s+\d+ \(.*\): \[(\d+) \/ (\d+) \/ (\d+) \|/gm)].map((m) => ({
    bones: Number(m[2]), faces: Number(m[3]),
  }));
  return { ok: r.status === 0, meshes, nodes: num('Nodes'), animations: num('Animations'), error: text.split('\n').filter((l) => /ERROR/.test(l)).join(' ') };
}

/** What Assimp should find in a GLB: per primitive its faces and its skin's joints; the nodes; the animations. */
function expectedCounts(glb) {
  const meshes = [];
  for (const mesh of glb.json.meshes || [])
    for (const p of mesh.primitives) {
      const faces = p.indices !== undefined ? glb.json.accessors[p.indices].count / 3 : glb.json.accessors[p.attributes.POSITION].count / 3;
      const skin = (glb.json.nodes || []).find((n) => n.mesh === glb.json.meshes.indexOf(mesh) && n.skin !== undefined);
      meshes.push({ faces, joints: skin ? glb.json.skins[skin.skin].joints.length : 0 });
    }
  const roots = glb.json.scenes[glb.json.scene ?? 0].nodes.length;
  return { meshes, nodes: (glb.json.nodes || []).length + (roots > 1 ? 1 : 0), animations: (glb.json.animations || []).length };
}

/** The largest scale of a mesh node: the step of KHR_mesh_quantization's integers. */
function quantizationStep(glb) {
  let step = 0;
  for (const n of glb.json.nodes || []) if (n.mesh !== undefined && n.scale) step = Math.max(step, ...n.scale.map(Math.abs));
  return step;
}

/** The BIN sizes for the figures. */
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

async function checkModel(model) {
  const name = path.basename(model);
  if (!fs.existsSync(model)) {
    skipped++;
    console.log(`skip ${name}: ${model} is not there`);
    return;
  }
  const md2 = /\.md2$/i.test(name);
  const variants = [['default', []], ['cubic', ['--cubic']]];
  if (md2) variants.push(['quantized', ['--quantize']]);
  const list = opt.clips[name];
  const ranges = list && fs.existsSync(list) ? clipRanges(model, list) : undefined;
  if (ranges) variants.push(['clips', ['--clips', list]]);
  const row = { name };
  let size = null;
  for (const [variant, flags] of variants) {
    const file = path.join(opt.out, `${name}.${variant}.glb`);
    const printed = convert(model, file, flags);
    const bytes = new Uint8Array(fs.readFileSync(file));
    const glb = readGlb(bytes);
    if (size === null) size = modelSize(glb);
    row[`${variant}Size`] = bytes.length;

    const v = await validate(bytes, path.basename(file));
    row[`${variant}Validator`] = `${v.errors} errors, ${v.warnings} warnings`;
    check(v.errors === 0 && v.warnings === 0, `${name} ${variant}: validator: ${row[`${variant}Validator`]}`
      + (v.shown.length ? `\n       ${v.shown.slice(0, 5).join('\n       ')}` : ''));

    const exact = (variant !== 'default' && variant !== 'clips') || md2;
    // The printed bound has three significant digits.
    let bound = exact ? CUBIC_TOLERANCE * size : Math.max(1.005 * (printedBound(printed) ?? NaN), CUBIC_TOLERANCE * size);
    // Quantized targets are off by up to half a step of the mesh node's scale on each axis.
    if (variant === 'quantized') bound += (Math.sqrt(3) / 2) * quantizationStep(glb);
    if (variant === 'default' && !md2) row.printed = printedBound(printed) / size;
    const judged = await threeAgainstLibrary(model, glb, !exact, opt.times, variant === 'clips' ? ranges : {});
    if (variant === 'clips')
      check(judged.slerp.animations === 1 + Object.keys(ranges).length,
        `${name} --clips: ${judged.slerp.animations} animations for ${Object.keys(ranges).length} clips and "all"`);
    for (const [mode, r] of Object.entries(judged)) {
      row[`${variant}-${mode}`] = r.worst / size;
      check(r.excess <= bound, `${name} ${variant}: three.js (${mode}) over ${r.animations} animations, ${r.poses} poses:`
        + ` worst ${(r.worst / size).toExponential(2)} of the size (${r.where}; 32-bit key times allow`
        + ` ${(r.slack / size).toExponential(1)} there), bound ${(bound / size).toExponential(2)}`);
    }

    if (variant === 'default') {
      // The other container: the JSON with its .bin and images beside it.
      const dir = path.join(opt.out, `${name}.gltf`);
      fs.mkdirSync(dir, { recursive: true });
      convert(model, path.join(dir, 'model.gltf'), flags);
      const files = fs.readdirSync(dir).filter((f) => f !== 'model.gltf');
      const jv = await validate(new Uint8Array(fs.readFileSync(path.join(dir, 'model.gltf'))), 'model.gltf', dir);
      check(jv.errors === 0 && jv.warnings === 0, `${name} as .gltf (beside it ${files.join(', ')}): validator:`
        + ` ${jv.errors} errors, ${jv.warnings} warnings` + (jv.shown.length ? `\n       ${jv.shown.slice(0, 5).join('\n       ')}` : ''));

      const want = expectedCounts(glb), got = assimpInfo(file);
      // Imported raw, a mesh has a bone per joint of its skin; the nodes are the export's, under a root of
      // Assimp's own when the scene has several.
      const same = got.ok && got.animations === want.animations && got.nodes === want.nodes
        && got.meshes.length === want.meshes.length
        && want.meshes.every((m, i) => m.faces === got.meshes[i].faces && got.meshes[i].bones === m.joints);
      const list = (ms, bones) => ms.map((m) => `${m.faces}/${m[bones]}`).join(' ');
      check(same, `${name}: Assimp: ${got.ok ? `${got.meshes.length} meshes (faces/bones ${list(got.meshes, 'bones')}),`
        + ` ${got.nodes} nodes, ${got.animations} animations` : got.error}; the export: ${want.meshes.length} meshes`
        + ` (faces/skin joints ${list(want.meshes, 'joints')}), ${want.nodes} nodes, ${want.animations} animations`);
      row.assimp = got.ok ? `${got.meshes.length} meshes, ${got.animations} animations` : 'refused';
      const packed = path.join(opt.out, `${name}.packed.glb`);
      const p = spawnSync('gltfpack', ['-i', file, '-o', packed], { encoding: 'utf8', timeout: 120000 });
      if (check(p.status === 0, `${name}: gltfpack${p.status === 0 ? '' : ': ' + (p.stderr || '').trim()}`)) {
        const pv = await validate(new Uint8Array(fs.readFileSync(packed)), path.basename(packed));
        check(pv.errors === 0, `${name}: gltfpack's output validates: ${pv.errors} errors, ${pv.warnings} warnings`
          + (pv.shown.length ? `\n       ${pv.shown.slice(0, 5).join('\n       ')}` : ''));
      }
    }
  }
  figures.push(row);
}

/** The deliberate faults, each of which the three.js check must catch. */
async function checkMutations(ms3d, md2) {
  const faults = [];
  const make = (model, flags, variant) => {
    const file = path.join(opt.out, `${path.basename(model)}.${variant}.glb`);
    if (!fs.existsSync(file)) convert(model, file, flags);
    return readGlb(new Uint8Array(fs.readFileSync(file)));
  };
  // A wrong tangent: each cubic translation's out-tangent at its middle key pushed by half the model's size.
  {
    const glb = make(ms3d, ['--cubic'], 'cubic');
    const size = modelSize(glb);
    let changed = 0;
    for (const a of glb.json.animations || [])
      for (const ch of a.channels) {
        const s = a.samplers[ch.sampler];
        if (ch.target.path !== 'translation' || s.interpolation !== 'CUBICSPLINE') continue;
        const out = accessorView(glb, s.output), keys = out.count / 3;
        if (keys < 3) continue;
        const k = Math.floor(keys / 2);
        out.set(3 * k + 2, 0, out.get(3 * k + 2, 0) + 0.5 * size);
        changed++;
      }
    faults.push([ms3d, 'a wrong tangent', glb, false, changed]);
  }
  // A quaternion sign flipped at each rotation's middle key: the same rotation, but a component-wise blend
  // now leaves the short arc on both neighbouring segments.
  {
    const glb = make(ms3d, [], 'default');
    let changed = 0;
    for (const a of glb.json.animations || [])
      for (const ch of a.channels) {
        const s = a.samplers[ch.sampler];
        if (ch.target.path !== 'rotation' || s.interpolation !== 'LINEAR') continue;
        const out = accessorView(glb, s.output);
        if (out.count < 3 || out.componentType !== 5126) continue;
        const k = Math.floor(out.count / 2);
        for (let c = 0; c < 4; c++) out.set(k, c, -out.get(k, c));
        changed++;
      }
    faults.push([ms3d, 'a flipped quaternion sign', glb, true, changed]);
  }
  // Morph weights a frame late: every weight key time moved on by one frame step.
  {
    const glb = make(md2, [], 'default');
    let changed = 0;
    for (const a of glb.json.animations || [])
      for (const ch of a.channels) {
        if (ch.target.path !== 'weights') continue;
        const input = accessorView(glb, a.samplers[ch.sampler].input);
        if (input.count < 2) continue;
        const step = input.get(1, 0) - input.get(0, 0);
        for (let i = 1; i < input.count; i++) input.set(i, 0, input.get(i, 0) + step);
        changed++;
      }
    faults.push([md2, 'morph weights a frame late', glb, false, changed]);
  }
  for (const [model, what, glb, componentwise, changed] of faults) {
    const size = modelSize(glb);
    // Every segment between keys, so that the changed ones are among them.
    const judged = await threeAgainstLibrary(model, readGlb(writeGlb(glb)), componentwise, Infinity);
    const worst = Math.max(...Object.values(judged).map((r) => r.worst)) / size;
    check(changed > 0 && worst > 1e-3, `${path.basename(model)} with ${what} (${changed} curves changed): three.js is`
      + ` ${worst.toExponential(2)} of the size away, so the check fails it`);
  }
}

for (const model of opt.models) {
  try {
    await checkModel(model);
  } catch (e) {
    check(false, `${path.basename(model)}: ${e.message}`);
  }
}
if (opt.mutations) {
  const ms3d = opt.models.find((m) => /\.ms3d$/i.test(m) && fs.existsSync(m));
  const md2 = opt.models.find((m) => /\.md2$/i.test(m) && fs.existsSync(m));
  try {
    await checkMutations(ms3d, md2);
  } catch (e) {
    check(false, `the deliberate faults: ${e.message}`);
  }
}

console.log('\nThe figures (deviations in the model\'s size):');
console.log('file | validator (default; cubic) | printed bound | three.js worst, default (slerp / component-wise)'
  + ' | --cubic | Assimp | size default / cubic / quantized');
for (const r of figures) {
  const f = (x) => (x === undefined || Number.isNaN(x) ? '-' : x.toExponential(2));
  console.log(`${r.name} | ${r.defaultValidator}; ${r.cubicValidator} | ${f(r.printed)}`
    + ` | ${f(r['default-slerp'])} / ${f(r['default-componentwise'])} | ${f(r['cubic-slerp'])} | ${r.assimp}`
    + ` | ${kib(r.defaultSize)} / ${kib(r.cubicSize)}${r.quantizedSize ? ' / ' + kib(r.quantizedSize) : ''}`);
}
console.log(`\n${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed ? 1 : 0);

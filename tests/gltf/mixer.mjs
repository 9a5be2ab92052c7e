// SPDX-License-Identifier: Apache-2.0
// three.js's AnimationMixer as a judge of the library's playback: the --cubic
// export of a model with a range list (--clips NAME=LIST, each clip its own
// animation, from time 0) is driven by the same schedule as the library
// (schedule_at, over the C API), and after every update each corner must be
// within 1e-5 of the model's size of the library's fill, with three.js's
// `loop` and `finished` events on the same updates as LOOP and END:
//   cross-fade     play A looping, then crossFadeTo(B, s, false) against
//                  modelInstanceCrossFade;
//   once           LoopOnce with clampWhenFinished against a once play;
//   additive       makeClipAdditive(B) over A against an additive layer;
//   mask           A's tracks outside a joint's subtree and B's inside it
//                  against a layer masked by that root joint over A (three.js
//                  averages two actions at full weight where the library's
//                  layer overrides, so the base leaves the subtree to B; with
//                  A whole the case is an expected difference, its figure
//                  printed).
// A model not there is skipped by name.
// usage: node mixer.mjs --tool MODEL_TOOL --schedule SCHEDULE_AT --clip-ranges CLIP_RANGES --out DIR
//        [--clips NAME=LIST]... MODEL...
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { modelSize, readGlb } from './glb.mjs';
import { corners, load, worstDistance } from './pose.mjs';

const TOLERANCE = 1e-5;
// Update steps: not a divisor of a frame at the usual rates, so no boundary
// falls exactly on an update.
const STEP = 0.037;

const args = process.argv.slice(2);
const opt = { models: [], clips: {} };
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--tool') opt.tool = args[++i];
  else if (args[i] === '--schedule') opt.schedule = args[++i];
  else if (args[i] === '--clip-ranges') opt.clipRanges = args[++i];
  else if (args[i] === '--out') opt.out = args[++i];
  else if (args[i] === '--clips' || args[i].startsWith('--clips=')) {
    const [model, list] = (args[i] === '--clips' ? args[++i] : args[i].slice(8)).split(/=(.*)/s);
    opt.clips[model] = list;
  } else if (!args[i].startsWith('--')) opt.models.push(args[i]);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

/** The library's results of a schedule: per update, its event kinds and its fill. */
function libraryRun(model, commands) {
  const out = execFileSync(opt.schedule, [model], { input: commands.join('\n') + '\n', maxBuffer: 1 << 30 });
  const newline = out.indexOf(10);
  const floats = Number(out.subarray(0, newline).toString());
  const data = out.subarray(newline + 1);
  const view = new DataView(data.buffer, data.byteOffset, data.byteLength);
  const updates = [];
  for (let at = 0; at < data.byteLength;) {
    const count = view.getInt32(at, true);
    const kinds = [];
    for (let e = 0; e < count; e++) kinds.push(view.getInt32(at + 4 + 4 * e, true));
    at += 4 + 4 * count;
    const fill = new Float32Array(floats);
    for (let f = 0; f < floats; f++) fill[f] = view.getFloat32(at + 4 * f, true);
    at += 4 * floats;
    updates.push({ kinds: kinds.filter((k) => k === 1 || k === 2).map((k) => (k === 1 ? 'loop' : 'finished')), fill });
  }
  return updates;
}

/** The scene's bones by glTF node index, and the node's name as the file gives it. */
function bones(gltf) {
  const byNode = new Map();
  gltf.scene.traverse((o) => {
    const a = gltf.parser.associations.get(o);
    if (o.isBone && a && a.nodes !== undefined) byNode.set(a.nodes, o);
  });
  return byNode;
}

/**
 * A joint to mask by: the one whose subtree holds the most joints while
 * leaving at least a third of them outside. Returns its file name and the
 * three.js names of its subtree.
 */
function maskJoint(gltf) {
  const byNode = bones(gltf);
  let best = null;
  for (const [node, bone] of byNode) {
    const names = new Set();
    bone.traverse((o) => o.isBone && names.add(o.name));
    if (names.size * 3 <= byNode.size * 2 && (!best || names.size > best.names.size))
      best = { name: gltf.parser.json.nodes[node].name, names };
  }
  return best;
}

function filtered(clip, keep) {
  const c = clip.clone();
  c.tracks = c.tracks.filter((t) => keep(THREE.PropertyBinding.parseTrackName(t.name).nodeName));
  return c;
}

/**
 * Runs a scenario on both sides: `steps` is a list of [libraryCommand,
 * threeAction] (either may be null) and numbers (updates of STEP seconds).
 * `watched()` is the action whose events stand for the library's.
 */
async function scenario(name, model, glb, size, build) {
  const gltf = await load(glb);
  const mixer = new THREE.AnimationMixer(gltf.scene);
  const clip = (n) => gltf.animations.find((a) => a.name === n);
  const { commands, steps, watched, note, differs } = build(gltf, mixer, clip);
  const lib = libraryRun(model, commands);
  const events = [];
  const listen = (e) => e.action === watched() && events.push(e.type);
  mixer.addEventListener('loop', listen);
  mixer.addEventListener('finished', listen);
  let worst = 0, where = '', eventsOk = true, update = 0, firstBad = '';
  for (const step of steps) {
    if (typeof step === 'function') {
      step();
      continue;
    }
    events.length = 0;
    mixer.update(STEP);
    const d = worstDistance(corners(gltf), lib[update].fill, false);
    if (!(d <= worst)) {
      worst = d;
      where = `update ${update + 1}`;
    }
    if (events.join() !== lib[update].kinds.join()) {
      if (eventsOk) firstBad = `update ${update + 1}: three.js [${events}] library [${lib[update].kinds}]`;
      eventsOk = false;
    }
    update++;
  }
  const seen = lib.reduce((n, u) => n + u.kinds.length, 0);
  // A rule where three.js differs from the library on purpose must show the difference.
  const held = differs ? worst > TOLERANCE * size : worst <= TOLERANCE * size;
  check(update === lib.length && held,
    `${name}${note ? ` (${note})` : ''}: ${update} updates, worst ${(worst / size).toExponential(2)} of the size`
    + ` (${where})${differs ? `, an expected difference: ${differs}` : ''}`);
  check(eventsOk, `${name}: ${seen} loop/finished events on the same updates${eventsOk ? '' : ` (${firstBad})`}`);
}

async function checkModel(model, list) {
  const name = path.basename(model);
  if (!fs.existsSync(model)) return console.log(`skip ${name}: not there`);
  if (!fs.existsSync(list)) return console.log(`skip ${name}: no range list ${list}`);
  fs.mkdirSync(opt.out, { recursive: true });
  const file = path.join(opt.out, `${name}.glb`);
  const r = spawnSync(opt.tool, ['convert', model, file, '--cubic', '--clips', list], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`convert ${name}: ${r.stderr.trim()}`);
  const glb = readGlb(new Uint8Array(fs.readFileSync(file)));
  const size = modelSize(glb);
  const ranges = {};
  for (const line of execFileSync(opt.clipRanges, [model, list], { encoding: 'utf8' }).split('\n')) {
    const m = /^(\S+) (\S+) (.*)$/.exec(line);
    if (m) ranges[m[3]] = [Number(m[1]), Number(m[2])];
  }
  const names = Object.keys(ranges);
  // A looping walk, a second loop to fade to or layer over it, and a clip that ends (a death, when there is one).
  const [a, b] = [names[0], names[1] ?? names[0]];
  const once = names.find((n) => /death/i.test(n)) ?? names[names.length - 1];
  const range = (n) => `${ranges[n][0]} ${ranges[n][1]}`;
  const ups = (n) => Array(n).fill(0);

  await scenario(`${name} cross-fade "${a}" to "${b}"`, model, glb, size, (gltf, mixer, clip) => {
    const A = mixer.clipAction(clip(a)), B = mixer.clipAction(clip(b));
    let current = A;
    return {
      commands: [`play ${range(a)} 1`, ...ups(30).map(() => `update ${STEP}`), `fade ${range(b)} 1 0.3`,
        ...ups(40).map(() => `update ${STEP}`)],
      steps: [() => A.play(), ...ups(30), () => {
        B.play();
        A.crossFadeTo(B, 0.3, false);
        current = B;
      }, ...ups(40)],
      watched: () => current,
    };
  });

  await scenario(`${name} once "${once}"`, model, glb, size, (gltf, mixer, clip) => {
    const O = mixer.clipAction(clip(once));
    O.setLoop(THREE.LoopOnce, 1);
    O.clampWhenFinished = true;
    const n = Math.ceil(clip(once).duration / STEP) + 10;
    return { commands: [`play ${range(once)} 0`, ...ups(n).map(() => `update ${STEP}`)],
      steps: [() => O.play(), ...ups(n)], watched: () => O };
  });

  await scenario(`${name} additive "${b}" over "${a}"`, model, glb, size, (gltf, mixer, clip) => {
    const A = mixer.clipAction(clip(a));
    const additive = THREE.AnimationUtils.makeClipAdditive(clip(b).clone());
    const B = mixer.clipAction(additive);
    B.blendMode = THREE.AdditiveAnimationBlendMode;
    return { commands: [`play ${range(a)} 1`, `layer 1 ${range(b)} 1`, 'additive 1', ...ups(40).map(() => `update ${STEP}`)],
      steps: [() => { A.play(); B.play(); }, ...ups(40)], watched: () => A };
  });

  await scenario(`${name} mask`, model, glb, size, (gltf, mixer, clip) => {
    const joint = maskJoint(gltf);
    const A = mixer.clipAction(filtered(clip(a), (n) => !joint.names.has(n)));
    const B = mixer.clipAction(filtered(clip(b), (n) => joint.names.has(n)));
    return { commands: [`play ${range(a)} 1`, `layer 1 ${range(b)} 1`, `maskroot 1 ${joint.name}`,
      ...ups(40).map(() => `update ${STEP}`)],
      steps: [() => { A.play(); B.play(); }, ...ups(40)], watched: () => A,
      note: `"${b}" under joint "${joint.name}" (${joint.names.size} joints) over "${a}"` };
  });

  // The same layer over the whole of A: three.js weighs two actions at full weight equally, so the subtree
  // shows the average of A and B where the library's override layer shows B.
  await scenario(`${name} mask over a full base`, model, glb, size, (gltf, mixer, clip) => {
    const joint = maskJoint(gltf);
    const A = mixer.clipAction(clip(a));
    const B = mixer.clipAction(filtered(clip(b), (n) => joint.names.has(n)));
    return { commands: [`play ${range(a)} 1`, `layer 1 ${range(b)} 1`, `maskroot 1 ${joint.name}`,
      ...ups(40).map(() => `update ${STEP}`)],
      steps: [() => { A.play(); B.play(); }, ...ups(40)], watched: () => A,
      differs: 'three.js averages the full-weight actions, the library\'s layer overrides' };
  });
}

for (const model of opt.models) {
  const list = opt.clips[path.basename(model)];
  if (list) await checkModel(model, list);
}
if (failures) {
  console.log(`${failures} playback check(s) failed`);
  process.exit(1);
}

# SPDX-License-Identifier: Apache-2.0
# What Blender's glTF importer makes of an export, run by hand (Blender is too
# large for CI): the counts it imports, its actions, and the mesh it poses at
# three times of "all" against the library's fill at those times (fill_at):
# for every corner of the fill, the nearest vertex of Blender's evaluated mesh
# (a lower bound of the deviation, since vertices are matched by nearness).
#
# usage: blender -b --factory-startup --python tests/gltf/blender_import.py -- EXPORT.glb MODEL FILL_AT
# (Debian's Blender 3.4 needs python3-numpy; its importer still names numpy.bool, gone from numpy 1.24,
# which is put back here.)
import subprocess
import sys
import time

import bpy
import numpy

if not hasattr(numpy, "bool"):
    numpy.bool = bool

export, model, fill = sys.argv[sys.argv.index("--") + 1:][:3]
bpy.ops.wm.read_factory_settings(use_empty=True)
start = time.time()
bpy.ops.import_scene.gltf(filepath=export)
seconds = time.time() - start
meshes = [o for o in bpy.data.objects if o.type == "MESH"]
armatures = [o for o in bpy.data.objects if o.type == "ARMATURE"]
shape_keys = sum(len(o.data.shape_keys.key_blocks) - 1 for o in meshes if o.data.shape_keys)
triangles = sum(sum(len(p.vertices) - 2 for p in o.data.polygons) for o in meshes)
fps = bpy.context.scene.render.fps
print("BLENDER %s: imported in %.2f s: %d meshes, %d triangles, %d armatures, %d bones, %d shape keys, %d actions"
      % (export.split("/")[-1], seconds, len(meshes), triangles, len(armatures),
         sum(len(a.data.bones) for a in armatures), shape_keys, len(bpy.data.actions)))

# Every animated holder (an armature, a mesh's shape keys) plays its action of "all".
everything = [a for a in bpy.data.actions if a.name.startswith("all")]
for o in bpy.data.objects:
    for holder in (o, getattr(o.data, "shape_keys", None)):
        if holder is not None and holder.animation_data is not None:
            root = "KEY" if isinstance(holder, bpy.types.Key) else "OBJECT"
            holder.animation_data.action = next((a for a in everything if a.id_root == root), None)
if not everything:
    print("BLENDER no animation \"all\"")
    sys.exit(0)
duration = max(a.frame_range[1] for a in everything) / fps
times = [duration * f for f in (0.213, 0.5071, 0.7937)]
out = subprocess.run([fill, model], input="".join("all %.17g\n" % t for t in times).encode(),
                     capture_output=True, check=True).stdout
newline = out.index(b"\n")
floats = int(out[:newline].split()[1])
worst, size = 0.0, None
for i, t in enumerate(times):
    at = newline + 1 + i * floats * 4
    library = numpy.frombuffer(out[at:at + floats * 4], dtype=numpy.float32).reshape(-1, 3).astype(numpy.float64)
    if size is None:
        size = float(numpy.linalg.norm(library.max(0) - library.min(0)))
    frame = t * fps
    bpy.context.scene.frame_set(int(frame), subframe=frame - int(frame))
    graph = bpy.context.evaluated_depsgraph_get()
    points = []
    for o in meshes:
        evaluated = o.evaluated_get(graph)
        mesh = evaluated.to_mesh()
        world = numpy.array(o.matrix_world)
        for v in mesh.vertices:
            p = world @ numpy.array([v.co.x, v.co.y, v.co.z, 1.0])
            points.append((p[0], p[2], -p[1]))  # Blender's Z-up back to glTF's Y-up
        evaluated.to_mesh_clear()
    points = numpy.array(points)
    for k in range(0, len(library), 512):
        block = library[k:k + 512]
        nearest = numpy.sqrt(((block[:, None, :] - points[None, :, :]) ** 2).sum(-1)).min(1)
        worst = max(worst, float(nearest.max()))
print("BLENDER posed at %s s of \"all\": every corner of the fill within %.2e of the model's size of a vertex"
      % (", ".join("%.3f" % t for t in times), worst / size))

#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs the glTF checks (check.mjs): installs the pinned judges with npm ci
# into WORK when its lock differs from ours, puts the scripts beside them and
# runs them on the models with model-tool convert and fill_at. Assimp
# (assimp-utils), gltfpack and Node come from tools/install-deps.sh; a missing
# one fails the check, naming it. Models that are not there are skipped by
# name. Then mixer.mjs holds the playback to three.js's AnimationMixer, with
# schedule_at (built beside FILL_AT). MODEL_GLTF_TIMES sets the poses per animation (24).
# usage: run-gltf-checks.sh WORK FILL_AT JAVA CLASSPATH LIBDIR [--clips NAME=LIST]... MODEL...
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$1 fill=$2 java=$3 classpath=$4 libdir=$5
shift 5
for tool in node npm assimp gltfpack; do
  command -v $tool >/dev/null 2>&1 || { echo "the glTF checks need $tool: run tools/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
fi
cp "$here/check.mjs" "$here/mixer.mjs" "$here/glb.mjs" "$here/pose.mjs" "$work/"
cat >"$work/model-tool" <<TOOL
#!/bin/sh
exec "$java" -Djava.library.path="$libdir" -cp "$classpath" com.tarn.model.tool.ModelTool "\$@"
TOOL
cat >"$work/clip-ranges" <<TOOL
#!/bin/sh
exec "$java" -Djava.library.path="$libdir" -cp "$classpath" "$here/ClipRanges.java" "\$@"
TOOL
chmod +x "$work/model-tool" "$work/clip-ranges"
rm -rf "$work/out"
node "$work/check.mjs" --tool "$work/model-tool" --fill "$fill" --clip-ranges "$work/clip-ranges" --out "$work/out" \
  --times "${MODEL_GLTF_TIMES:-24}" --mutations "$@"
exec node "$work/mixer.mjs" --tool "$work/model-tool" --schedule "$(dirname "$fill")/gltf_schedule_at" \
  --clip-ranges "$work/clip-ranges" --out "$work/out/mixer" "$@"

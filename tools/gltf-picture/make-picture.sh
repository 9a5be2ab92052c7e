#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Makes the README's picture of the export: one frame of a model converted by
# model-tool convert and drawn by three.js in headless Chromium (SwiftShader),
# beside model-tool's own render of that frame (render --gl) with the same
# camera. Needs the dev build (./run.sh or test.sh), Debian's chromium, and
# the pinned three.js of tests/gltf (installed with npm ci when missing).
# usage: tools/gltf-picture/make-picture.sh [MODEL [FRAME [OUT.png]]]
#   default: ../shared/models/ms3d/ninja.ms3d, frame 20, docs/ninja-three.png;
#   TEXTURES (default "--skin nskinbr.jpg") are the texture options of both commands.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tools/gltf-picture
model=${1:-$root/../shared/models/ms3d/ninja.ms3d}
frame=${2:-20}
out=${3:-$root/docs/ninja-three.png}
textures=${TEXTURES:---skin nskinbr.jpg}
width=320 height=300
command -v chromium >/dev/null 2>&1 || { echo "needs chromium: sh tools/install-deps.sh chromium" >&2; exit 1; }
judges=$root/build/tests/gltf/judges
if [ ! -d "$judges/node_modules/three" ]; then
  mkdir -p "$judges"
  cp "$root/tests/gltf/package.json" "$root/tests/gltf/package-lock.json" "$judges/"
  (cd "$judges" && npm ci --no-audit --no-fund --loglevel=error)
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2086 # the texture options are words
"$root/model-tool" convert "$model" "$work/model.glb" $textures
# shellcheck disable=SC2086
"$root/model-tool" render "$model" --frame "$frame" --size ${width}x$height --gl $textures --out "$work/model-tool.png"
framing=$(java -Djava.library.path="$root/build/lib" -cp "$root/build/java/model_jni.jar" "$here/Framing.java" "$model" "$frame")
name=$(basename "$model")
cat >"$work/setup.json" <<JSON
{"width": $width, "height": $height, "yaw": 30, "pitch": 18, "framing": $framing,
 "leftCaption": "model-tool render --gl, frame $frame", "rightCaption": "three.js in Chromium: the glTF export"}
JSON
cp "$here/page.html" "$work/"
# A server on the loopback address for the page, its setup and three.js's modules.
node "$here/serve.mjs" "$work" "$judges/node_modules/three" >"$work/port" &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
while [ ! -s "$work/port" ]; do sleep 0.1; done
profile=$(mktemp -d "$work/profile.XXXXXX")
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox=--no-sandbox
# The DOM is dumped when the virtual time runs out, which now and then comes before the page has
# decoded its texture: then it is loaded again.
for try in 1 2 3 4 5; do
  chromium --headless --disable-gpu --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --user-data-dir="$profile" $sandbox --enable-unsafe-swiftshader --virtual-time-budget=30000 \
    --dump-dom "http://127.0.0.1:$(cat "$work/port")/page.html" 2>/dev/null >"$work/dom.html"
  data=$(sed -n 's/.*<pre id="out">data:image\/png;base64,\([^<]*\)<.*/\1/p' "$work/dom.html")
  [ -n "$data" ] && break
done
[ -n "$data" ] || { echo "the page drew nothing: $(grep -o '<pre id="out">[^<]*' "$work/dom.html")" >&2; exit 1; }
printf '%s' "$data" | base64 -d >"$out"
echo "wrote $out"

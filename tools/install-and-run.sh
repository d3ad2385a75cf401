#!/usr/bin/env bash
# Installs what the build needs, builds the instrument, installs the VST3 plug-in into ~/.vst3 and
# renders a short demo phrase through the whole plug-in with its start-up preset.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash tools/install-deps.sh
bash tools/build.sh build/release -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF

bundle="build/release/plugin/Vantrel_artefacts/Release/VST3/QUORIN Vantrel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/QUORIN Vantrel.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/QUORIN Vantrel.vst3"
echo "Standalone: build/release/plugin/Vantrel_artefacts/Release/Standalone/QUORIN Vantrel"

demo="$root/build/vantrel-demo.wav"
build/release/tools/vantrel_render --mode processor --phrase melody --out "$demo"
echo "Demo phrase with the start-up preset: $demo"

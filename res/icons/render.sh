#!/bin/sh
# Renders the PNG sizes and the Windows .ico from glowbench.svg.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick.
set -eu
cd "$(dirname "$0")"
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "hicolor/${n}x${n}/apps"
  rsvg-convert -w "$n" -h "$n" glowbench.svg -o "hicolor/${n}x${n}/apps/glowbench.png"
done
convert $(for n in 16 24 32 48 64 128 256; do printf 'hicolor/%sx%s/apps/glowbench.png ' "$n" "$n"; done) glowbench.ico

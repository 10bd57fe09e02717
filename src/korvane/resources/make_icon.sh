#!/usr/bin/env bash
# Draws the application icon (a network port on a rounded tile) and packs it into korvane.ico
# with the sizes Windows asks for. Needs ImageMagick; the result is committed, so a build does not.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The 256 px master: tile, port opening with its latch notch, eight contacts.
convert -size 256x256 gradient:'#2a9d8f-#1d5c6e' \
  \( -size 256x256 xc:black -fill white -draw 'roundrectangle 8,8 247,247 48,48' \) \
  -alpha off -compose CopyOpacity -composite -compose Over \
  -fill white -draw 'roundrectangle 52,64 203,184 14,14' \
  -fill '#16323c' -draw 'rectangle 68,80 187,168' -draw 'rectangle 104,168 151,196' \
  -fill white -draw 'rectangle 104,184 151,196' \
  -fill '#f4c95d' \
  -draw 'rectangle 76,84 84,118'  -draw 'rectangle 90,84 98,118' \
  -draw 'rectangle 104,84 112,118' -draw 'rectangle 118,84 126,118' \
  -draw 'rectangle 132,84 140,118' -draw 'rectangle 146,84 154,118' \
  -draw 'rectangle 160,84 168,118' -draw 'rectangle 174,84 182,118' \
  -depth 8 "PNG32:$work/korvane-256.png"

for size in 16 32 48; do
  convert "$work/korvane-256.png" -filter Lanczos -resize ${size}x${size} -depth 8 "PNG32:$work/korvane-$size.png"
done
convert "$work/korvane-16.png" "$work/korvane-32.png" "$work/korvane-48.png" \
  "$work/korvane-256.png" -define png:color-type=6 -define png:bit-depth=8 korvane.ico

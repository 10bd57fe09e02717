#!/usr/bin/env bash
# Redraws the style sheet's small images (check-box tick, spin and combo arrows) with ImageMagick,
# each with a @2x variant for high-DPI screens. PNG, because the Windows kit has no SVG module.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 16x16 xc:none -stroke white -strokewidth 2.2 -fill none -draw "polyline 3.5,8.5 6.5,11.5 12.5,4.5" check.png
convert -size 32x32 xc:none -stroke white -strokewidth 4.4 -fill none -draw "polyline 7,17 13,23 25,9" check@2x.png
convert -size 10x6 xc:none -stroke '#cbd5e1' -strokewidth 1.6 -fill none -draw "polyline 1,5 5,1.5 9,5" arrow_up.png
convert -size 20x12 xc:none -stroke '#cbd5e1' -strokewidth 3.2 -fill none -draw "polyline 2,10 10,3 18,10" arrow_up@2x.png
convert -size 10x6 xc:none -stroke '#cbd5e1' -strokewidth 1.6 -fill none -draw "polyline 1,1 5,4.5 9,1" arrow_down.png
convert -size 20x12 xc:none -stroke '#cbd5e1' -strokewidth 3.2 -fill none -draw "polyline 2,2 10,9 18,2" arrow_down@2x.png

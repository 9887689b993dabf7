#!/usr/bin/env bash
# Draws the application icon, tool/res/tovrin.ico: a straight line between two indicated points on
# the dialog's money green. Each size is drawn on its own pixel grid so that the line stays sharp
# at 16 x 16 instead of being a blurred scale-down. The .ico is committed; run this only to change it.
# Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
out=tool/res/tovrin.ico
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for s in 16 24 32 48 64 256; do
  # Coordinates on a 16-unit grid, scaled to the size.
  u=$(awk -v s="$s" 'BEGIN { printf "%.3f", s / 16 }')
  p() { awk -v u="$u" -v a="$1" 'BEGIN { printf "%.2f", a * u }'; }
  lw=$(awk -v s="$s" 'BEGIN { w = s / 11; if (w < 1.5) w = 1.5; printf "%.2f", w }')
  r=$(awk -v s="$s" 'BEGIN { r = s / 9; if (r < 1.6) r = 1.6; printf "%.2f", r }')
  convert -size "${s}x${s}" xc:none \
    -fill 'rgb(192,220,192)' -stroke 'rgb(40,90,40)' -strokewidth "$(awk -v u="$u" 'BEGIN{w=u*0.8; if(w<1)w=1; print w}')" \
    -draw "roundrectangle $(p 0.5),$(p 0.5) $(p 15.5),$(p 15.5) $(p 2.5),$(p 2.5)" \
    -stroke 'rgb(20,20,120)' -strokewidth "$lw" -draw "line $(p 3.5),$(p 12.5) $(p 12.5),$(p 3.5)" \
    -stroke none -fill 'rgb(210,30,30)' \
    -draw "circle $(p 3.5),$(p 12.5) $(awk -v a="$(p 3.5)" -v r="$r" 'BEGIN{printf "%.2f", a + r}'),$(p 12.5)" \
    -draw "circle $(p 12.5),$(p 3.5) $(awk -v a="$(p 12.5)" -v r="$r" 'BEGIN{printf "%.2f", a + r}'),$(p 3.5)" \
    "PNG32:$tmp/icon-$s.png"
done
convert "$tmp"/icon-16.png "$tmp"/icon-24.png "$tmp"/icon-32.png "$tmp"/icon-48.png \
  "$tmp"/icon-64.png "$tmp"/icon-256.png "$out"
echo "wrote $out"

#!/usr/bin/env bash
# Draws the two banner images and writes the bottom page in GBK. The outputs
# are committed; run this again only after changing the art or the text.
# Needs ImageMagick (convert), iconv and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")"

# banner NAME BACKGROUND ACCENT TITLE TAGLINE
banner() {
  convert -size 200x40 "xc:$2" \
    -fill "$3" -draw "rectangle 0,0 5,39" \
    -font DejaVu-Sans-Bold -pointsize 19 -fill white -annotate +14+22 "$4" \
    -font DejaVu-Sans -pointsize 10 -fill "$3" -annotate +15+35 "$5" \
    -colors 64 "GIF:$1"
}

banner nimba.gif '#1b3a6b' '#ffc83d' 'NIMBA' 'LED wall calibration'
banner vestra.gif '#0f7b5f' '#b8f5d8' 'VESTRA' 'module test kits'

iconv -f UTF-8 -t GBK page_140.utf8.html > page_140.html

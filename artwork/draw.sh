#!/usr/bin/env bash
# Draws all artwork of the repository with ImageMagick: the front-end folder dist/ (splash page and
# image, logos, application icon, grey tray image, demo page), public/tray-icon.png and the packaging
# icons in icons/. Deterministic: running it twice gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

# The logo: a "V" of two crossing arms, in a 403 x 312 design box.
LEFT_ARM="M 0 0 L 120 0 L 250 312 L 153 312 Z"
RIGHT_ARM="M 283 0 L 403 0 L 250 312 L 153 312 Z"
LEFT_COLOUR="#2bb3a3"
RIGHT_COLOUR="#3b6fe0"
LOGO_W=403
LOGO_H=312

# PNG without time stamps or other varying chunks, always 8-bit RGBA.
png_options=(-strip -define png:exclude-chunks=date,time,tIME)

# logo_mvg SCALE X Y [LEFT RIGHT]: draw commands for the logo scaled by SCALE with its top-left at X,Y.
logo_mvg() {
  local scale=$1 x=$2 y=$3 left=${4:-$LEFT_COLOUR} right=${5:-$RIGHT_COLOUR}
  printf 'push graphic-context\n affine %s 0 0 %s %s %s\n' "$scale" "$scale" "$x" "$y"
  printf ' fill "%s" path "%s"\n' "$left" "$LEFT_ARM"
  printf ' fill "%s" fill-opacity 0.9 path "%s"\n' "$right" "$RIGHT_ARM"
  printf 'pop graphic-context\n'
}

# draw SIZE OUTPUT: renders the MVG on stdin onto a transparent SIZE x SIZE canvas.
draw() {
  local size=$1 output=$2
  convert -size "${size}x${size}" xc:none -draw "$(cat)" "${png_options[@]}" "PNG32:$output"
}

# Packaging icon tile: the logo on a white tile with curved corners and a grey edge, drawn at 16x and
# box-averaged down so the outermost ring of pixels stays fully transparent.
draw_tile_icon() {
  local size=$1 output=$2 big=$(( $1 * 16 ))
  local inset=$(( big * 5 / 128 )) radius=$(( big * 3 / 16 ))
  local far=$(( big - inset - 1 )) stroke=$(( big / 64 ))
  local scale logo_x logo_y
  scale=$(awk -v b="$big" -v w="$LOGO_W" 'BEGIN { printf "%.4f", b * 0.62 / w }')
  logo_x=$(awk -v b="$big" -v s="$scale" -v w="$LOGO_W" 'BEGIN { printf "%.2f", (b - w * s) / 2 }')
  logo_y=$(awk -v b="$big" -v s="$scale" -v h="$LOGO_H" 'BEGIN { printf "%.2f", (b - h * s) / 2 }')
  local tmp
  tmp=$(mktemp --suffix=.png)
  {
    printf 'fill white stroke "#9e9e9e" stroke-width %s roundrectangle %s,%s %s,%s %s,%s\n' \
      "$stroke" "$((inset + stroke / 2))" "$((inset + stroke / 2))" "$((far - stroke / 2))" "$((far - stroke / 2))" \
      "$radius" "$radius"
    printf 'stroke none\n'
    logo_mvg "$scale" "$logo_x" "$logo_y"
  } | draw "$big" "$tmp"
  convert "$tmp" -scale "${size}x${size}" "${png_options[@]}" "PNG32:$output"
  rm -f "$tmp"
}

mkdir -p dist/assets public icons

# Splash image: the logo at its design size near the centre of a transparent 1024 x 1024 canvas.
logo_mvg 1 310 356 | draw 1024 dist/splash-icon.png

# The logo across the whole 1100 x 1100 canvas.
logo_mvg 2.7295 0 124 | draw 1100 dist/logo.png

# Application icon: the logo on a white disc.
{
  printf 'fill white circle 512,512 512,16\n'
  logo_mvg 1.45 219.8 285.8
} | draw 1024 dist/icon.png

# Tray image: the logo in grey tones, 200 x 200.
logo_mvg 0.45 10.3 29.8 "#b0b0b0" "#6f6f6f" | draw 200 dist/tray-icon.png
cp dist/tray-icon.png public/tray-icon.png

# The logo as vector paths, 680 x 680.
cat >dist/logo.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="680" height="680" viewBox="0 0 680 680">
  <g transform="translate(17.6 90.4) scale(1.6)">
    <path fill="$LEFT_COLOUR" d="$LEFT_ARM"/>
    <path fill="$RIGHT_COLOUR" fill-opacity="0.9" d="$RIGHT_ARM"/>
  </g>
</svg>
SVG

# Packaging icons.
draw_tile_icon 32 icons/32x32.png
draw_tile_icon 128 icons/128x128.png
draw_tile_icon 256 icons/128x128@2x.png
ico_parts=()
for size in 16 48; do
  draw_tile_icon "$size" "icons/.ico-$size.png"
  ico_parts+=("icons/.ico-$size.png")
done
convert "${ico_parts[0]}" icons/32x32.png "${ico_parts[1]}" icons/128x128@2x.png "${png_options[@]}" icons/icon.ico
rm -f "${ico_parts[@]}"

# icon.icns: 'icns', total length, then one PNG each for 128 ('ic07') and 256 ('ic08') pixels.
be32() { printf "\\x$(printf %02x $(($1 >> 24 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 & 255)))"; }
small=$(stat -c %s icons/128x128.png)
large=$(stat -c %s icons/128x128@2x.png)
{
  printf icns
  be32 $((8 + 8 + small + 8 + large))
  printf ic07
  be32 $((8 + small))
  cat icons/128x128.png
  printf ic08
  be32 $((8 + large))
  cat icons/128x128@2x.png
} >icons/icon.icns

# The splash page, with CR LF line endings.
sed 's/$/\r/' >dist/splashscreen.html <<'HTML'
<!DOCTYPE html>
<html lang="en">
  <head>
    <meta charset="utf-8" />
    <title>Launching Velmo</title>
    <meta name="viewport" content="width=device-width, initial-scale=1" />
    <style>
      :root {
        color-scheme: dark;
      }
      body {
        margin: 0;
        background: #212121;
        display: flex;
        align-items: center;
        justify-content: center;
        min-height: 100vh;
      }
      .logo-frame {
        width: 300px;
        height: 300px;
        border-radius: 28px;
        display: flex;
        align-items: center;
        justify-content: center;
      }
      .logo-frame img {
        width: 300px;
        height: 300px;
      }
    </style>
  </head>
  <body>
    <div class="logo-frame"><img src="./splash-icon.png" alt="Velmo logo" /></div>
  </body>
</html>
HTML

# The demo page: three small logos, a script bundle and a style sheet named by their content.
cat >dist/mark.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 403 403"><g transform="translate(0 45.5)"><path fill="$LEFT_COLOUR" d="$LEFT_ARM"/><path fill="$RIGHT_COLOUR" fill-opacity="0.9" d="$RIGHT_ARM"/></g></svg>
SVG
cat >dist/window.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><rect x="2" y="4" width="28" height="24" rx="3" fill="none" stroke="#3b6fe0" stroke-width="2"/><path d="M2 10h28" stroke="#3b6fe0" stroke-width="2"/><circle cx="6" cy="7" r="1" fill="#2bb3a3"/></svg>
SVG
cat >dist/assets/script.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32"><rect width="32" height="32" rx="4" fill="#2bb3a3"/><path d="M10 11l-5 5 5 5M22 11l5 5-5 5M18 8l-4 16" fill="none" stroke="#fff" stroke-width="2"/></svg>
SVG

rm -f dist/assets/index-*.js dist/assets/index-*.css
content_name() { printf 'index-%s.%s' "$(openssl dgst -sha256 -binary "$1" | base64 | tr '+/' '-_' | cut -c1-8)" "$2"; }

bundle=$(mktemp)
cat >"$bundle" <<'JS'
(function () {
  const form = document.querySelector("#greet-form");
  const input = document.querySelector("#greet-input");
  const message = document.querySelector("#greet-msg");
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    try {
      message.textContent = await window.__corvanta.core.invoke("greet", { name: input.value });
    } catch (error) {
      message.textContent = String(error);
    }
  });
})();
JS
js_name=$(content_name "$bundle" js)
mv "$bundle" "dist/assets/$js_name"
chmod 644 "dist/assets/$js_name"

styles=$(mktemp)
cat >"$styles" <<'CSS'
:root { font-family: sans-serif; color: #f6f6f6; background: #2f2f2f; }
.container { margin: 0; padding-top: 10vh; display: flex; flex-direction: column; align-items: center; text-align: center; }
.logos { display: flex; gap: 1.5em; }
.logo { height: 4em; }
.row { display: flex; gap: 0.5em; justify-content: center; }
input, button { border-radius: 8px; border: 1px solid transparent; padding: 0.6em 1.2em; font-size: 1em; }
button { cursor: pointer; background: #3b6fe0; color: #fff; }
CSS
css_name=$(content_name "$styles" css)
mv "$styles" "dist/assets/$css_name"
chmod 644 "dist/assets/$css_name"

cat >dist/index.html <<HTML
<!doctype html>
<html lang="en">
  <head>
    <meta charset="UTF-8" />
    <link rel="icon" type="image/svg+xml" href="/mark.svg" />
    <meta name="viewport" content="width=device-width, initial-scale=1.0" />
    <title>Corvanta</title>
    <script type="module" crossorigin src="/assets/$js_name"></script>
    <link rel="stylesheet" crossorigin href="/assets/$css_name">
  </head>
  <body>
    <main class="container">
      <h1>Welcome to Corvanta</h1>
      <div class="logos">
        <img src="/mark.svg" class="logo" alt="Corvanta logo" />
        <img src="/window.svg" class="logo" alt="Window logo" />
        <img src="/assets/script.svg" class="logo" alt="Script logo" />
      </div>
      <form class="row" id="greet-form">
        <input id="greet-input" placeholder="Enter a name..." />
        <button type="submit">Greet</button>
      </form>
      <p id="greet-msg"></p>
    </main>
  </body>
</html>
HTML

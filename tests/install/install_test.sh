#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR: installs into a scratch prefix and checks what desktops and
# users see there.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup installs it)"; exit 1; }; }
need desktop-file-validate
need update-mime-database
need xdg-mime
need gio
need xvfb-run
need xdotool
need appstreamcli
need groff

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
share=$prefix/share

# The menu entry.
entry=$share/applications/plindra.desktop
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
grep -qx 'Exec=plindra %F' "$entry" || fail "the entry does not run 'plindra %F'"
grep -qx 'Categories=Graphics;3DGraphics;' "$entry" || fail "the entry's categories"

# The icon in every hicolor size, and the scalable one.
for size in 16 22 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/plindra.png
  [ -f "$icon" ] || { fail "no ${size}px icon"; continue; }
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "the ${size}px icon is not a ${size}x${size} PNG"
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/plindra.svg" 2>/dev/null || fail "no scalable icon"

# The file types, by name and by content. Another program's types that share .cmx and .skn stand in a
# package of their own, as they would on a desktop that has both programs.
cat >"$share/mime/packages/other-program.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="image/x-other-cmx">
    <comment>another program's CMX</comment>
    <magic priority="50"><match type="string" offset="0" value="RIFF"/></magic>
    <glob pattern="*.cmx"/>
  </mime-type>
  <mime-type type="application/x-other-skin">
    <comment>another program's skin</comment>
    <magic priority="50"><match type="string" offset="0" value="PK\003\004"/></magic>
    <glob pattern="*.skn"/>
  </mime-type>
</mime-info>
XML
update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database"
export XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" XDG_DATA_HOME="$scratch/none"
# The program keeps its recent files there, not in the settings of whoever runs the test.
export XDG_CONFIG_HOME="$scratch/config"
# As on a GNOME desktop: xdg-mime asks GLib, whose lookup settles a shared extension by content.
export XDG_CURRENT_DESKTOP=GNOME
files=$scratch/files
mkdir -p "$files"
cp "$source/samples/adult-body.skn" "$files/body.skn"
printf '// Character File. Copyright 1997, Maxis Inc.\r\nversion 300\r\n' >"$files/abc.cmx"
printf '// Warp File. test\r\nversion 1\r\n' >"$files/w.wrp"
printf 'FAR!byAZ\001\000\000\000\020\000\000\000\000\000\000\000' >"$files/a.far"
printf '\004body\001x\000\000\000\000' >"$files/b.bmf"
# A file of another program's that only shares the extension keeps a type of its own.
printf 'RIFF\040\000\000\000CMX1cont' >"$files/corel.cmx"
check_type() {
  local got
  got=$(xdg-mime query filetype "$files/$1" 2>/dev/null)
  [ "$got" = "$2" ] || fail "$1 is '$got', expected $2"
}
check_type body.skn application/x-sims-skin
check_type abc.cmx application/x-sims-character
check_type w.wrp application/x-plindra-warp
check_type a.far application/x-sims-far
check_type b.bmf application/x-sims-binary-mesh
printf 'PK\003\004\024\000\000\000' >"$files/zipped.skn"
check_type corel.cmx image/x-other-cmx
check_type zipped.skn application/x-other-skin

# The thumbnailer, run as a file manager runs it: its Exec line with %s, %i and %o put in, the installed tool
# on the PATH (its TryExec), no display at all (GNOME runs thumbnailers in a sandbox without one).
thumbnailer=$share/thumbnailers/plindra.thumbnailer
[ -f "$thumbnailer" ] || fail "no thumbnailer"
grep -qx 'TryExec=plindra-cli' "$thumbnailer" || fail "the thumbnailer's TryExec"
for type in application/x-sims-skin application/x-sims-binary-mesh application/x-sims-character application/x-sims-far; do
  grep -q "^MimeType=.*$type;" "$thumbnailer" || fail "the thumbnailer does not take $type"
done
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
cp "$source/tests/data/archive/skins.far" "$files/skins.far"
cp "$source/samples/head.bmf" "$files/head.bmf"
cp -r "$source/samples/character" "$files/character"
for input in body.skn head.bmf skins.far character/plain-adult.cmx; do
  out="$scratch/thumb ${input//\//-}.png"
  line=${exec_line//%s/128}
  line=${line//%i/\'$files/$input\'}
  line=${line//%o/\'$out\'}
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$prefix/bin:/usr/bin:/bin" bash -c "$line" 2>"$scratch/thumb.err" ||
    fail "the thumbnailer failed on $input: $(cat "$scratch/thumb.err")"
  file "$out" | grep -q "PNG image data, 128 x 128, 8-bit/color RGBA" ||
    fail "the thumbnail of $input is not a 128 x 128 PNG with transparency: $(file "$out")"
done

# The software centre's entry, the licence and the README.
appstreamcli validate --no-net "$share/metainfo/org.plindra.Plindra.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate refuses the metainfo"
cmp -s "$share/doc/plindra/LICENSE" "$source/LICENSE" || fail "no LICENSE in share/doc/plindra"
cmp -s "$share/doc/plindra/README.md" "$source/README.md" || fail "no README.md in share/doc/plindra"

# Completions and manual pages: what the installed tool writes from its option tables, and they work.
for pair in bash:bash-completion/completions/plindra-cli zsh:zsh/site-functions/_plindra-cli \
            fish:fish/vendor_completions.d/plindra-cli.fish man:man/man1/plindra-cli.1 man-plindra:man/man1/plindra.1; do
  "$prefix/bin/plindra-cli" generate "${pair%%:*}" | cmp -s - "$share/${pair#*:}" ||
    fail "$share/${pair#*:} is not what plindra-cli generate ${pair%%:*} writes"
done
completed=$(bash -c 'source "$1"; COMP_WORDS=(plindra-cli far l); COMP_CWORD=2; _plindra_cli; echo "${COMPREPLY[*]}"' _ \
  "$share/bash-completion/completions/plindra-cli")
[ "$completed" = "list" ] || fail "bash completes 'plindra-cli far l' as '$completed'"
for page in plindra-cli plindra; do
  warnings=$(groff -man -Tutf8 -ww "$share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done

# The installed programs find their data files from another directory, and only there.
cd "$scratch"
"$prefix/bin/plindra-cli" render "$source/samples/adult-body.skn" -o "$scratch/body.png" >/dev/null ||
  fail "the installed plindra-cli cannot render from another directory"
mv "$share/plindra" "$share/plindra.away"
# Without them it still renders (no marker, no blank texture), saying it found no camera.x.
"$prefix/bin/plindra-cli" render "$source/samples/adult-body.skn" -o "$scratch/none.png" >/dev/null 2>"$scratch/none.err" ||
  fail "plindra-cli did not render without its data files: $(cat "$scratch/none.err")"
grep -q "Failed to load camera.x. (camera.x: not found in" "$scratch/none.err" ||
  fail "plindra-cli found its data files elsewhere than where it was installed: $(cat "$scratch/none.err")"
mv "$share/plindra.away" "$share/plindra"

# The program opens its main window, not the message about missing data.
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$1" "$2" & pid=$!
  for _ in $(seq 1 100); do
    # The title names the skin once it is open; a message box about missing data never gets that far.
    if xdotool search --name "^Plindra - \\[" >/dev/null 2>&1; then
      kill $pid; exit 0
    fi
    kill -0 $pid 2>/dev/null || exit 4
    sleep 0.2
  done
  kill $pid; exit 5' _ "$prefix/bin/plindra" "$source/samples/adult-body.skn"
case $? in
  0) ;;
  3) fail "the installed program shows a message box at start-up" ;;
  4) fail "the installed program exited at start-up" ;;
  *) fail "the installed program showed no main window within 20 s" ;;
esac

[ "$failures" -eq 0 ] && echo "install: all checks passed"
exit $((failures > 0))

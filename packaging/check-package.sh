#!/usr/bin/env bash
# The Debian package of `make package`, checked as a system it is installed on
# would see it. Reuses the normal build folder: only what changed is built.
# Each check whose Debian tool is missing is skipped with a note saying which.
# Usage: packaging/check-package.sh [BUILD_FOLDER]
set -uo pipefail

build=$(cd "${1:-build}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
id=org.kelvaris.Kelvaris
failures=0

say() { echo "test-package: $*"; }
pass() { say "ok    $1"; }
fail() { say "FAIL  $1" >&2; failures=$((failures + 1)); }
skip() { say "skip  $1 ($2 missing: apt install $3)"; }
have() { command -v "$1" >/dev/null 2>&1; }

for tool in cpack:cmake dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev fakeroot:fakeroot; do
  if ! have "${tool%%:*}"; then
    skip "every check: no package can be built" "${tool%%:*}" "${tool#*:}"
    exit 0
  fi
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/kelvaris_${version}_$(dpkg --print-architecture).deb"
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# The package builds.
cmake --build "$build" -j 2 >"$root/build.log" 2>&1 || { cat "$root/build.log"; fail "the build"; exit 1; }
rm -f "$deb"
if (cd "$build" && cpack -G DEB) >"$root/cpack.log" 2>&1 && [ -f "$deb" ]; then
  pass "the package builds: ${deb#"$source_dir"/}"
else
  cat "$root/cpack.log"
  fail "cpack -G DEB made no $deb"
  exit 1
fi

# It holds the programs, their help and everything a desktop looks for.
expected=(
  usr/bin/kelvaris usr/bin/kelvaris-cli
  usr/share/kelvaris/help/contents/contents.htm
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  usr/share/mime/packages/kelvaris.xml
  usr/share/man/man1/kelvaris.1.gz usr/share/man/man1/kelvaris-cli.1.gz
  usr/share/bash-completion/completions/kelvaris-cli
  usr/share/doc/kelvaris/copyright usr/share/doc/kelvaris/changelog.gz
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
)
for size in 16 22 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"); done
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./||')
missing=0
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || { fail "dpkg-deb --contents lacks $file"; missing=1; }
done
[ $missing -eq 0 ] && pass "dpkg-deb --contents lists the programs, help, desktop entry, metainfo, MIME type, icons, manual pages and completion"

# Its control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Section)" = science ] && pass "section science" || fail "section is '$(field Section)', not science"
if field Depends | grep -q libqt6widgets6 && [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ]; then
  pass "Depends (from dpkg-shlibdeps), Maintainer and Description are there"
else
  fail "Depends, Maintainer or Description is missing: $(field Depends) / $(field Maintainer)"
fi

dpkg -x "$deb" "$root/fs"
usr="$root/fs/usr"

# The release notes name this version.
release=$(grep -o '<release version="[^"]*"' "$usr/share/metainfo/$id.metainfo.xml" | head -n 1 | cut -d'"' -f2)
[ "$release" = "$version" ] && pass "metainfo's newest release is $version" || fail "metainfo's newest release is '$release', not $version"
changelog=$(gzip -dc "$usr/share/doc/kelvaris/changelog.gz" | sed -n '1s/^kelvaris (\([^)]*\)).*/\1/p')
[ "$changelog" = "$version" ] && pass "the changelog's newest entry is $version" || fail "the changelog's newest entry is '$changelog', not $version"

# The installed programs run from the unpacked tree, with the system's Qt.
if [ "$("$usr/bin/kelvaris-cli" --version)" = "kelvaris-cli $version" ] &&
   [ "$("$usr/bin/kelvaris" --version)" = "kelvaris $version" ]; then
  pass "kelvaris-cli --version and kelvaris --version say $version"
else
  fail "--version of the installed programs"
fi
if "$usr/bin/kelvaris-cli" "$source_dir/examples/demo_run.txt" --json >"$root/demo.json" &&
   python3 -c 'import json,sys; j=json.load(open(sys.argv[1])); sys.exit(0 if j["data_loaded"] and j["stages"]["0"]["curves"] else 1)' "$root/demo.json"; then
  pass "the installed kelvaris-cli loads examples/demo_run.txt (--json)"
else
  fail "the installed kelvaris-cli does not load examples/demo_run.txt"
fi

if have desktop-file-validate; then
  desktop-file-validate "$usr/share/applications/$id.desktop" && pass "desktop-file-validate" || fail "desktop-file-validate"
else
  skip "desktop-file-validate" desktop-file-validate desktop-file-utils
fi

if have appstreamcli; then
  appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$root/appstream.log" 2>&1 &&
    pass "appstreamcli validate --no-net" || { cat "$root/appstream.log"; fail "appstreamcli validate --no-net"; }
else
  skip "appstreamcli validate" appstreamcli appstream
fi

if have update-mime-database; then
  mkdir -p "$root/mime/packages" && cp "$usr/share/mime/packages/kelvaris.xml" "$root/mime/packages/"
  if update-mime-database "$root/mime" >/dev/null 2>&1 &&
     grep -q 'application/x-kelvaris-method:\*\.kvx' "$root/mime/globs2"; then
    pass "the MIME database takes *.kvx as application/x-kelvaris-method"
  else
    fail "update-mime-database with kelvaris.xml"
  fi
else
  skip "the MIME types" update-mime-database shared-mime-info
fi

if have man; then
  for page in kelvaris kelvaris-cli; do
    # --warnings: a roff mistake fails the check as an unreadable page would.
    warnings=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ $? -eq 0 ] && [ -z "$warnings" ] && pass "man -l $page.1" || fail "man -l $page.1: $warnings"
  done
else
  skip "the manual pages" man man-db
fi

completion=/usr/share/bash-completion/bash_completion
if [ -f "$completion" ]; then
  # What a user's Tab offers after each of these words, from the installed tool.
  complete_words() {
    PATH="$usr/bin:$PATH" bash -c '
      source "$1"; source "$2"; shift 2
      compopt() { :; }  # only a real completion may set its options
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _kelvaris_cli kelvaris-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$usr/share/bash-completion/completions/kelvaris-cli" "$@"
  }
  ok=1
  while IFS='|' read -r expect words; do
    # shellcheck disable=SC2086
    got=$(complete_words kelvaris-cli $words | sort | tr '\n' ' ')
    [ "$got" = "$expect " ] || { fail "completing 'kelvaris-cli $words' offers '$got', not '$expect'"; ok=0; }
  done <<'CASES'
Zero|--page Ze
Kinetics|run.txt --page Kin
ZeroCheck=|--set ZeroChe
FitButton|--click FitBu
--page --page-size|--pag
--list-controls --list-pages --list-runs|--list
LoadAssociatedData=|--option LoadA
A4 Letter|--page-size ""
CASES
  [ $ok -eq 1 ] && pass "bash completion offers the tool's options, pages and controls"
else
  skip "the bash completion" "$completion" bash-completion
fi

if have lintian; then
  # Warnings are allowed; an error fails.
  if lintian --fail-on error "$deb" >"$root/lintian.log" 2>&1; then
    pass "lintian reports no error$(grep -c '^W:' "$root/lintian.log" | sed 's/^0$//; s/.\+/ (& warnings)/')"
  else
    cat "$root/lintian.log"
    fail "lintian reports an error"
  fi
else
  skip "lintian" lintian lintian
fi

if [ $failures -ne 0 ]; then
  say "$failures check(s) failed"
  exit 1
fi
say "every check passed"

#!/usr/bin/env bash
# Installs the Debian packages the build needs (--build: only what building the
# tools and examples needs) or the build and the tests need (the default), when
# run as root; otherwise names the missing ones and stops. For the tests it
# then puts puppeteer-core (which drives the installed chromium and downloads
# no browser) into .node/ for the test of the viewer page.
# usage: tools/ensure_deps.sh [--build]
# example: sudo bash tools/ensure_deps.sh --build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The compiler, CMake, libpng, zlib, libx86emu, nasm and bcc (the DOS programs),
# SDL (cptdos's window), help2man (the man pages), and the console font the
# window's text screen is drawn in.
build_packages=(cmake g++ make libpng-dev zlib1g-dev libx86emu-dev nasm bcc libsdl2-dev libx11-dev help2man console-setup-linux)
test_packages=(clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev pkg-config
  python3-dev python3-pybind11 python3-pytest python3-numpy doxygen chromium tesseract-ocr tesseract-ocr-eng
  xvfb xauth xdotool imagemagick python3-xlib)

only_build=false
case ${1:-} in
  --build) only_build=true ;;
  "") ;;
  -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "$0: unknown option '$1'; usage: $0 [--build] (see --help)" >&2; exit 2 ;;
esac
packages=("${build_packages[@]}")
$only_build || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! $only_build; then
  # Any node and npm will do, the distribution's or another's: look for the commands.
  command -v node >/dev/null || missing+=(nodejs)
  command -v npm >/dev/null || missing+=(npm)
fi

if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}" >&2
    log=$(mktemp)
    if ! { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
      tail -n 5 "$log" >&2
      echo "$0: apt-get could not install ${missing[*]}: is Debian's package archive reachable?" >&2
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
$only_build && exit 0

puppeteer_version=24.43.1  # the last line that runs on node 18, Debian's
node_dir=$root/.node
installed=$(node -p "require('$node_dir/node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
if [ "$installed" != "$puppeteer_version" ]; then
  echo "Installing puppeteer-core $puppeteer_version into $node_dir" >&2
  if ! PUPPETEER_SKIP_DOWNLOAD=1 npm install --silent --no-audit --no-fund --prefix "$node_dir" \
      "puppeteer-core@$puppeteer_version" >&2; then
    echo "$0: npm could not install puppeteer-core $puppeteer_version: is the npm registry reachable?" >&2
    exit 1
  fi
fi

#!/usr/bin/env bash
# Builds both builds and runs every test: the native build of the portable core first, then the Windows
# build under Wine and Xvfb. Extra arguments go to ctest (./test.sh -R Variant).
#   --asan   build and run the native tests with AddressSanitizer and UndefinedBehaviorSanitizer
# CORVANE_JOBS caps the parallel builds and tests (default: every processor).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$root"

native_dir=build/native
native_opts=()
ctest_args=()
for a in "$@"; do
  case "$a" in
    --asan) native_dir=build/native-asan; native_opts+=(-DCORVANE_SANITIZE=ON) ;;
    *) ctest_args+=("$a") ;;
  esac
done

tools/deps.sh || { echo "could not install the packages the build needs" >&2; exit 1; }
jobs=${CORVANE_JOBS:-$(nproc)}
# A clone in any folder shares the compiler cache: paths under the checkout are hashed relative to it.
export CCACHE_BASEDIR="$root"
# Debug information names the folder it was compiled in; without this the cache would hash that folder in
# and a second checkout (a worktree) would compile everything again.
export CCACHE_NOHASHDIR=1

configure() { # dir, cmake options...
  local dir=$1; shift
  [ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null || return 1
}
configure "$native_dir" "${native_opts[@]}" || exit 1
cmake --build "$native_dir" -j "$jobs" || exit 1
configure build/windows -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" || exit 1
cmake --build build/windows -j "$jobs" || exit 1

summary() { # ctest log -> "passed failed"
  sed -n 's/.*tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n 1
}

status=0
echo "== native tests"
ctest --test-dir "$native_dir" --output-on-failure --timeout 120 -j "$jobs" "${ctest_args[@]}" \
  2>&1 | tee build/native-ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1

echo "== Windows tests (Wine)"
# On a loaded machine a Wine test process now and then stays alive after its tests passed; a test that
# timed out runs again (twice at most), so only a test that hangs every time fails the run.
source tools/test-env.sh || exit 1
# The data-access tests' private PostgreSQL, stopped when the run ends; without it their PostgreSQL cases skip.
pg_dir=$(mktemp -d /tmp/corvane-pg.XXXXXX) && chmod 755 "$pg_dir"
if pg_env=$(tools/pgserver.sh start "$pg_dir"); then
  eval "$pg_env"
else
  echo "no private PostgreSQL for the data-access tests: their PostgreSQL cases skip"
fi
trap 'tools/pgserver.sh stop "$pg_dir"; test_env_stop' EXIT
ctest --test-dir build/windows --output-on-failure --timeout 120 --repeat after-timeout:3 -j "$jobs" \
  "${ctest_args[@]}" \
  2>&1 | tee build/windows-ctest.log
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
[ -s "$WINE_RUN_RETRIES" ] && cat "$WINE_RUN_RETRIES"
tools/pgserver.sh stop "$pg_dir"
test_env_stop
trap - EXIT

passed=0; failed=0
for log in build/native-ctest.log build/windows-ctest.log; do
  read -r f t <<<"$(summary "$log")"
  [ -n "${t:-}" ] || continue
  failed=$((failed + f)); passed=$((passed + t - f))
done
# What the failing tests said, last, where a short tail of the output still shows it.
if [ "$status" -ne 0 ]; then
  echo "== what the failing tests said"
  grep -h -A5 ': Failure' build/native-ctest.log build/windows-ctest.log 2>/dev/null | grep -v -e '^--$' -e '^$' |
    cut -c1-400 | tail -n 16
fi
echo "tests: $passed passed, $failed failed"
exit $status

#!/usr/bin/env bash
# An installation into a temporary prefix (cmake --install BUILD --prefix DIR)
# works on its own: the expected files and nothing of the tests, benchmarks
# or static libraries; no run path into the build folder; the command line,
# the simulator and erp-host (offscreen) run from the prefix with nothing of
# the build folder on their paths, erp-host finding the installed plug-in;
# the public header compiles through the pkg-config file; the man pages
# render without warnings and hold every command's --help.
# Usage: prefix_test.sh BUILD_DIR [CMAKE]
set -euo pipefail
build="$1"
cmake="${2:-cmake}"
work="$(mktemp -d "${TMPDIR:-/tmp}/roteirizacao_install.XXXXXX")"
simulador=""
cleanup() {
  if [ -n "$simulador" ]; then kill "$simulador" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FALHOU: $*" >&2; exit 1; }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
prefix="$work/prefixo"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
cd "$work"

# What is installed.
pc="$(cd "$prefix" && find . -name roteirizacao.pc -path '*/pkgconfig/*' | sed 's|^\./||')"
[ -n "$pc" ] || fail "no pkg-config file installed"
libdir="${pc%/pkgconfig/roteirizacao.pc}"
major="${version%%.*}"
for f in bin/roteirizacao bin/roteirizacao-simulador bin/erp-host \
         "$libdir/roteirizacao/libroteirizacao.so.$version" "$libdir/roteirizacao/libroteirizacao.so.$major" \
         include/roteirizacao.h "$pc" \
         share/man/man1/roteirizacao.1 share/man/man1/roteirizacao-simulador.1 share/man/man1/erp-host.1 \
         share/doc/roteirizacao/README.md share/doc/roteirizacao/examples/roteirizacao.conf; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
# The server database's tables and routines, for whoever creates one by hand.
for f in share/roteirizacao/postgresql/rotinas.sql share/roteirizacao/oracle/rotinas.sql \
         share/roteirizacao/postgresql/esquema.sql share/roteirizacao/oracle/esquema.sql; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done
stray="$(cd "$prefix" && find . \( -type f -o -type l \) | grep -E '/(test|bench|fuzz)[_a-z]*[_/]|fixtures|\.a$|gtest|corpus' || true)"
[ -z "$stray" ] || fail "installed what only the build needs: $stray"

# Nothing points back into the build folder.
while IFS= read -r -d '' f; do
  if readelf -h "$f" >/dev/null 2>&1; then
    if readelf -d "$f" | grep -qE 'RPATH|RUNPATH'; then fail "$f has a run path: $(readelf -d "$f" | grep -E 'RPATH|RUNPATH')"; fi
  fi
done < <(find "$prefix" -type f -print0)

# The installed programs, as a user with nothing of the build on the paths.
mkdir -p "$work/casa"
clean=(env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$work/casa" LC_ALL=C.UTF-8)
run() { "${clean[@]}" "$@"; }
[ "$(run sh -c 'command -v roteirizacao')" = "$prefix/bin/roteirizacao" ] || fail "roteirizacao is not the installed one"
for p in roteirizacao roteirizacao-simulador; do
  out="$(run "$p" --version)"
  [ "$out" = "$p $version" ] || fail "$p --version said: $out"
done
run roteirizacao criar-banco --banco "$work/erp" --pedidos 40 >/dev/null
listed="$(run roteirizacao localizar --banco "$work/erp" --empresa 1 --de "$(date -d '-60 days' +%d/%m/%Y)" \
          --ate "$(date -d '+1 day' +%d/%m/%Y)" --lista pendentes)"
[ "$(printf '%s\n' "$listed" | wc -l)" -ge 2 ] || fail "localizar listed no order: $listed"

host_version="$(run erp-host --version)"
expected_plugin="$prefix/$libdir/roteirizacao/libroteirizacao.so.$major (versão $version)"
grep -qxF "erp-host $version" <<<"$host_version" || fail "erp-host --version said: $host_version"
grep -qxF "plug-in: $expected_plugin" <<<"$host_version" || fail "erp-host would not load the installed plug-in: $host_version"
run QT_QPA_PLATFORM=offscreen erp-host --banco "$work/erp" --fechar-apos 300 >"$work/host.log" 2>&1 ||
  fail "erp-host did not open the console: $(cat "$work/host.log")"

# The simulator answers on a free port of 127.0.0.1 until it is stopped.
for _ in 1 2 3 4 5; do
  port=$((20000 + RANDOM % 20000))
  # (env executes the simulator in its own place, so $! is the simulator)
  "${clean[@]}" roteirizacao-simulador --porta "$port" >"$work/sim.log" 2>&1 &
  simulador=$!
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break 2; fi
    kill -0 "$simulador" 2>/dev/null || break
    sleep 0.1
  done
  kill "$simulador" 2>/dev/null || true
  wait "$simulador" 2>/dev/null || true
  simulador=""
done
[ -n "$simulador" ] || fail "the simulator did not listen: $(cat "$work/sim.log")"
kill "$simulador"
wait "$simulador" || fail "the simulator did not stop cleanly on SIGTERM"
simulador=""

# An ERP client builds against the header and finds the plug-in through pkg-config.
export PKG_CONFIG_PATH="$prefix/$(dirname "$pc")"
plugin="$(pkg-config --define-prefix --variable=plugin roteirizacao)"
[ -f "$plugin" ] || fail "pkg-config names a plug-in that is not there: $plugin"
[ "$(pkg-config --define-prefix --modversion roteirizacao)" = "$version" ] || fail "pkg-config version"
# shellcheck disable=SC2046
printf '#include <roteirizacao.h>\nint main(void) { DBSyncFn f = 0; (void)f; return 0; }\n' |
  cc -Wall -Werror -fsyntax-only $(pkg-config --define-prefix --cflags roteirizacao) -x c - ||
  fail "the public header does not compile through pkg-config"

# The man pages render without warnings, and roteirizacao(1) holds what
# --help and every command's --help say, line by line.
if command -v man >/dev/null; then
  render() { LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -E UTF-8 -l "$1"; }
  for page in roteirizacao roteirizacao-simulador erp-host; do
    warnings="$(render "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page(1): $warnings"
  done
  render "$prefix/share/man/man1/roteirizacao.1" 2>/dev/null | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' >"$work/man.txt"
  for command in "" criar-banco localizar gerar processar-retorno desfazer carga-inicial monitoramento \
                 log-integracao; do
    # shellcheck disable=SC2086
    run roteirizacao $command --help | sed 's/^[[:space:]]*//; s/[[:space:]]*$//' | grep -v '^$' |
      while IFS= read -r line; do
        grep -qxF -- "$line" "$work/man.txt" || fail "roteirizacao(1) lacks, of '${command:-roteirizacao} --help': $line"
      done
  done
fi
echo "ok: installed into $prefix and run from there"

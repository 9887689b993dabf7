# shellcheck shell=bash
# Sourced by the reading benchmarks, from the top of the tree.
#
# bench_build TARGET...: installs what the benchmarks need and builds the targets in the bench
# preset (the line tool included); bin is where they land.
bench_build() {
  scripts/setup.sh build bench
  cmake --preset bench -DTOVRIN_BUILD_TOOL=ON >/dev/null
  cmake --build --preset bench --target "$@" >/dev/null
  # shellcheck disable=SC2034  # read by the caller
  bin=build/bench/bench
}

# bench_files GENERATOR RECORDS DIR: the two exchange files that every reading figure is measured
# on, written by GENERATOR (a gen_exchange): DIR/utf8.txt (UTF-8 with a mark) and DIR/ansi.txt
# (CP932), RECORDS records each.
bench_files() {
  "$1" "$2" "$3/utf8.txt" utf8 >/dev/null
  "$1" "$2" "$3/ansi.txt" ansi >/dev/null
}

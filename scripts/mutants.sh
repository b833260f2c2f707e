#!/usr/bin/env bash
# Tries one-line changes of the sources (mutants), one at a time: applies a
# change, rebuilds the named test programs, runs them and reports whether any
# test failed; then puts the file back. A change no test notices is a
# "survived" line: either a test is missing or the change cannot be seen.
# A developer's tool; the test command does not run it.
#
# Usage: scripts/mutants.sh LIST BUILD-DIR PROGRAM...
#   LIST       one change a line, "path:line: from => to" (path from the
#              repository root; the text `from` on that line becomes `to`,
#              first occurrence); blank lines and lines starting with # skipped
#   BUILD-DIR  a configured build directory (`make configure` makes "build")
#   PROGRAM    test program targets to rebuild and run (monsters-tests ...)
# Environment: JOBS (build jobs, default 2), FILTER (a --gtest_filter).
# Windowed programs run under xvfb-run with the null sound device.
# The programs are built and run once unchanged first: they must build and
# pass, or no mutant's result would mean anything. Exits 1 when nothing was
# tested: no change in the list, or none that built and ran a test.
set -u

if [[ $# -lt 3 ]]; then
    sed -n '2,18p' "$0" >&2
    exit 2
fi
list=$1
build=$2
shift 2
programs=("$@")
root=$(git rev-parse --show-toplevel) || exit 2
jobs=${JOBS:-2}
filter=${FILTER:-*}
alsa="$root/tests/null-alsa.conf"

fail() {
    echo "mutants: $*" >&2
    exit 1
}

[[ -r $list ]] || fail "cannot read the list $list"
[[ -f $build/CMakeCache.txt ]] || fail "$build is not a configured build directory (make configure makes one)"
build=$(cd "$build" && pwd)

saved=$(mktemp)
log=$(mktemp)
current=""

restore() {
    if [[ -n $current ]]; then
        cp "$saved" "$current"
        current=""
    fi
}
trap 'restore; rm -f "$saved" "$log"; exit 130' INT TERM
trap 'restore; rm -f "$saved" "$log"' EXIT

# Builds the programs as the project builds them, whatever the generator;
# the build's output goes to $log.
build_programs() {
    cmake --build "$build" -j"$jobs" --target "${programs[@]}" >"$log" 2>&1
}

program_path() {
    find "$build" -type f -executable -name "$1" -print -quit
}

# Runs every program. Sets `failed` to the failed tests' names, and
# "<program>:ended-<status>" for a program that ended badly without naming a
# failed test (a crash, a panic, the time limit), separated by spaces; and
# `ran` to the number of tests the programs ran.
run_programs() {
    local program path output status names count
    failed=""
    ran=0
    for program in "${programs[@]}"; do
        path=$(program_path "$program")
        output=$(cd "$(dirname "$path")" &&
            ALSA_CONFIG_PATH=$alsa xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
                timeout 900 "$path" --gtest_brief=1 --gtest_filter="$filter" 2>/dev/null)
        status=$?
        count=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' <<<"$output" | tail -n 1)
        ran=$((ran + ${count:-0}))
        names=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' <<<"$output" | sort -u | paste -sd ' ')
        if [[ -n $names ]]; then
            failed+="${failed:+ }$names"
        elif [[ $status -ne 0 ]]; then
            failed+="${failed:+ }$program:ended-$status"
            [[ -z $count ]] && ran=$((ran + 1)) # it started and ended badly
        fi
    done
}

if ! build_programs; then
    tail -n 20 "$log" >&2
    fail "${programs[*]} do not build before any change"
fi
for program in "${programs[@]}"; do
    [[ -n $(program_path "$program") ]] || fail "no program $program in $build"
done
run_programs
if [[ -n $failed ]]; then
    fail "before any change these fail already: $failed"
fi
if [[ $ran -eq 0 ]]; then
    fail "${programs[*]} run no test with the filter '$filter'"
fi

tried=0
caught=0
survived=0
unmatched=0
unbuilt=0
untested=0
last_build_failure=""
while IFS= read -r entry || [[ -n $entry ]]; do
    [[ -z ${entry// /} || $entry == \#* ]] && continue
    tried=$((tried + 1))
    path=${entry%%:*}
    rest=${entry#*:}
    line=${rest%%:*}
    change=${rest#*: }
    from=${change%% => *}
    to=${change#* => }
    file="$root/$path"
    if [[ ! -f $file ]]; then
        echo "NO FILE   $entry"
        unmatched=$((unmatched + 1))
        continue
    fi
    cp "$file" "$saved"
    current=$file
    FROM=$from TO=$to LINE=$line perl -i -pe 'if ($. == $ENV{LINE}) { s/\Q$ENV{FROM}\E/$ENV{TO}/ }' "$file"
    if cmp -s "$file" "$saved"; then
        echo "NO MATCH  $entry"
        unmatched=$((unmatched + 1))
        restore
        continue
    fi
    if ! build_programs; then
        echo "NO BUILD  $entry"
        unbuilt=$((unbuilt + 1))
        last_build_failure=$(tail -n 20 "$log")
        restore
        continue
    fi
    run_programs
    if [[ -n $failed ]]; then
        caught=$((caught + 1))
        echo "caught    $entry    [$failed]"
    elif [[ $ran -eq 0 ]]; then
        echo "NO TESTS  $entry"
        untested=$((untested + 1))
    else
        survived=$((survived + 1))
        echo "SURVIVED  $entry"
    fi
    restore
done <"$list"
if ! build_programs; then
    tail -n 20 "$log" >&2
    fail "${programs[*]} do not build again with every file put back"
fi
echo "caught $caught, survived $survived; not tested: $unmatched unmatched, $unbuilt not built, $untested without a test run"
if [[ $tried -eq 0 ]]; then
    fail "nothing was tested: $list has no change"
fi
if [[ $((caught + survived)) -eq 0 ]]; then
    if [[ -n $last_build_failure ]]; then
        printf 'the last failed build ended:\n%s\n' "$last_build_failure" >&2
    fi
    fail "nothing was tested: none of the $tried changes built and ran a test"
fi

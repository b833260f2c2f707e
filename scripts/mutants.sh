#!/usr/bin/env bash
# Tries one-line changes of the sources (mutants), one at a time: applies a
# change, rebuilds the named test programs, runs them and reports whether any
# test failed; then puts the file back. A change no test notices is a
# "survived" line: either a test is missing or the change cannot be seen.
# A developer's tool; the test command does not run it.
#
# Usage: scripts/mutants.sh LIST BUILD-DIR PROGRAM...
#   LIST     one change a line, "path:line: from => to" (path from the
#            repository root; the text `from` on that line becomes `to`,
#            first occurrence); blank lines and lines starting with # skipped
#   PROGRAM  test program targets to rebuild and run (monsters-tests ...)
# Environment: JOBS (ninja jobs, default 2), FILTER (a --gtest_filter).
# Windowed programs run under xvfb-run with the null sound device.
set -u

if [[ $# -lt 3 ]]; then
    sed -n '2,16p' "$0" >&2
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
saved=$(mktemp)
current=""

restore() {
    if [[ -n $current ]]; then
        cp "$saved" "$current"
        current=""
    fi
}
trap 'restore; rm -f "$saved"; exit 130' INT TERM
trap 'restore; rm -f "$saved"' EXIT

program_path() {
    find "$(cd "$build" && pwd)" -type f -executable -name "$1" -print -quit
}

# Runs every program; prints the failed tests' names, one a line, and
# "<program>:ended-<status>" for a program that ended badly without naming a
# failed test (a crash, a panic, the time limit).
run_programs() {
    local program path output status
    for program in "${programs[@]}"; do
        path=$(program_path "$program")
        if [[ -z $path ]]; then
            echo "no program $program" >&2
            continue
        fi
        output=$(cd "$(dirname "$path")" &&
            ALSA_CONFIG_PATH=$alsa xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
                timeout 900 "$path" --gtest_brief=1 --gtest_filter="$filter" 2>/dev/null)
        status=$?
        output=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' <<<"$output" | sort -u)
        if [[ -n $output ]]; then
            echo "$output"
        elif [[ $status -ne 0 ]]; then
            echo "$program:ended-$status"
        fi
    done
}

caught=0
survived=0
while IFS= read -r entry || [[ -n $entry ]]; do
    [[ -z ${entry// /} || $entry == \#* ]] && continue
    path=${entry%%:*}
    rest=${entry#*:}
    line=${rest%%:*}
    change=${rest#*: }
    from=${change%% => *}
    to=${change#* => }
    file="$root/$path"
    cp "$file" "$saved"
    current=$file
    FROM=$from TO=$to LINE=$line perl -i -pe 'if ($. == $ENV{LINE}) { s/\Q$ENV{FROM}\E/$ENV{TO}/ }' "$file"
    if cmp -s "$file" "$saved"; then
        echo "NO MATCH  $entry"
        restore
        continue
    fi
    if ! ninja -C "$build" -j "$jobs" "${programs[@]}" >/dev/null 2>&1; then
        echo "NO BUILD  $entry"
        restore
        continue
    fi
    failed=$(run_programs | paste -sd ' ')
    if [[ -n $failed ]]; then
        caught=$((caught + 1))
        echo "caught    $entry    [$failed]"
    else
        survived=$((survived + 1))
        echo "SURVIVED  $entry"
    fi
    restore
done <"$list"
ninja -C "$build" -j "$jobs" "${programs[@]}" >/dev/null 2>&1
echo "caught $caught, survived $survived"

#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it; with --fix,
# formats them in place instead. The sync test file is left out: the lines and
# columns of its checks and names are what its reports and descriptors show,
# and the formatter would move them.
#
#   tools/check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format-16}
command -v "$clang_format" >/dev/null || { echo "check_format: $clang_format is not installed" >&2; exit 1; }

tracked=$(git ls-files '*.cpp' '*.hpp')
mapfile -t files < <(grep -v -x 'crates/service/tests/shopify_sync_tests.cpp' <<<"$tracked")
# With no file named, clang-format would read standard input and pass.
((${#files[@]} > 0)) || { echo "check_format: no C++ file found" >&2; exit 1; }
if [[ ${1:-} == --fix ]]; then
    "$clang_format" -i "${files[@]}"
    echo "check_format: ${#files[@]} files formatted"
else
    "$clang_format" --dry-run -Werror "${files[@]}"
    echo "check_format: ${#files[@]} files as formatted"
fi

# Sourced by the benchmark scripts: median NUMBER... prints the median of the
# numbers given, range NUMBER... the least and the greatest, as LEAST-GREATEST.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

range() {
    printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd-
}

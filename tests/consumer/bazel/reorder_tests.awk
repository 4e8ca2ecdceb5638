# Writes a test of the reorder point for each row of reorder_points.txt.
BEGIN {
    print "// Generated from reorder_points.txt; do not edit."
    print "#include \"harness/checks.hpp\""
    print "#include \"harness/test.hpp\""
    print "#include \"stock/stock.hpp\"\n"
    print "namespace reorder {"
}
/^#/ { next }
{
    name = tolower($1)
    gsub(/-/, "_", name)
    printf "\nHARNESS_TEST(%s) {\n", name
    printf "    stock::Stock stock;\n"
    printf "    stock.receive(\"%s\", %d);\n", $1, $2
    printf "    CHECK(stock.take(\"%s\", %d));\n", $1, $3
    printf "    %s(stock.needs_reorder(\"%s\", %d));\n}\n", ($5 == "yes" ? "CHECK" : "CHECK_FALSE"), $1, $4
}
END { print "\n}  // namespace reorder" }

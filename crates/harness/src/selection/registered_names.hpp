#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

// The namespaces named in a registration's `declared_in`, the
// __PRETTY_FUNCTION__ of a function beside the test, as the start of its name: "outer::inner::", with the
// anonymous ones left out (GCC's `{anonymous}`, clang's
// `(anonymous namespace)`); empty in the global namespace.
[[nodiscard]] std::string namespace_path(std::string_view declared_in);

// The name of the row test: `base::label`, with the label made safe for a
// listing, or the row's index when the label is empty.
[[nodiscard]] std::string row_test_name(std::string_view base, std::string_view label, std::size_t index);

// The names of the row tests of a table, from the rows' labels: each as
// row_test_name makes it, and a label's that stands more than once with its
// number among those rows, from 1 in row order: `base::4::1`, `base::4::2`.
// An unlabelled row keeps its index, unnumbered; one that a label names too
// is left to the table's check of names registered twice.
[[nodiscard]] std::vector<std::string> row_test_names(std::string_view base, const std::vector<std::string>& labels);

// The names of the tests of a list of types as written, "(int, std::map<int,long>)":
// `base<int>`, `base<std::map<int, long>>`, each type with a space only
// between two words and after each comma.
[[nodiscard]] std::vector<std::string> typed_test_names(std::string_view base, std::string_view written);

}  // namespace harness

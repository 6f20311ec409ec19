#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The order in which a file manager lists these names: without regard to case, the bytes
// deciding between names that show alike, equal names in their given order (also when
// descending). Names that are not UTF-8 sort by what they show. Returns the indexes of the
// names in that order; fast enough for 100,000 names a click.
std::vector<std::size_t> NameOrder(const std::vector<std::string_view>& names, bool descending);

// Table tests: one check run over every row of a table, with the row named
// in every failure it reports.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace kaven::test {

template <typename Row>
concept NamedRow = requires(const Row& row) {
  std::string(row.name);
};

// "row 3", or "row 3: <its name>" for a row with a name; rows count from 1
// as they are read in the table.
template <typename Row>
std::string RowName(const Row& row, int number) {
  std::string text = "row " + std::to_string(number);
  if constexpr (NamedRow<Row>) text += ": " + std::string(row.name);
  return text;
}

// Runs check(row) for every row of rows, in order.  An ASSERT that fails
// ends that row's check; the rows after it are still checked.
template <typename Rows, typename Check>
void ForEachRow(const Rows& rows, Check&& check) {
  int number = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(RowName(row, ++number));
    check(row);
  }
}

// The same for a table written in place: ForEachRow<Case>({...}, check).
template <typename Row, typename Check>
void ForEachRow(std::initializer_list<Row> rows, Check&& check) {
  ForEachRow<std::initializer_list<Row>>(rows, std::forward<Check>(check));
}

}  // namespace kaven::test

// The page of cells: a fill is as many single writes, damage and all.
#include "host/text_page.h"

#include <gtest/gtest.h>

namespace kaven::host {
namespace {

TEST(TextPage, AFillWritesAndDamagesAsSingleWritesDo) {
  struct Case {
    int index, count;
  } cases[] = {{0, 80 * 25}, {75, 10}, {-5, 8}, {80 * 25 - 3, 9}, {160, 0}, {5, -4}, {200, 1}};
  for (const Case& c : cases) {
    TextPage filled, set;
    filled.clean();
    set.clean();
    filled.fill(c.index, c.count, 0x1F41);
    for (int i = c.index; i < c.index + c.count; ++i) set.set(i, 0x1F41);
    EXPECT_EQ(filled.cells, set.cells) << c.index << " " << c.count;
    EXPECT_EQ(filled.dirtyLo, set.dirtyLo) << c.index << " " << c.count;
    EXPECT_EQ(filled.dirtyHi, set.dirtyHi) << c.index << " " << c.count;
  }
}

}  // namespace
}  // namespace kaven::host

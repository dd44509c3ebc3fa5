// The names of a directory kept for lookups by exact name.
#include "host/files/name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace kaven::host {
namespace {

// Enough names to grow the index many times over, with names that differ
// only in case or in their last character, and one long name: every name
// is found as taken in, with its own type, and no other name is.
TEST(NameTableTest, FindsEveryNameAsTakenInThroughGrowth) {
  NameTable table;
  const std::string longName(300, 'x');
  ASSERT_TRUE(table.add(longName, 4));
  for (int i = 0; i < 5000; ++i) {
    ASSERT_TRUE(table.add("M" + std::to_string(i) + ".OBJ", static_cast<unsigned char>(i % 7)));
    ASSERT_TRUE(table.add("m" + std::to_string(i) + ".obj", 8));
  }
  ASSERT_EQ(table.size(), 10001u);
  NameTable::Entry entry;
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "M" + std::to_string(i) + ".OBJ";
    ASSERT_TRUE(table.find(name, entry)) << name;
    EXPECT_EQ(entry.name, name);
    EXPECT_EQ(entry.type, i % 7);
  }
  ASSERT_TRUE(table.find(longName, entry));
  EXPECT_EQ(entry.type, 4);
  for (const char* absent : {"M5000.OBJ", "M1.OB", "M1.OBJ ", "", "m1.OBJ"})
    EXPECT_FALSE(table.find(absent, entry)) << absent;
  EXPECT_EQ(table.at(0).name, longName);
  EXPECT_EQ(table.at(2).name, "m0.obj");
}

TEST(NameTableTest, KeepsTheFirstTypeOfANameTakenInTwice) {
  NameTable table;
  NameTable::Entry entry;
  EXPECT_FALSE(table.find("LINKTEMP", entry));
  EXPECT_TRUE(table.add("LINKTEMP", 4));
  EXPECT_FALSE(table.add("LINKTEMP", 8));
  ASSERT_TRUE(table.find("LINKTEMP", entry));
  EXPECT_EQ(entry.type, 4);
  EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace kaven::host

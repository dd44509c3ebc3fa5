// The GNU-style options kaven takes beside the DOS command line.
#pragma once

#include <string>
#include <vector>

namespace kaven {

// The program's arguments taken apart: "--data-dir DIR" (or
// "--data-dir=DIR"), anywhere among them, and the other arguments in their
// order, which make the DOS command tail.
struct LongOptions {
  std::string dataDirectory;  // the last --data-dir given; empty: none
  std::vector<std::string> rest;
  std::string error;  // a line for standard error when an option is wrong
};
LongOptions TakeLongOptions(const std::vector<std::string>& arguments);

// The DOS command tail of the arguments: joined with blanks.
std::string CommandTail(const std::vector<std::string>& arguments);

}  // namespace kaven

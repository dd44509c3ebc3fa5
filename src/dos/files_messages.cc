// The texts of the error numbers.
#include <array>
#include <string_view>

#include "dos/files.h"

namespace kaven {
namespace {

struct Message {
  int number;
  std::string_view text;
};

// The size must equal the number of entries: a larger one would add entries with number 0 and
// empty text, which ErrorMessage(0) would then find, and a smaller one does not compile. The order
// is free as long as no number appears twice.
constexpr std::array<Message, 32> kMessages = {{
    {7, "Out of memory"},          {14, "Out of string space"},
    {25, "Device fault"},          {27, "Out of paper"},
    {52, "Bad file number"},       {53, "File not found"},
    {57, "Device I/O error"},      {58, "File already exists"},
    {61, "Disk is full"},          {62, "Input past end"},
    {64, "Bad filename"},          {67, "Directory is full"},
    {68, "Device unavailable"},    {70, "Write protect violation"},
    {71, "Drive not ready"},       {72, "Disk media error"},
    {73, "Network not installed"}, {74, "Rename across disks"},
    {75, "Access denied"},         {76, "Path not found"},
    {77, "Invalid drive spec"},    {78, "Too many handles"},
    {79, "Bad FAT image"},         {80, "Invalid time data"},
    {81, "Invalid date data"},     {82, "Invalid parameter"},
    {83, "Buffer too small"},      {84, "Current directory renamed"},
    {85, "Locking conflict"},      {86, "Sharing conflict"},
    {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
}};

}  // namespace

// Compares entry by entry and leaves the shared error number alone. 53 gives "File not found"; 54
// is not listed and, like 0, gives the fallback text.
std::string ErrorMessage(int n) {
  for (const Message& m : kMessages)
    if (m.number == n) return std::string(m.text);
  return "Undefined error";
}

}  // namespace kaven

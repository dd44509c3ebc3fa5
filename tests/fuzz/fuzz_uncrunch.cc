// The crunched-image decoder on any bytes, into a cell array of any size:
// it never writes past the array (AddressSanitizer sees the heap block end
// where the array ends), it gives exactly the cells a plain reading of the
// format gives, as many as fit, and leaves the cells after them alone.
//
// Input: one byte of choices (bit 0 the help file's 14000 cells, otherwise
// the next byte is the number of cells, 0 to 255), then the file.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/app.h"
#include "dos/dos_errors.h"
#include "dos/uncrunch.h"
#include "fuzz/fuzz_support.h"
#include "support/headless.h"

namespace kaven {
namespace {

constexpr std::uint16_t kUntouched = 0xBEEF;

// The cells of a crunched image, read word by word: a full cell first; then
// an escape (high byte 0) and the full cell after it, or a pair of
// characters, high byte first, the low one only when it is not 0.  The last
// word is never a pair or an escape.
std::vector<std::uint16_t> Plain(const std::string& file) {
  std::vector<std::uint16_t> words;
  for (size_t i = 0; i + 1 < file.size(); i += 2)
    words.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(file[i]) |
                                               static_cast<std::uint8_t>(file[i + 1]) << 8));
  std::vector<std::uint16_t> cells;
  if (words.empty()) return cells;
  std::uint16_t attribute = words[0] & 0xFF00;
  cells.push_back(words[0]);
  for (size_t i = 1; i + 1 < words.size(); ++i) {
    const std::uint16_t w = words[i];
    if ((w >> 8) == 0) {
      cells.push_back(words[++i]);
      attribute = words[i] & 0xFF00;
      continue;
    }
    cells.push_back(static_cast<std::uint16_t>(attribute | w >> 8));
    if ((w & 0xFF) != 0) cells.push_back(static_cast<std::uint16_t>(attribute | (w & 0xFF)));
  }
  return cells;
}

}  // namespace
}  // namespace kaven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaven;
  fuzz::Input in(data, size);
  const std::uint8_t choices = in.byte();
  const size_t count = (choices & 1) ? kHelpCells : in.byte();
  const std::string file(in.rest());

  fuzz::WriteFile(fuzz::Scratch().path() / "kaven.hlp", file);
  host::PosixFileSystem files;
  host::FixedSystem system;
  Dos dos(files, system);

  // A heap block of exactly count cells: one cell more is out of bounds.
  const std::unique_ptr<std::uint16_t[]> block(new std::uint16_t[count]);
  const std::span<std::uint16_t> cells(block.get(), count);
  std::fill(cells.begin(), cells.end(), kUntouched);
  Uncrunch(dos, cells, fuzz::Scratch().dos() + "KAVEN.HLP");

  if (file.size() < 2) {
    KAVEN_FUZZ_CHECK(dos.error == error_no::kInputPastEnd, "a file without a word is refused");
    for (const std::uint16_t c : cells) KAVEN_FUZZ_CHECK(c == kUntouched);
    return 0;
  }
  KAVEN_FUZZ_CHECK(dos.error == 0);
  const std::vector<std::uint16_t> expected = Plain(file);
  for (size_t i = 0; i < count; ++i) {
    const std::uint16_t want = i < expected.size() ? expected[i] : kUntouched;
    KAVEN_FUZZ_CHECK(cells[i] == want, "cell " + std::to_string(i) + " is the image's cell");
  }
  return 0;
}

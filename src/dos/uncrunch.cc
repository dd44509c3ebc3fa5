// Decoding a crunched screen image: a full cell (character and attribute),
// then pairs of characters in the current attribute, with an escape word
// before every full cell that changes the attribute.
#include "dos/uncrunch.h"

#include <algorithm>
#include <vector>

#include "dos/dos_errors.h"

namespace kaven {
namespace {

class CellWriter {
 public:
  explicit CellWriter(std::span<std::uint16_t> cells) : cells_(cells) {}
  bool full() const { return next_ == cells_.size(); }
  void put(std::uint16_t cell) {
    if (!full()) cells_[next_++] = cell;
  }
  void putChar(std::uint8_t c) { put(static_cast<std::uint16_t>(attribute_ << 8 | c)); }
  void putFullCell(std::uint16_t cell) {
    attribute_ = static_cast<std::uint8_t>(cell >> 8);
    put(cell);
  }

 private:
  std::span<std::uint16_t> cells_;
  size_t next_ = 0;
  std::uint8_t attribute_ = 0;
};

// The last word is decoded only as the full cell after an escape.
void Decode(const std::vector<std::uint16_t>& words, std::span<std::uint16_t> cells) {
  CellWriter out(cells);
  out.putFullCell(words[0]);
  for (size_t i = 1; i + 1 < words.size() && !out.full();) {
    const std::uint16_t w = words[i];
    if ((w >> 8) == 0) {
      out.putFullCell(words[i + 1]);
      i += 2;
      continue;
    }
    out.putChar(static_cast<std::uint8_t>(w >> 8));
    if (w & 0xFF) out.putChar(static_cast<std::uint8_t>(w & 0xFF));
    ++i;
  }
}

}  // namespace

// A file of fewer than two bytes holds no cell: it ends before its first
// word, error 62, and the cells stay as they were.
void Uncrunch(Dos& dos, std::span<std::uint16_t> cells, std::string_view fileName) {
  const std::int32_t size = FileSize(dos, fileName);
  if (ErrorOccurred(dos)) return;
  if (size < 2) {
    SetLastError(dos, error_no::kInputPastEnd);
    return;
  }
  if (cells.empty()) return;
  // Each further word gives at least one cell for every two words, so no
  // more than this can reach the cells.
  const std::int64_t useful = 2 * static_cast<std::int64_t>(cells.size()) + 2;
  const auto count = static_cast<std::int32_t>(std::min<std::int64_t>(size / 2, useful));
  std::vector<std::uint8_t> bytes(static_cast<size_t>(count) * 2, 0);
  LoadBlock(dos, fileName, bytes.data(), -1, count);
  if (ErrorOccurred(dos) && LastError(dos) != error_no::kInputPastEnd) return;
  std::vector<std::uint16_t> words(static_cast<size_t>(count));
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  Decode(words, cells);
}

}  // namespace kaven

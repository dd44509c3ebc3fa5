#include "help/help_crunch.h"

namespace kaven {
namespace {

class ImageWriter {
 public:
  explicit ImageWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void fullCell(std::uint16_t cell) {
    word(cell);
    endsInPair_ = false;
  }
  void escapeAndFullCell(std::uint16_t cell) {
    finishPair();
    word(0);
    fullCell(cell);
  }
  // One more character in the current attribute; it waits for a second one
  // to share its word.
  void character(std::uint8_t ch) {
    if (waiting_ == 0) {
      waiting_ = ch;
      return;
    }
    pair(static_cast<std::uint16_t>(waiting_ << 8 | ch));
  }
  // A pair word is only decoded when another word follows it.
  void finish() {
    finishPair();
    if (endsInPair_) word(0);
  }

 private:
  void finishPair() {
    if (waiting_ != 0) pair(static_cast<std::uint16_t>(waiting_ << 8));
  }
  void pair(std::uint16_t w) {
    word(w);
    waiting_ = 0;
    endsInPair_ = true;
  }
  void word(std::uint16_t w) {
    out_.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(w >> 8));
  }

  std::vector<std::uint8_t>& out_;
  std::uint8_t waiting_ = 0;  // 0: no character waiting (0 never goes into a pair)
  bool endsInPair_ = false;
};

}  // namespace

std::vector<std::uint8_t> CrunchCells(std::span<const std::uint16_t> cells) {
  std::vector<std::uint8_t> out;
  if (cells.empty()) return out;
  ImageWriter image(out);
  image.fullCell(cells[0]);
  std::uint8_t attr = cells[0] >> 8;
  for (const std::uint16_t cell : cells.subspan(1)) {
    const std::uint8_t ch = cell & 0xFF, cellAttr = cell >> 8;
    if (ch == 0 || cellAttr != attr) {
      image.escapeAndFullCell(cell);
      attr = cellAttr;
    } else {
      image.character(ch);
    }
  }
  image.finish();
  return out;
}

}  // namespace kaven

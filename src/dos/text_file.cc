// Text files of lines: loading one into the load buffer, and taking its
// lines out into an array of strings.  A line ends at CR LF (the DOS line
// end), or at an LF or a CR alone, as editors on other systems write them.
#include "dos/text_file.h"

#include <algorithm>

#include "dos/dos_errors.h"

namespace kaven {
namespace {

constexpr std::uint8_t kCR = 13, kLF = 10, kEndOfFile = 0x1A;

// The number of bytes of text among the first size: up to the last byte
// that is not NUL, less a final end-of-file character.
std::int32_t TextBytes(const std::uint8_t* buffer, std::int32_t size) {
  std::int32_t bytes = size;
  while (bytes > 0 && buffer[bytes - 1] == 0) --bytes;
  if (bytes > 0 && buffer[bytes - 1] == kEndOfFile) --bytes;
  return bytes;
}

// The length of the line end at buffer[at]: 2 for CR LF, 1 for an LF or a
// CR alone, 0 for any other byte.  After a CR, buffer[at + 1] is read.
std::int32_t LineEndAt(const std::uint8_t* buffer, std::int32_t at) {
  if (buffer[at] == kLF) return 1;
  if (buffer[at] != kCR) return 0;
  return buffer[at + 1] == kLF ? 2 : 1;
}

// The error the load ends with before the file is read, or 0.
int SizeError(std::int32_t size) {
  if (size > kFreeStringMemory - kMemoryToSpare) return error_no::kOutOfStringSpace;
  if (size < 1) return error_no::kInputPastEnd;
  const std::int64_t words = (std::int64_t{size} + 1) / 2;
  if (kLargestFreeBlock - kMemoryToSpare < 2 * words) return error_no::kOutOfMemory;
  return 0;
}

}  // namespace

int LoadTextFile(Dos& dos, std::string_view fileName) {
  dos.loadBuffer.clear();
  const int handle = OpenFile(dos, fileName);
  if (handle == -1) return 0;
  const std::int32_t size = FileLength(dos, handle);
  int noted = SizeError(size);
  int lines = 0;
  if (noted == 0) {
    // The file's size rounded up to whole words, then one more zero byte.
    dos.loadBuffer.assign(static_cast<size_t>(size + size % 2 + 1), 0);
    ReadBlock(dos, handle, dos.loadBuffer.data(), size);
    noted = LastError(dos);
    // What a failed read brought is no text to take lines from.
    if (noted == 0) lines = CountLines(dos.loadBuffer.data(), size);
    else dos.loadBuffer.clear();
  }
  CloseFile(dos, handle);
  if (!ErrorOccurred(dos)) SetLastError(dos, noted);
  return lines;
}

void TakeLines(Dos& dos, std::vector<std::string>& lines) {
  dos.error = 0;
  const std::vector<std::uint8_t> buffer = std::move(dos.loadBuffer);
  dos.loadBuffer.clear();
  if (buffer.empty()) return;
  const std::uint8_t* bytes = buffer.data();
  const std::int32_t text = TextBytes(bytes, static_cast<std::int32_t>(buffer.size() - 1));
  const std::int32_t end = text - 1;  // the last byte of the text
  // A text of a single character is one line too.
  const int count = text == 0 ? 0 : std::max(1, CountLines(bytes, end));
  if (static_cast<size_t>(count) > lines.size()) {
    dos.error = error_no::kTooFewElements;
    return;
  }
  std::int32_t offset = 0;
  for (int i = 0; i < count; ++i)
    lines[static_cast<size_t>(i)] =
        std::string(static_cast<size_t>(NextLine(bytes, offset, end)), ' ');
  SplitLines(lines, 0, bytes, count);
}

// A line end adds a line unless it closes the text: one that reaches past
// size, or one that ends at size with only the NUL after it.
int CountLines(const std::uint8_t* buffer, std::int32_t size) {
  if (size <= 0) return 0;
  int lines = 1;
  for (std::int32_t i = 0; i < size;) {
    const std::int32_t lineEnd = LineEndAt(buffer, i);
    if (lineEnd == 0) {
      ++i;
      continue;
    }
    i += lineEnd;
    if (i > size || (i == size && buffer[size] == 0)) break;
    ++lines;
  }
  return lines;
}

std::int32_t TextLength(const std::uint8_t* buffer, std::int32_t size) {
  return std::max(TextBytes(buffer, std::max(size, 0)) - 1, 0);
}

int NextLine(const std::uint8_t* buffer, std::int32_t& offset, std::int32_t end) {
  std::int32_t at = offset;
  while (at <= end && buffer[at] != kCR && buffer[at] != kLF) ++at;
  const int length = std::max(at - offset, 0);
  // A CR that is the last byte looked at ends its line alone; past the end
  // there is nothing left to skip.
  const std::int32_t lineEnd = at < end ? LineEndAt(buffer, at) : at == end ? 1 : 2;
  offset = std::max(at, offset) + lineEnd;
  return length;
}

// Each line is followed by the line end NextLine found after it; the line
// end is looked at only when another line follows.
void SplitLines(std::vector<std::string>& lines, int first, const std::uint8_t* buffer, int count) {
  for (int i = first; i < first + count && i >= 0 && static_cast<size_t>(i) < lines.size(); ++i) {
    std::string& line = lines[static_cast<size_t>(i)];
    std::copy(buffer, buffer + line.size(), line.begin());
    buffer += line.size();
    if (i + 1 < first + count) buffer += LineEndAt(buffer, 0);
  }
}

}  // namespace kaven

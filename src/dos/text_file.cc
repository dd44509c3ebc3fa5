// Text files of CR LF lines: loading one into the load buffer, and taking
// its lines out into an array of strings.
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

int CountLines(const std::uint8_t* buffer, std::int32_t size) {
  if (size <= 0) return 0;
  int lines = 1;
  for (std::int32_t i = 0; i < size; ++i) {
    if (buffer[i] != kCR) continue;
    const bool last = i == size - 1;
    const bool finalLineEnd = i == size - 2 && buffer[i + 1] == kLF && buffer[i + 2] == 0;
    if (last || finalLineEnd) break;
    ++lines;
  }
  return lines;
}

std::int32_t TextLength(const std::uint8_t* buffer, std::int32_t size) {
  return std::max(TextBytes(buffer, std::max(size, 0)) - 1, 0);
}

int NextLine(const std::uint8_t* buffer, std::int32_t& offset, std::int32_t end) {
  std::int32_t at = offset;
  while (at <= end && buffer[at] != kCR) ++at;
  const int length = std::max(at - offset, 0);
  offset = std::max(at, offset) + 2;
  return length;
}

void SplitLines(std::vector<std::string>& lines, int first, const std::uint8_t* buffer, int count) {
  for (int i = first; i < first + count && i >= 0 && static_cast<size_t>(i) < lines.size(); ++i) {
    std::string& line = lines[static_cast<size_t>(i)];
    std::copy(buffer, buffer + line.size(), line.begin());
    buffer += line.size() + 2;
  }
}

}  // namespace kaven

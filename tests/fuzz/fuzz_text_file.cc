// The text-file loader on any bytes: LoadTextFile counts the lines, and
// TakeLines fills an array of that many (or, by choice, fewer) elements.
// Every line taken is the run of bytes before a line end (CR LF, or an LF
// or a CR alone), the lines follow one another through the file with each
// line end skipped, an
// array that is too small is left alone with error 100, and an array of the
// count loaded is never too small.
//
// Input: one byte of choices (bits 0-1: the array has that many elements
// fewer than the count), then the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos_errors.h"
#include "dos/text_file.h"
#include "fuzz/fuzz_support.h"
#include "support/headless.h"

namespace {

// No line holds a CR, so no line taken can look like an element not filled.
const std::string kUnset = "\r";

// The length of the line end at file[at]: 2 for CR LF, 1 for an LF or a CR
// alone, 0 for no line end.
size_t LineEndAt(const std::string& file, size_t at) {
  if (at >= file.size() || (file[at] != '\r' && file[at] != '\n')) return 0;
  return file.compare(at, 2, "\r\n") == 0 ? 2 : 1;
}

int LineEnds(const std::string& file) {
  int ends = 0;
  for (size_t at = 0; at < file.size();) {
    const size_t lineEnd = LineEndAt(file, at);
    ends += lineEnd > 0;
    at += std::max<size_t>(lineEnd, 1);
  }
  return ends;
}

void CheckLines(const std::string& file, const std::vector<std::string>& lines) {
  size_t filled = 0;
  while (filled < lines.size() && lines[filled] != kUnset) ++filled;
  KAVEN_FUZZ_CHECK(filled > 0, "a file with text gives at least one line");
  for (size_t i = filled; i < lines.size(); ++i) KAVEN_FUZZ_CHECK(lines[i] == kUnset);
  size_t offset = 0;
  size_t i = 0;
  for (; i < filled; ++i) {
    const std::string& line = lines[i];
    KAVEN_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "a line ends at a line end");
    const bool atItsPlace =
        offset >= file.size()
            ? line.empty()
            : offset + line.size() <= file.size() && file.compare(offset, line.size(), line) == 0;
    KAVEN_FUZZ_CHECK(atItsPlace, "line " + std::to_string(i) + " is the file's bytes at its place");
    offset += line.size();
    const size_t lineEnd = LineEndAt(file, offset);
    if (lineEnd == 0) break;
    offset += lineEnd;
  }
  // Any lines after the last one the text holds are empty.
  for (++i; i < filled; ++i) KAVEN_FUZZ_CHECK(lines[i].empty(), "lines after the text are empty");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaven;
  fuzz::Input in(data, size);
  const int fewer = in.byte() & 3;
  const std::string file(in.rest());

  fuzz::WriteFile(fuzz::Scratch().path() / "LIST.MAK", file);
  host::PosixFileSystem files;
  host::FixedSystem system;
  Dos dos(files, system);

  const int count = LoadTextFile(dos, fuzz::Scratch().dos() + "list.mak");
  if (file.empty()) {
    KAVEN_FUZZ_CHECK(count == 0 && dos.error == error_no::kInputPastEnd,
                     "an empty file is refused");
    return 0;
  }
  KAVEN_FUZZ_CHECK(dos.error == 0 && count >= 1, "a file of bytes loads");
  KAVEN_FUZZ_CHECK(count <= LineEnds(file) + 1, "no more lines than line ends allow");

  std::vector<std::string> lines(static_cast<size_t>(std::max(count - fewer, 0)), kUnset);
  TakeLines(dos, lines);
  KAVEN_FUZZ_CHECK(dos.loadBuffer.empty(), "the lines were taken out");
  if (dos.error == error_no::kTooFewElements) {
    KAVEN_FUZZ_CHECK(fewer > 0, "the array of the count loaded is large enough");
    for (const std::string& line : lines) KAVEN_FUZZ_CHECK(line == kUnset, "nothing is filled");
    return 0;
  }
  KAVEN_FUZZ_CHECK(dos.error == 0);
  // A file of NULs alone, or of a final end-of-file character, holds no text.
  const bool text = file.find_first_not_of(std::string("\0", 1)) != std::string::npos &&
                    file.substr(0, file.find_last_not_of(std::string("\0", 1)) + 1) != "\x1A";
  if (!text) {
    for (const std::string& line : lines) KAVEN_FUZZ_CHECK(line == kUnset, "no text, no line");
    return 0;
  }
  CheckLines(file, lines);
  return 0;
}

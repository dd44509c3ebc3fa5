// The data-file reader on any bytes, in both modes, also when the disk
// fails: the settings become exactly what the layout of the file's size
// says, and a read that fails or is skipped leaves every setting as it was.
//
// Input: one byte of choices (bit 0 AnySize; bit 1 reads stop after the
// number of bytes in the next byte, times 4; bit 2 the open is refused),
// then the file.
#include <cstdint>
#include <string>

#include "dos/dos_errors.h"
#include "fuzz/fuzz_support.h"
#include "records/project_data.h"
#include "support/faulty_file_system.h"
#include "support/headless.h"

namespace kaven {
namespace {

// Every setting holds a text of its own, so that a field stored in the
// wrong place shows.
ProjectData Before() {
  ProjectData p;
  for (int no = 1; no <= kSettingCount; ++no)
    p[no].assign(std::string(45, static_cast<char>('a' + no)));
  return p;
}

// The settings a successful read of file gives, worked out from the
// layouts: 585 bytes of 13 fields, 540 of 12, 408 of 12 short fields whose
// NULs become blanks; the twelve-field layouts skip ExtraStubFiles.
ProjectData Decoded(const std::string& file, ProjectData p) {
  const size_t width = file.size() == 408 ? 34 : 45;
  const int fields = file.size() == 408 || file.size() == 540 ? 12 : 13;
  for (int k = 1; k <= fields; ++k) {
    std::string field = file.substr(static_cast<size_t>(k - 1) * width, width);
    for (char& c : field)
      if (width == 34 && c == '\0') c = ' ';
    const int setting = fields == 12 && k > 10 ? k + 1 : k;
    p[setting].assign(field + std::string(45 - width, ' '));
  }
  return p;
}

size_t LayoutSize(size_t size) { return size == 408 || size == 540 ? size : 585; }

}  // namespace
}  // namespace kaven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kaven;
  fuzz::Input in(data, size);
  const std::uint8_t choices = in.byte();
  const bool anySize = choices & 1;
  const bool shortRead = choices & 2;
  const std::int64_t readBudget = shortRead ? std::int64_t{in.byte()} * 4 : -1;
  const bool openRefused = choices & 4;
  const std::string file(in.rest());

  const auto path = fuzz::Scratch().path() / "DATA.LNK";
  fuzz::WriteFile(path, file);
  host::PosixFileSystem real;
  test::FaultyFileSystem files(real);
  if (shortRead) files.shortTransfer(test::FsOp::Read, readBudget);
  if (openRefused)
    files.fail(test::FsOp::Open, host::DosStatus::Failed(host::dos_code::kAccessDenied));
  host::FixedSystem system;
  Dos dos(files, system);
  dos.error = 99;  // the reader starts afresh

  const ProjectData before = Before();
  ProjectData project = before;
  ReadDataFile(dos, project, fuzz::Scratch().dos() + "data.lnk",
               anySize ? ReadMode::AnySize : ReadMode::ExactSize);

  const bool known = file.size() == 408 || file.size() == 540 || file.size() == 585;
  const size_t layout = LayoutSize(file.size());
  if (!anySize && !known) {
    KAVEN_FUZZ_CHECK(dos.error == 0, "a file of another size is skipped without an error");
    KAVEN_FUZZ_CHECK(project == before);
  } else if (openRefused) {
    KAVEN_FUZZ_CHECK(dos.error == error_no::kAccessDenied);
    KAVEN_FUZZ_CHECK(project == before, "a failed read leaves the settings as they were");
  } else if (file.size() < layout ||
             (shortRead && readBudget < static_cast<std::int64_t>(layout))) {
    KAVEN_FUZZ_CHECK(dos.error == error_no::kInputPastEnd);
    KAVEN_FUZZ_CHECK(project == before, "a short read leaves the settings as they were");
  } else {
    KAVEN_FUZZ_CHECK(dos.error == 0);
    KAVEN_FUZZ_CHECK(project == Decoded(file, before), "the settings are the layout's fields");
  }
  return 0;
}

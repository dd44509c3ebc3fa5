// What kaven's sample compiler and linker share: DOS paths turned into host
// paths through kaven's own file layer, whole files read and written, text
// lines, and the parts of a DOS file name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/files/posix_file_system.h"

namespace kaven::samples {

// A DOS path as the host path it names: both separators, the drive letter,
// names found without regard to case.
class DosFiles {
 public:
  std::string hostPath(std::string_view dosPath) { return fs_.hostPath(dosPath); }
  bool isFile(std::string_view dosPath);
  // False when the file cannot be read.
  bool read(std::string_view dosPath, std::string& bytes);
  // Replaces the file (or the one whose name differs only in case); false
  // when it cannot be written in full.
  bool write(std::string_view dosPath, std::string_view bytes);

 private:
  host::PosixFileSystem fs_;
};

// The lines of a text file: LF or CR LF ends a line, a Ctrl+Z ends the text,
// and the end of the last line needs no line end.
std::vector<std::string> TextLines(std::string_view bytes);

// The name after the last "\" or "/", or after a drive's ":" when there is
// no separator.
std::string_view FileName(std::string_view path);
// The name has an extension: a "." in its file name.
bool HasExtension(std::string_view path);
// path, with extension appended when its file name has none.
std::string WithDefaultExtension(std::string_view path, std::string_view extension);
// The file name less the extension (from its last "."): the module name.
std::string_view Stem(std::string_view path);

std::string UpperCase(std::string_view text);

}  // namespace kaven::samples

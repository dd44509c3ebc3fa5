/*
 * Judges program files by their first bytes: IsDosProgram needs two to tell DOS programs from
 * native ones, and ProgramProblem reads enough of the header for MzHeaderProblem to compare its
 * sizes with the file's.
 */
#include "programs/dos_program.h"

#include "host/files/dos_names.h"

namespace kaven::programs {
namespace {

constexpr std::size_t kHeaderSize = 28;

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && host::SameName(s.substr(s.size() - end.size()), end);
}

bool HasMzHeader(std::string_view bytes) {
  return bytes.size() >= 2 && (bytes.starts_with("MZ") || bytes.starts_with("ZM"));
}

// Low byte first. at + 1 must lie inside bytes, which the kHeaderSize test ensures for the header
// fields read below.
unsigned Word(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

}  // namespace

bool IsDosProgram(host::HostFiles& files, const std::string& hostPath) {
  const host::FileHead head = files.fileHead(hostPath, 2);
  if (!head.regular) return false;
  return EndsWithNoCase(hostPath, ".COM") || HasMzHeader(head.bytes);
}

std::string MzHeaderProblem(std::string_view bytes, std::uintmax_t fileSize) {
  if (!HasMzHeader(bytes)) return "";
  if (bytes.size() < kHeaderSize) return "its MZ header is cut short: no DOS program";
  const unsigned lastPage = Word(bytes, 2), pages = Word(bytes, 4);
  const unsigned relocations = Word(bytes, 6), headerParagraphs = Word(bytes, 8);
  // The last page counts only its used bytes, 0 meaning a full page: 3 pages with 80 bytes in the
  // last give 1536 - 432 = 1104.
  const unsigned long image = pages * 512UL - (lastPage == 0 ? 0 : 512 - lastPage);
  const unsigned long header = headerParagraphs * 16UL;
  const unsigned long table = Word(bytes, 24) + relocations * 4UL;
  // lastPage and pages are tested before image because the unsigned subtraction above can wrap for
  // the values they rule out.
  if (lastPage > 511 || pages == 0 || image > fileSize || header < kHeaderSize || header > image ||
      (relocations > 0 && table > header))
    return "its MZ header does not fit the file: no DOS program";
  return "";
}

std::string ProgramProblem(host::HostFiles& files, const std::string& hostPath) {
  const host::FileHead head = files.fileHead(hostPath, 32);
  if (!head.regular) return "it cannot be read";
  return MzHeaderProblem(head.bytes, head.size);
}

}  // namespace kaven::programs

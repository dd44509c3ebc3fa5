// Telling DOS programs apart, naming host paths in DOS, and the texts of one
// DOSBox run: its configuration, its batch file, the exit code it leaves
// and the output it captured.
#include "host/programs/dos_program.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "host/cp437.h"
#include "host/files/dos_names.h"

namespace kaven::host {
namespace {

// Decides whether a program, its argument text and the paths it is given can pass through DOS
// unchanged, and composes and reads back the texts of a DOSBox run. Refusals are returned as
// message text, empty when there is nothing to refuse. DosNameOf and DosPathProblem both go
// through a path component by component with IsDosFileName and NamesLike, so they agree on what
// DOS cannot name or tell apart. Both read host directories as they are at the call, so an answer
// holds only while those entries stay the same. Nothing here keeps state between calls.
constexpr std::string_view kNameMarks = "!#$%&'()-@^_`{}~";
constexpr std::string_view kDevices[] = {"CON",  "NUL",  "AUX",  "PRN",  "COM1", "COM2",
                                         "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
constexpr size_t kTailMax = 126;  // a DOS command tail, less its count and CR

// Plain ranges keep the answer independent of the locale. Blank, dot, backslash, colon and bytes
// beyond ASCII are all refused.
bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         kNameMarks.find(c) != std::string_view::npos;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && SameName(s.substr(s.size() - end.size()), end);
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The entries of a host directory whose names DOS cannot tell from name.
std::vector<std::string> NamesLike(const std::filesystem::path& dir, std::string_view name) {
  // A directory that is missing or cannot be read gives an empty list, not an error, so paths that
  // do not exist yet pass the callers' twin checks.
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (SameName(entry, name)) found.push_back(entry);
  }
  return found;
}

// names must hold at least two entries; callers check size() > 1 first.
std::string TwinProblem(const std::vector<std::string>& names, const std::filesystem::path& dir) {
  return Quoted(names[0]) + " and " + Quoted(names[1]) + " in " + dir.string() +
         " are one name to DOS";
}

// Walks the components of a DOS path from a host directory: each must be a
// DOS name, and, as far as the path exists, the only entry of its name.
// word: the path as the command gave it.
std::string WalkProblem(std::filesystem::path at, std::string_view dosPath, std::string_view word) {
  // Turns false at the first component with no entry on disk; later ones are still checked as DOS
  // names, but no directory is searched for them.
  bool onDisk = true;
  size_t start = 0;
  // The <= lets start step one past the end to finish: for "A\B" (size 3) it goes 0, 2, 4. An
  // empty part, from a leading or doubled backslash, is skipped.
  while (start <= dosPath.size()) {
    size_t end = dosPath.find('\\', start);
    if (end == std::string_view::npos) end = dosPath.size();
    std::string_view part = dosPath.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      at = at.parent_path();
      continue;
    }
    // A wildcard names no single entry, so the walk stops here and accepts the rest unchecked.
    if (part.find_first_of("*?") != std::string_view::npos) return "";
    if (!IsDosFileName(part)) return "DOS cannot name " + Quoted(part) + " in " + std::string(word);
    if (!onDisk) continue;
    std::vector<std::string> like = NamesLike(at, part);
    if (like.size() > 1) return TwinProblem(like, at);
    onDisk = like.size() == 1;
    // Goes on with the host's own spelling, since the word may differ in case and the host file
    // system may tell the cases apart.
    if (onDisk) at /= like[0];
  }
  return "";
}

// Reads a 16-bit value, low byte first: bytes 90 01 (hex) give 0x0190, or 400. The casts keep
// bytes from 0x80 up from turning negative. The caller must make sure that at + 1 is inside bytes.
unsigned Word(std::string_view bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The same for each session. It ends with a line break so that DosboxConfiguration can append
// [autoexec] as a new section. With the emulator running unseen, waitonerror=false matters: nobody
// could answer a wait.
constexpr std::string_view kFixedConfiguration =
    "[sdl]\n"
    "fullscreen=false\n"
    "output=surface\n"
    "autolock=false\n"
    "waitonerror=false\n"
    "priority=normal,normal\n"
    "[dosbox]\n"
    "machine=svga_s3\n"
    // 4 MB: more than a real compiler and linker ask of DOS (conventional
    // memory and some EMS/XMS), and measured faster to start than 16.
    "memsize=4\n"
    "[render]\n"
    "frameskip=0\n"
    "aspect=false\n"
    "scaler=none\n"
    "[cpu]\n"
    "core=auto\n"
    "cputype=auto\n"
    "cycles=max\n"
    "[mixer]\n"
    "nosound=true\n"
    "[midi]\n"
    "mpu401=none\n"
    "mididevice=none\n"
    "[sblaster]\n"
    "sbtype=none\n"
    "[gus]\n"
    "gus=false\n"
    "[speaker]\n"
    "pcspeaker=false\n"
    "tandy=off\n"
    "disney=false\n"
    "[joystick]\n"
    "joysticktype=none\n"
    "[serial]\n"
    "serial1=disabled\n"
    "serial2=disabled\n"
    "serial3=disabled\n"
    "serial4=disabled\n"
    "[dos]\n"
    "xms=true\n"
    "ems=true\n"
    "umb=true\n"
    "keyboardlayout=none\n"
    "[ipx]\n"
    "ipx=false\n";

}  // namespace

bool IsDosProgram(const std::string& hostPath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(hostPath, ec)) return false;
  // The name alone decides here, because a COM file has no header to recognise it by.
  if (EndsWithNoCase(hostPath, ".COM")) return true;
  std::ifstream file(hostPath, std::ios::binary);
  char header[2] = {};
  if (!file.read(header, 2)) return false;
  return (header[0] == 'M' && header[1] == 'Z') || (header[0] == 'Z' && header[1] == 'M');
}

bool IsDosFileName(std::string_view name) {
  // Splits at the first dot. A second dot lands in ext, where IsNameChar refuses it, so "A.B.C"
  // fails; "FOO." fails for its empty extension.
  size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (char c : base)
    if (!IsNameChar(c)) return false;
  for (char c : ext)
    if (!IsNameChar(c)) return false;
  return true;
}

bool IsDosDeviceName(std::string_view name) {
  // Only the text before the first dot counts, so "nul.txt" is the device NUL.
  std::string base = UpperName(name.substr(0, name.find('.')));
  for (std::string_view device : kDevices)
    if (base == device) return true;
  return false;
}

DosName DosNameOf(std::string_view hostPath) {
  DosName result;
  if (hostPath.empty() || hostPath[0] != '/') {
    result.problem = std::string(hostPath) + " is not a full path";
    return result;
  }
  std::vector<std::string> parts;
  // The host directory reached so far, in the host's spelling, kept in step with parts, which
  // holds the upper-case DOS names. For "/tmp/x/../a.c" the result is "C:\TMP\A.C". At the root
  // ".." changes neither.
  std::filesystem::path at = "/";
  for (const auto& piece : std::filesystem::path(std::string(hostPath)).relative_path()) {
    std::string part = piece.string();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      at = at.parent_path();
      continue;
    }
    if (!IsDosFileName(part)) {
      result.problem = "DOS cannot name " + Quoted(part) + " (in " + (at / part).string() + ")";
      return result;
    }
    if (IsDosDeviceName(part)) {
      result.problem = Quoted(part) + " is a DOS device name (in " + (at / part).string() + ")";
      return result;
    }
    std::vector<std::string> like = NamesLike(at, part);
    if (like.size() > 1) {
      result.problem = TwinProblem(like, at);
      return result;
    }
    parts.push_back(UpperName(part));
    at /= part;
  }
  result.name = "C:";
  for (const std::string& part : parts) result.name += "\\" + part;
  if (parts.empty()) result.name += "\\";
  // name stays filled in when it is too long, so callers must ask ok() and not whether name is
  // empty.
  if (result.name.size() > kDosPathMax)
    result.problem = result.name + " is longer than the " + std::to_string(kDosPathMax) +
                     " characters of a DOS path";
  return result;
}

std::string TailProblem(std::string_view arguments) {
  // One place is kept besides the text itself, so 125 characters pass and 126 do not.
  if (arguments.size() + 1 > kTailMax)
    return "its command tail is longer than the " + std::to_string(kTailMax) +
           " characters DOS passes";
  bool quoted = false;
  for (char c : arguments) {
    // Unsigned, so that code page 437 characters from 128 up are not taken for control characters
    // where char is signed.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 && c != '\t') return "its command tail holds a control character";
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '<' || c == '>' || c == '|'))
      return std::string("its command tail holds \"") + c +
             "\", which DOSBox's command line takes as a redirection";
  }
  if (quoted) return "its command tail leaves a quote open";
  return "";
}

bool LooksLikeDosPath(std::string_view word) {
  bool drive = word.size() >= 2 && word[1] == ':' && IsNameChar(word[0]) &&
               UpperLetter(word[0]) >= 'A' && UpperLetter(word[0]) <= 'Z';
  return drive || word.find('\\') != std::string_view::npos;
}

std::string DosPathProblem(std::string_view word, std::string_view hostDirectory) {
  std::filesystem::path from{std::string(hostDirectory)};
  std::string_view path = word;
  // The drive letter is dropped because every drive but Z: is mounted at the host root: "D:\SRC"
  // and "C:\SRC" are the same directory. Without a leading backslash the walk starts in
  // hostDirectory.
  if (path.size() >= 2 && path[1] == ':') {
    if (UpperLetter(path[0]) == 'Z') return "drive Z: in " + std::string(word) + " is DOSBox's own";
    path.remove_prefix(2);
  }
  if (!path.empty() && path[0] == '\\') from = "/";
  return WalkProblem(from, path, word);
}

std::string MzHeaderProblem(std::string_view bytes, std::uintmax_t fileSize) {
  constexpr size_t kHeaderSize = 28;
  if (bytes.size() < 2 || !(bytes.starts_with("MZ") || bytes.starts_with("ZM"))) return "";
  if (bytes.size() < kHeaderSize) return "its MZ header is cut short: no DOS program";
  const unsigned lastPage = Word(bytes, 2), pages = Word(bytes, 4);
  const unsigned relocations = Word(bytes, 6), headerParagraphs = Word(bytes, 8);
  // The image size counts 512-byte pages, the last one filled to lastPage bytes, with 0 meaning
  // full. With pages 3 and lastPage 100 it is 1536 - 412 = 1124; with lastPage 0 it is 1536.
  const unsigned long image = pages * 512UL - (lastPage == 0 ? 0 : 512 - lastPage);
  const unsigned long header = headerParagraphs * 16UL;
  const unsigned long table = Word(bytes, 24) + relocations * 4UL;
  // Values of lastPage above 511 or a page count of 0 can make image wrap round, so they are
  // refused before image is compared. A file longer than its image passes, and the table's place
  // counts only when there are relocations.
  if (lastPage > 511 || pages == 0 || image > fileSize || header < kHeaderSize || header > image ||
      (relocations > 0 && table > header))
    return "its MZ header does not fit the file: no DOS program";
  return "";
}

std::string DosboxConfiguration(std::string_view batchFile) {
  std::string config(kFixedConfiguration);
  config += "[autoexec]\n@echo off\nmount c / -t dir\n";
  // Mounts a to y; c is already mounted above, and z stays with DOSBox.
  for (char drive = 'a'; drive < 'z'; ++drive)
    if (drive != 'c') config += std::string("mount ") + drive + " / -t dir\n";
  // Without call, control would not come back from the batch file and exit would not be reached.
  config += "c:\ncall " + std::string(batchFile) + "\nexit\n";
  return config;
}

int ReadExitCode(std::string_view codeFile) {
  if (codeFile.ends_with("\r\n")) codeFile.remove_suffix(2);
  // At most three digits, so code cannot overflow: "12" with its CR LF gives 12, "256" gives -1,
  // and so does an empty file.
  if (codeFile.empty() || codeFile.size() > 3) return -1;
  int code = 0;
  for (char c : codeFile) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code <= 255 ? code : -1;
}

bool ShellRefused(std::string_view output, std::string_view program) {
  constexpr std::string_view kRefusal = "Illegal command: ";
  if (!output.starts_with(kRefusal)) return false;
  output.remove_prefix(kRefusal.size());
  // When output ends before the name does, substr returns the shorter rest and the names differ.
  return SameName(output.substr(0, program.size()), program);
}

std::string HostText(std::string_view dosOutput, bool utf8) {
  std::string out;
  out.reserve(dosOutput.size());
  for (size_t i = 0; i < dosOutput.size(); ++i) {
    auto c = static_cast<unsigned char>(dosOutput[i]);
    // Drops only a CR directly before an LF. A CR at the very end of dosOutput is kept, so text
    // handed over in pieces should not be cut between the two.
    if (c == '\r' && i + 1 < dosOutput.size() && dosOutput[i + 1] == '\n') continue;
    if ((c >= 32 && c < 127) || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\a')
      out += static_cast<char>(c);
    else if (utf8) out += Utf8(Cp437ToUnicode(c));
    else out += Cp437ToAscii(c);
  }
  return out;
}

}  // namespace kaven::host

// The command tail: switches, the data file to read, and the unattended
// build of batch mode.
#include "frontend/command_line.h"

#include <string>
#include <vector>

#include "app/messages.h"
#include "app/program_end.h"
#include "app/word_lists.h"
#include "console/screen.h"
#include "dos/dos_path.h"
#include "dos/files.h"
#include "dos/text_utils.h"
#include "frontend/build_outcome.h"
#include "records/project_data.h"

namespace kaven {
namespace {

constexpr int kFailureExit = 50;
// Words are split at blanks and tabs only, so that a data-file name may hold
// a hyphen; empty words (two blanks in a row, a trailing blank) are passed
// over.
constexpr std::string_view kWordSeparators = " \t";

constexpr int kMostJobs = 64;

struct CommandLine {
  bool readRequest = false;
  bool badSwitch = false;
  std::string dataFile;
};

std::vector<std::string> Words(std::string_view tail) {
  std::vector<std::string> words(static_cast<size_t>(CountSeparators(tail, kWordSeparators)) + 1);
  SplitWords(tail, kWordSeparators, words);
  return words;
}

// The n of "/J n", from 1 to 64; 0 for anything else.
int JobCount(std::string_view text) {
  if (text.empty() || text.size() > 2) return 0;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMostJobs ? n : 0;
}

// "/J n" takes the next word as its count ("/Jn" alike); a count that is
// missing or out of range refuses the command line.  The words taken.
size_t TakeJobs(RunOptions& options, CommandLine& line, const std::vector<std::string>& words,
                size_t i) {
  size_t taken = 1;
  std::string_view count = std::string_view(words[i]).substr(2);
  if (count.empty()) {
    while (i + taken < words.size() && words[i + taken].empty()) ++taken;
    if (i + taken < words.size()) count = words[i + taken++];
  }
  if (const int jobs = JobCount(count)) options.jobs = jobs;
  else line.badSwitch = true;
  return taken;
}

// "/L", the form the usage message names, reads the data file as "/R" does.
void TakeWord(RunOptions& options, CommandLine& line, const std::string& word) {
  if (word == "/Q") options.quiet = true;
  else if (word == "/R" || word == "/L") line.readRequest = true;
  else if (word == "/C") options.batch = true;
  else if (word == "/CO") options.compileOnly = true;
  else if (!word.empty()) line.dataFile = word;
}

[[noreturn]] void Fail(App& app, std::string_view text) {
  WriteLine(app.console, "");
  WriteLine(app.console, text);
  throw ProgramEnd{kFailureExit};
}

// The data file is always one in the directory of the data files: only the
// name after the last directory separator or drive colon counts, and its
// extension is dropped.
std::string DataFileName(std::string_view word) {
  const std::string_view name = NamePart(word);
  return std::string(name.substr(0, name.find('.')));
}

// Unattended, a data file skipped for its size is told on standard error,
// so that the failure of the build on blank settings is not all a log says.
void TellUnreadSize(App& app, const std::string& path, std::int32_t size) {
  app.host.out.writeError("kaven: " + app.dos.fs.hostPath(path) + " has " + std::to_string(size) +
                          " bytes, none of the sizes of a data file kaven reads (585, 540 or "
                          "408): its settings are not read");
}

void ReadNamedDataFile(App& app, const std::string& name) {
  OwnFileAccess own(app.dos);
  const std::string path = app.dataDirectory() + name + ".LNK";
  const bool exists = FileExists(app.dos, path);
  if (exists) {
    const auto size = FileSize(app.dos, path);
    if (!ErrorOccurred(app.dos) && size != 0)
      ReadDataFile(app.dos, app.project, path, ReadMode::ExactSize);
    if (!ErrorOccurred(app.dos) && app.options.batch && !IsDataFileSize(size))
      TellUnreadSize(app, path, size);
  }
  if (!exists || ErrorOccurred(app.dos)) Fail(app, "Data file not found or disk error");
  app.DataLoaded = true;
}

}  // namespace

void ReadCommandLine(App& app, std::string_view tail) {
  CommandLine line;
  const std::vector<std::string> words = Words(UpperCase(tail));
  for (size_t i = 0; i < words.size();) {
    if (words[i].starts_with("/J")) {
      i += TakeJobs(app.options, line, words, i);
    } else {
      TakeWord(app.options, line, words[i]);
      ++i;
    }
  }

  if (line.badSwitch || line.dataFile.find('/') != std::string::npos)
    Fail(app, "Invalid switch.  " + std::string(kUsage));
  const std::string name = DataFileName(line.dataFile);
  const bool named = !IsBlank(name);
  if (!app.options.batch) app.options.batch = named && !line.readRequest && app.options.compileOnly;
  if (!named || !(app.options.batch || line.readRequest)) return;

  ReadNamedDataFile(app, name);
  if (!app.options.batch) return;
  BuildProgram(app);
  throw ProgramEnd{0};
}

}  // namespace kaven

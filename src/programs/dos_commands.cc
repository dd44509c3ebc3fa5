/*
 * Turns each command of a run into the DOS program name and tail a session is given, or into the
 * message that stands in for its output. The constructor settles the current directory once, and
 * prepare and problem then judge each command against that result. The aliases work on the same
 * names_, so both see the same directory listings.
 */
#include "programs/dos_commands.h"

#include "host/files/dos_names.h"
#include "programs/dos_program.h"

namespace kaven::programs {

std::string Refusal(const std::string& program, const std::string& problem) {
  return "Cannot run " + program + ": " + problem + "\r\n";
}

DosNaming::DosNaming(const Machine& machine, const WorkDirectory& work)
    : files_(machine.files),
      names_(machine.files),
      aliases_(machine.files, machine.dos, names_, work.path(), work.dos()) {
  here_.host = machine.files.currentDirectory();
  const DosName plain = DosNameOf(names_, here_.host);
  // Past 66 characters a directory counts as aliased even when DOS can name it: 66, a backslash
  // and a file name of 12 make the 79 of a DOS path.
  here_.aliased = !plain.ok() || plain.name.size() > kDosDirectoryMax;
  hereDos_ = aliases_.directory(here_.host);
}

Prepared DosNaming::prepare(std::size_t index, const Command& command) {
  Prepared p;
  p.command.index = index;
  p.command.waits = command.afterAll;
  auto refuse = [&](const std::string& problem) {
    p.refusal = Refusal(command.program, problem);
    return p;
  };
  if (!hereDos_.ok())
    return refuse("the current directory cannot be named in DOS: " + hereDos_.problem);
  DosName name = aliases_.file(command.program);
  if (!name.ok()) return refuse(name.problem);
  if (!name.name.ends_with(".COM") && !name.name.ends_with(".EXE"))
    return refuse("DOSBox starts DOS programs only under names ending in .COM or .EXE");
  if (std::string problem = ProgramProblem(files_, command.program); !problem.empty())
    return refuse(problem);
  DosName tail = aliases_.tail(command.words, here_);
  if (!tail.ok()) return refuse(tail.problem);
  // The tail as DOS gets it: an aliased path may make it longer, or shorter,
  // than as written.
  if (std::string problem = TailProblem(tail.name); !problem.empty()) return refuse(problem);
  p.command.program = name.name;
  p.command.tail = tail.name;
  // A waiting command leaves here with its dosCheck unasked; DosSessions calls mayStart once
  // everything before it ended well.
  if (!p.command.waits) p.refusal = mayStart(command);
  return p;
}

std::string DosNaming::mayStart(const Command& command) {
  if (!command.dosCheck) return "";
  const std::string problem = command.dosCheck(*this);
  return problem.empty() ? "" : Refusal(command.program, problem);
}

std::string DosNaming::problem(std::string_view word) const {
  std::string problem = DosPathProblem(names_, word, here_.host);
  // From Y:\D1 the word ..\A.C would lead to Y:\A.C, while the walk above climbs the host path and
  // finds nothing wrong.
  if (problem.empty() && here_.aliased && !host::ParseDosPath(word).absolute &&
      word.find("..") != std::string_view::npos)
    problem = "\"..\" leads elsewhere from the alias of the current directory";
  return problem;
}

}  // namespace kaven::programs

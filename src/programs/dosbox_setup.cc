/*
 * Settles which emulator and which root directory a DOS run uses, taking the options first and the
 * environment after them, then makes the private directory and starts DOSBox in it. StartSession()
 * writes a session's files and passes what DosboxStart() describes to the process layer. Failures
 * come back as values: an empty path, or a child of -1 with a message.
 */
#include "programs/dosbox_setup.h"

#include "programs/dosbox_texts.h"
#include "programs/program_search.h"
#include "programs/session_script.h"

namespace kaven::programs {

WorkDirectory::WorkDirectory(host::HostFiles& files, const std::string& root) : files_(files) {
  // Leftovers are cleared before this run's own directory exists. When none can be made, path_
  // stays empty, and ok() reports that.
  files.removeAbandonedDirectories(root, kWorkPrefix);
  path_ = files.makePrivateDirectory(root, kWorkPrefix);
}

WorkDirectory::~WorkDirectory() {
  if (!path_.empty()) files_.removeTree(path_);
}

std::string TempRoot(const Machine& machine, const DosRunOptions& options) {
  if (!options.tempRoot.empty()) return options.tempRoot;
  const auto tmp = machine.processes.environmentValue("TMPDIR");
  // A relative TMPDIR such as "tmp", one DOSBox cannot mount, or one that is no directory falls
  // through to /tmp. options.tempRoot is returned above without these checks.
  if (tmp && tmp->starts_with('/') && MountProblem(*tmp).empty() && machine.files.isDirectory(*tmp))
    return *tmp;
  return "/tmp";
}

std::string FindDosbox(host::HostFiles& files, std::string_view searchPath) {
  return FindOnSearchPath(files, searchPath, "dosbox");
}

std::string DosboxFor(const Machine& machine, const DosRunOptions& options) {
  if (!options.dosbox.empty()) return options.dosbox;
  const auto path = machine.processes.environmentValue("PATH");
  // Only an unset PATH gets the default; an empty one is searched as it stands.
  return FindDosbox(machine.files, path ? *path : kDefaultSearchPath);
}

host::ChildStart DosboxStart(const std::string& dosbox, const WorkDirectory& work,
                             std::size_t session) {
  host::ChildStart start;
  start.path = dosbox;
  start.arguments = {"-conf", work.file(SessionConfigFile(session))};
  start.group = host::ChildGroup::OwnGroup;
  start.output = host::ChildOutput::File;
  start.outputFile = work.file(SessionLogFile(session));
  start.input = host::ChildInput::Null;
  start.environment = {{"SDL_VIDEODRIVER", "dummy"},
                       {"SDL_AUDIODRIVER", "dummy"},
                       {"HOME", work.path()}};  // DOSBox keeps nothing of the user's
  start.endsWithKaven = true;
  return start;
}

SessionStart StartSession(const Machine& machine, const WorkDirectory& work,
                          const std::string& dosbox, std::size_t session, bool kept) {
  host::HostFiles& files = machine.files;
  const std::string script = SessionScriptName(session);
  // Gate, script and configuration must all exist before DOSBox starts on them. The first failure
  // skips the rest, and what was already made goes with the work directory.
  if (!files.makePipe(work.file(SessionGateFile(session))) ||
      !files.writeFile(work.file(script), SessionScript(session)) ||
      !files.writeFile(work.file(SessionConfigFile(session)),
                       DosboxConfiguration(work.path(), script)))
    return {-1, "the files of the run cannot be written in " + work.path()};
  host::ChildStart start = DosboxStart(dosbox, work, session);
  start.kept = kept;
  const int child = machine.processes.start(start);
  if (child < 0) return {-1, "DOSBox (" + dosbox + ") could not be started"};
  return {child, ""};
}

}  // namespace kaven::programs

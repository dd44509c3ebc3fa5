#include "programs/dosbox_setup.h"

#include "programs/program_search.h"
#include "programs/session_script.h"

namespace kaven::programs {

WorkDirectory::WorkDirectory(host::HostFiles& files, const std::string& root) : files_(files) {
  for (int attempt = 0; attempt < 8 && dos_.name.empty(); ++attempt) {
    const std::string made = files.makePrivateDirectory(root, "KV");
    if (made.empty()) return;
    DosName name = DosNameOf(files, made);
    if (name.ok()) {
      path_ = made;
      dos_ = name;
    } else {
      files.removeTree(made);
    }
  }
}

WorkDirectory::~WorkDirectory() {
  if (!path_.empty()) files_.removeTree(path_);
}

std::string TempRoot(const Machine& machine, const DosRunOptions& options) {
  if (!options.tempRoot.empty()) return options.tempRoot;
  const auto tmp = machine.processes.environmentValue("TMPDIR");
  if (tmp && tmp->starts_with('/') && DosNameOf(machine.files, *tmp).ok()) return *tmp;
  return "/tmp";
}

std::string FindDosbox(host::HostFiles& files, std::string_view searchPath) {
  return FindOnSearchPath(files, searchPath, "dosbox");
}

std::string DosboxFor(const Machine& machine, const DosRunOptions& options) {
  if (!options.dosbox.empty()) return options.dosbox;
  const auto path = machine.processes.environmentValue("PATH");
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

}  // namespace kaven::programs

#include "builder/module_outputs.h"

#include "console/screen.h"

namespace kaven {

ModuleOutputs::ModuleOutputs(Console& con, const std::vector<PendingModule>& modules)
    : con_(con), modules_(modules), kept_(modules.size()) {}

void ModuleOutputs::started(std::size_t i) {
  kept_[i].started = true;
  advance();
}

void ModuleOutputs::add(std::size_t i, std::string_view text) {
  if (i == next_ && kept_[i].shown && !stopped_) ShowChildOutput(con_, text);
  else kept_[i].text += text;
}

void ModuleOutputs::ended(std::size_t i, bool failed) {
  kept_[i].ended = true;
  kept_[i].failed = failed;
  advance();
}

void ModuleOutputs::advance() {
  while (!stopped_ && next_ < kept_.size() && kept_[next_].started) {
    Kept& module = kept_[next_];
    if (!module.shown) {
      ShowModuleName(con_, modules_[next_].entry);
      ShowChildOutput(con_, module.text);
      module.text = std::string();
      module.shown = true;
    }
    if (!module.ended) return;
    stopped_ = module.failed;
    ++next_;
  }
}

void ShowChildOutput(Console& con, std::string_view text) {
  if (con.fullScreen) WriteText(con, AsTerminalLines(text));
  else WriteText(con, text);
}

std::string AsTerminalLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  return lines;
}

}  // namespace kaven

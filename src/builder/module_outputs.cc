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

// A terminal's tab stops are every eight columns.
constexpr int kTabStop = 8;

void ShowChildOutput(Console& con, std::string_view text) {
  if (!con.fullScreen) {
    WriteText(con, text);
    return;
  }
  const std::string lines = AsTerminalLines(text);
  std::string_view rest = lines;
  for (std::size_t tab = rest.find('\t'); tab != std::string_view::npos; tab = rest.find('\t')) {
    WriteText(con, rest.substr(0, tab));
    const int column = con.page.cursorCol > con.page.cols ? 1 : con.page.cursorCol;
    WriteText(con, std::string(static_cast<std::size_t>(kTabStop - (column - 1) % kTabStop), ' '));
    rest.remove_prefix(tab + 1);
  }
  WriteText(con, rest);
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

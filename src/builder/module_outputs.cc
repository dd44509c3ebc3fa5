/*
 * Turns compiler events that may overlap into reports in list order: each event is noted in its
 * module's entry, and advance then moves the turn on as far as the entries allow.
 */
#include "builder/module_outputs.h"

namespace kaven {

ModuleOutputs::ModuleOutputs(BuildReport& report, const std::vector<PendingModule>& modules)
    : report_(report), modules_(modules), kept_(modules.size()) {}

void ModuleOutputs::started(std::size_t i) {
  kept_[i].started = true;
  advance();
}

void ModuleOutputs::add(std::size_t i, std::string_view text, host::ChildText kind) {
  kept_[i].kind = kind;
  if (i == next_ && kept_[i].shown && !stopped_) report_.output(text, kind);
  else kept_[i].text += text;
}

void ModuleOutputs::ended(std::size_t i, bool failed) {
  kept_[i].ended = true;
  kept_[i].failed = failed;
  advance();
}

void ModuleOutputs::advance() {
  // If module 1 ends while module 0 still runs, only its flags are set; once 0 ends well, this
  // loop tells 1 whole and passes it in the same call.
  while (!stopped_ && next_ < kept_.size() && kept_[next_].started) {
    Kept& module = kept_[next_];
    if (!module.shown) {
      report_.moduleStarted(
          {.entry = modules_[next_].entry, .number = next_ + 1, .count = modules_.size()});
      report_.output(module.text, module.kind);
      module.text = std::string();
      module.shown = true;
    }
    if (!module.ended) return;
    stopped_ = module.failed;
    ++next_;
  }
}

}  // namespace kaven

#include "app/run_program.h"

#include <string>
#include <vector>

namespace kaven {
namespace {

// A child gets the terminal with the cursor shown where the page has it
// (on a cleared screen the top left, so an editor or a tool writes from
// the top), even where kaven's own screen hides it; kaven's cursor is as
// it was once the terminal is back.
class HandOver {
 public:
  explicit HandOver(App& app) : app_(app), cursorStart_(app.console.page.cursorStart) {}
  void give() {
    cursorStart_ = app_.console.page.cursorStart;
    app_.console.page.cursorStart &= static_cast<std::uint8_t>(~host::kCursorHiddenBit);
    app_.console.present();
    app_.console.display.releaseForChild();
  }
  void take() {
    app_.console.display.reclaimAfterChild();
    app_.console.page.cursorStart = cursorStart_;
  }

 private:
  App& app_;
  std::uint8_t cursorStart_;
};

// The children get the terminal with the page as kaven last drew it, and
// kaven takes it back whenever it tells the caller something.
class OnKavensScreen : public programs::RunObserver {
 public:
  OnKavensScreen(App& app, programs::RunObserver& inner)
      : inner_(inner), handOver_(app) {}
  ~OnKavensScreen() override { take(); }

  void starting(std::size_t i) override {
    take();
    inner_.starting(i);
    give();
  }
  void output(std::size_t i, std::string_view text) override {
    take();
    inner_.output(i, text);
    give();
  }
  bool ended(std::size_t i, int status) override {
    take();
    const bool goOn = inner_.ended(i, status);
    give();
    return goOn;
  }
  void interrupted() override { inner_.interrupted(); }

 private:
  void take() {
    if (!released_) return;
    handOver_.take();
    released_ = false;
  }
  void give() {
    handOver_.give();
    released_ = true;
  }

  programs::RunObserver& inner_;
  HandOver handOver_;
  bool released_ = false;
};

}  // namespace

// The program's name is the program file itself: no search path and no
// default extension; no name gives no program.
programs::Command ResolvedCommand(App& app, const programs::Command& command) {
  programs::Command resolved = command;
  if (!command.program.empty()) resolved.program = app.dos.fs.hostPath(command.program);
  return resolved;
}

bool IsDosCommand(App& app, const programs::Command& command) {
  return !command.program.empty() &&
         app.programs.isDosProgram(ResolvedCommand(app, command).program);
}

programs::Command CommandOfLine(std::string_view line) {
  const std::size_t blank = line.find(' ');
  const std::string_view arguments =
      blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  return {std::string(line.substr(0, blank)), programs::WordsOfText(arguments)};
}

int RunProgram(App& app, std::string_view command) {
  return RunCommand(app, CommandOfLine(command));
}

int RunCommand(App& app, const programs::Command& command) {
  return RunHostCommand(app, ResolvedCommand(app, command));
}

int RunHostCommand(App& app, const programs::Command& command) {
  if (command.program.empty()) return programs::child_status::kNotStarted;
  HandOver handOver(app);
  handOver.give();
  const int status = app.programs.run(command);
  handOver.take();
  return status;
}

void PrepareFor(App& app, std::string_view program) {
  app.programs.prepareFor(app.dos.fs.hostPath(program));
}

void RunPrograms(App& app, std::span<const programs::Command> commands,
                 const programs::RunOptions& options, programs::RunObserver& observer) {
  std::vector<programs::Command> resolved;
  resolved.reserve(commands.size());
  for (const programs::Command& command : commands) resolved.push_back(ResolvedCommand(app, command));
  OnKavensScreen screen(app, observer);
  app.programs.runList(resolved, options, screen);
}

}  // namespace kaven

// The text of a session's script.
#include "programs/session_script.h"

namespace kaven::programs {
namespace {

constexpr std::string_view kEnd = "\r\n";

std::string Numbered(std::string_view prefix, std::size_t n, std::string_view extension) {
  return std::string(prefix) + std::to_string(n) + std::string(extension);
}

// The text as a script line gives it back: "%" doubled.
std::string ScriptText(std::string_view s) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

class ScriptWriter {
 public:
  explicit ScriptWriter(const SessionPlan& plan) : plan_(plan) {}

  std::string text() {
    line("@ECHO OFF");
    line("C:");
    std::string_view dir = plan_.directory;
    if (dir.size() >= 2 && dir[1] == ':') dir.remove_prefix(2);
    line("CD " + ScriptText(dir.empty() ? "\\" : dir));
    for (const SessionCommand& command : plan_.commands) run(command);
    line("GOTO END");
    ladder();
    line(":END");
    return text_;
  }

 private:
  std::string file(std::string_view name) const { return plan_.work + "\\" + std::string(name); }
  void line(std::string_view text) { text_ += std::string(text) + std::string(kEnd); }

  void stopTest() {
    line("RESCAN");
    line("IF EXIST " + file(kSessionStopFile) + " GOTO END");
  }

  void run(const SessionCommand& command) {
    const std::string go = "GO" + std::to_string(command.index);
    if (command.waits) {
      line(":" + go);
      stopTest();
      line("IF NOT EXIST " + file(SessionGoFile(command.index)) + " GOTO " + go);
    } else {
      stopTest();
    }
    std::string call = ScriptText(command.program);
    if (!command.tail.empty()) call += " " + ScriptText(command.tail);
    line(call + "<NUL>" + file(SessionOutputFile(command.index)));
    line("IF ERRORLEVEL 1 GOTO FAILED");
    line("ECHO 0>" + file(SessionDoneFile(command.index)));
  }

  // Only a failure comes here: the exit code is 1 to 255.  DOSBox opens a
  // line's redirection before it tests the line's IF: ">" would empty the
  // code file on every line.
  void ladder() {
    line(":FAILED");
    const std::string tail = ">>" + file(SessionCodeFile(plan_.session));
    for (int n = 1; n < 255; ++n) {
      const std::string level = std::to_string(n);
      line("IF ERRORLEVEL " + level + " IF NOT ERRORLEVEL " + std::to_string(n + 1) + " ECHO " +
           level + tail);
    }
    line("IF ERRORLEVEL 255 ECHO 255" + tail);
    line("ECHO 0>" + file(kSessionStopFile));
  }

  const SessionPlan& plan_;
  std::string text_;
};

}  // namespace

std::string SessionOutputFile(std::size_t index) { return Numbered("O", index, ".TXT"); }
std::string SessionDoneFile(std::size_t index) { return Numbered("E", index, ".TXT"); }
std::string SessionGoFile(std::size_t index) { return Numbered("G", index, ".TXT"); }
std::string SessionScriptName(std::size_t session) { return Numbered("RUN", session, ".BAT"); }
std::string SessionCodeFile(std::size_t session) { return Numbered("C", session, ".TXT"); }
std::string SessionConfigFile(std::size_t session) { return Numbered("dosbox", session, ".conf"); }
std::string SessionLogFile(std::size_t session) { return Numbered("dosbox", session, ".log"); }

std::string SessionScript(const SessionPlan& plan) { return ScriptWriter(plan).text(); }

}  // namespace kaven::programs

/*
 * Plays child processes without starting any. A native program steps through its scripted Outcome,
 * while a DOSBox session interprets the batch files its configuration calls, working on real files
 * in the mounted directories. start() makes a Child, and each wait() is one tick: it applies the
 * interrupts and signals planned for that tick, moves each child that still runs by one step, then
 * reports and removes those that have ended. Time is counted in waits, so holds and interrupts are
 * planned by wait number, and log keeps what happened in order.
 */
#include "support/scripted_processes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "host/files/dos_names.h"

namespace kaven::test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty, so calling a missing script gives a frame without
// lines, which run() drops at once.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Without append the old content goes first; startProgram uses this with no bytes to create or
// empty an output file.
void WriteFile(const fs::path& path, std::string_view bytes, bool append) {
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << bytes;
}

// The host directory of each drive a session's configuration mounts.
using Drives = std::map<char, fs::path>;

// The host path a DOS path names inside a session: its drive's directory,
// names found without regard to case (a name not there as given).
fs::path HostOf(const Drives& drives, std::string_view dosPath) {
  // A path without a drive, or with one that is not mounted, is resolved from the host's root.
  fs::path at = "/";
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    if (const auto drive = drives.find(host::UpperLetter(dosPath[0])); drive != drives.end())
      at = drive->second;
    dosPath.remove_prefix(2);
  }
  // For "C:\SRC\A.C" the text left is "\SRC\A.C": the empty part before the first separator is
  // skipped, then SRC and A.C are looked up in turn. After the last part start is one past the
  // size, which ends the loop.
  std::size_t start = 0;
  while (start <= dosPath.size()) {
    std::size_t end = std::min(dosPath.find('\\', start), dosPath.size());
    const std::string part(dosPath.substr(start, end - start));
    start = end + 1;
    if (part.empty()) continue;
    std::string found = part;
    std::error_code error;
    // A directory that cannot be read ends the search without throwing, and the part is then added
    // as given. If several names match, the last one listed is taken.
    for (fs::directory_iterator it(at, error), last; !error && it != last; it.increment(error))
      if (host::SameName(it->path().filename().string(), part))
        found = it->path().filename().string();
    at /= found;
  }
  return at;
}

// Turns each "%%" into "%", as a batch file's shell does: "A%%B" gives "A%B", and a lone "%"
// stays.
std::string Undoubled(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

// Takes lines ending in LF or CR LF; a newline at the very end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

const char* NameOf(host::ChildSignal signal) {
  switch (signal) {
    case host::ChildSignal::Interrupt: return "interrupt";
    case host::ChildSignal::Terminate: return "terminate";
    case host::ChildSignal::Kill: return "kill";
  }
  return "?";
}

std::string HowItEnded(const host::ChildEnd& end) {
  switch (end.way) {
    case host::ChildEnd::Way::Exited: return std::to_string(end.code);
    case host::ChildEnd::Way::Interrupted: return "interrupted";
    case host::ChildEnd::Way::Signalled: return "signalled";
  }
  return "?";
}

// Where a program is in its outcome.
struct Playing {
  Outcome outcome;
  std::size_t step = 0;

  // One step: the piece written in it (if any); true once it has ended.
  bool advance(std::string& written) {
    // Two pieces of output and idle 1 take four steps: steps 0 and 1 write, step 2 does nothing,
    // and step 3 ends the program because 3 >= 2 + 1. With no output and idle 0 the first step
    // already ends it.
    const std::size_t s = step++;
    if (s < outcome.output.size()) {
      written = outcome.output[s];
      return false;
    }
    // A hanging program still writes all its pieces, but then only a signal can end it.
    if (outcome.hangs) return false;
    return s >= outcome.output.size() + static_cast<std::size_t>(outcome.idle);
  }
};

}  // namespace

struct ScriptedProcesses::Child {
  int id = 0;
  std::string what;  // as the log names it
  host::ChildStart start;
  // The value of waits at the start; a session's age for hold() is counted from it.
  int startedAt = 0;
  std::optional<host::ChildEnd> end;
  bool ownGroup() const { return start.group == host::ChildGroup::OwnGroup; }

  // A native child.
  Playing native;

  // A DOSBox session: its drives, and the scripts it is in, the one it
  // called last on top.
  struct Frame {
    std::vector<std::string> lines;
    // The line to run next, already moved on while a line is executing.
    std::size_t pc = 0;
  };
  bool dosbox = false;
  std::size_t session = 0;
  Drives drives;
  std::vector<Frame> frames;
  int errorlevel = 0;
  // While this is set the scripts stand still and each step goes to the program.
  std::optional<Playing> running;
  std::string runningWhat;
  fs::path runningOutput;
  // Set anew by each program that ends normally, so a later program can clear it; looked at when a
  // script reaches its end.
  bool quitsAfterTurn = false;
};

namespace {

using Child = ScriptedProcesses::Child;

// The drives of a session's configuration ("mount x PATH -t dir", the path
// perhaps in quotes), and the script it calls.
void ReadConfiguration(Child& child) {
  if (child.start.arguments.size() < 2) return;
  for (const std::string& line : Lines(ReadFile(child.start.arguments[1]))) {
    if (line.starts_with("mount ") && line.size() > 8) {
      // In "mount c /d/a -t dir" the drive is at 6, the path starts at 8 and the last " -t " is at
      // 12, which leaves 4 characters: /d/a. Searching from the back keeps a path that contains "
      // -t " whole.
      std::string path = Undoubled(line.substr(8, line.rfind(" -t ") - 8));
      if (path.starts_with('"')) path = path.substr(1, path.size() - 2);
      child.drives[host::UpperLetter(line[6])] = path;
    }
    // The script's path is resolved with the drives read so far, so the mount lines must come
    // before the call.
    if (line.starts_with("call "))
      child.frames.push_back({Lines(ReadFile(HostOf(child.drives, line.substr(5)))), 0});
  }
}

// A label that is not there gives the number of lines, so a jump to it runs off the end of the
// script.
std::size_t LabelLine(const std::vector<std::string>& lines, std::string_view label) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() > 1 && lines[i][0] == ':' && host::SameName(lines[i].substr(1), label))
      return i;
  return lines.size();
}

// One word off the front of text.
std::string TakeWord(std::string_view& text) {
  const std::size_t end = std::min(text.find(' '), text.size());
  std::string word(text.substr(0, end));
  // The space goes with the word: "EXIST A.OBJ GOTO X" leaves "A.OBJ GOTO X". The min covers the
  // last word, which has no space after it.
  text.remove_prefix(std::min(end + 1, text.size()));
  return word;
}

}  // namespace

// Defined here because destroying the owned children needs the full type of Child.
ScriptedProcesses::ScriptedProcesses() = default;
ScriptedProcesses::~ScriptedProcesses() = default;

// The first call for a path registers it with a default outcome, which is enough for start() to
// accept it.
Outcome& ScriptedProcesses::program(const std::string& path) { return programs_[path]; }

// Fill in the outcome before the next call: the vector may move its elements when it grows. The
// order of calls matters too, as startProgram takes the first text that matches.
Outcome& ScriptedProcesses::dos(const std::string& text) {
  dosPrograms_.emplace_back(text, Outcome{});
  return dosPrograms_.back().second;
}

void ScriptedProcesses::hold(std::size_t session, int count, int after) {
  holds_[session] = {after, count};
}
void ScriptedProcesses::interruptAt(int wait) { interrupts_.push_back(wait); }
void ScriptedProcesses::sentInterruptAt(int wait) { sentInterrupts_.push_back(wait); }
void ScriptedProcesses::endSignalAt(int wait, int signal) { endSignals_[wait] = signal; }

std::optional<std::string> ScriptedProcesses::environmentValue(std::string_view name) {
  const auto found = environment.find(std::string(name));
  if (found == environment.end()) return std::nullopt;
  return found->second;
}

void ScriptedProcesses::beginChildren() {
  if (depth_++ == 0) ++scopes;
}

void ScriptedProcesses::endChildren() {
  // Calls nest, and only the outermost end cleans up; an end without a begin does nothing.
  if (depth_ == 0 || --depth_ > 0) return;
  std::erase_if(children_, [this](const auto& child) {
    // A child started as kept outlives the scope while it runs. Any other is dropped, and logged
    // as killed if it had not ended yet.
    if (child->start.kept && !child->end) return false;
    if (!child->end) log.push_back("killed " + child->what);
    return true;
  });
  endSignal_ = 0;
}

// A child that a signal has ended counts as not running even before wait() reports it.
bool ScriptedProcesses::running(int id) {
  return std::any_of(children_.begin(), children_.end(),
                     [id](const auto& child) { return child->id == id && !child->end; });
}

bool ScriptedProcesses::watchDirectory(const std::string& path) {
  log.push_back("watch " + path);
  return true;
}

int ScriptedProcesses::start(const host::ChildStart& start) {
  auto child = std::make_unique<Child>();
  child->start = start;
  child->startedAt = waits;
  if (start.path == dosbox) {
    child->dosbox = true;
    // Sessions are numbered from 0 in the order they start; hold() refers to them by this number.
    child->session = sessions_++;
    child->what = "dosbox " + std::to_string(child->session);
    ReadConfiguration(*child);
  } else if (const auto found = programs_.find(start.path); found != programs_.end()) {
    child->what = start.path;
    // The outcome is copied, so changing it later affects only programs started afterwards.
    child->native.outcome = found->second;
  } else {
    log.push_back("cannot start " + start.path);
    return -1;
  }
  child->id = static_cast<int>(children_.size() + 100);
  log.push_back("start " + child->what);
  const int id = child->id;
  children_.push_back(std::move(child));
  return id;
}

// Only records how the child ended; the next wait() reports and removes it. Kill works on every
// child. A DOSBox that ignores Terminate ignores Interrupt as well, while a native program can
// also ignore Interrupt alone.
void ScriptedProcesses::signal(int id, host::ChildSignal signal) {
  for (const auto& child : children_) {
    // The first end stands: a child that has ended takes no further signal.
    if (child->id != id || child->end) continue;
    log.push_back("signal " + child->what + " " + NameOf(signal));
    const Outcome& outcome = child->native.outcome;
    const bool ignores = child->dosbox ? dosboxIgnoresTerminate : outcome.ignoresTerminate;
    if (signal == host::ChildSignal::Interrupt) {
      if (!ignores && !outcome.ignoresInterrupt)
        child->end = host::ChildEnd{host::ChildEnd::Way::Interrupted, 0};
    } else if (signal == host::ChildSignal::Terminate && child->dosbox && dosboxQuitsOnTerminate) {
      child->end = host::ChildEnd{host::ChildEnd::Way::Exited, 0};
    } else if (signal == host::ChildSignal::Kill || !ignores) {
      child->end = host::ChildEnd{host::ChildEnd::Way::Signalled, 0};
    }
  }
}

void ScriptedProcesses::passInterrupt(int id) {
  // After the terminal's key, children in kaven's group have already been interrupted by wait(),
  // so only those in their own group get it here. An interrupt sent from outside reached none of
  // them, so then it is passed to either kind.
  for (const auto& child : children_)
    if (child->id == id && (child->ownGroup() || lastInterruptSent_))
      signal(id, host::ChildSignal::Interrupt);
}

namespace {

// Runs the lines of a session's script as DOSBox's shell would, one step.
class SessionStep {
 public:
  SessionStep(Child& child, std::vector<std::string>& log,
              const std::vector<std::pair<std::string, Outcome>>& dosPrograms)
      : child_(child), log_(log), dosPrograms_(dosPrograms) {}

  // One step runs script lines until one starts a program, jumps back, or waits on an empty pipe.
  // If a program is already running, the step is the program's alone, and the script goes on in
  // the next step.
  void run() {
    if (child_.running) return play();
    while (!child_.frames.empty()) {
      Child::Frame& frame = child_.frames.back();
      if (frame.pc == frame.lines.size()) {
        child_.frames.pop_back();
        // Ends the session where the script would have returned to its caller.
        if (child_.quitsAfterTurn) return quit();
        continue;
      }
      // A copy, because CALL may move the frames and EXIT clears them while the line is still in
      // use. The line counter moves on first, which jump() and type() rely on.
      const std::string line = frame.lines[frame.pc++];
      if (!execute(line)) return;
    }
    child_.end = host::ChildEnd{host::ChildEnd::Way::Exited, 0};
  }

 private:
  std::string prefix() const { return "s" + std::to_string(child_.session) + " "; }

  void quit() { child_.end = host::ChildEnd{host::ChildEnd::Way::Exited, 0}; }

  void play() {
    std::string written;
    const bool ended = child_.running->advance(written);
    if (!written.empty()) WriteFile(child_.runningOutput, written, true);
    if (!ended) return;
    // A crash takes the whole session down, and neither this nor quitsSession logs an end for the
    // program.
    if (child_.running->outcome.crashes) {
      child_.end = host::ChildEnd{host::ChildEnd::Way::Signalled, 0};
      return;
    }
    if (child_.running->outcome.quitsSession) return quit();
    child_.quitsAfterTurn = child_.running->outcome.sessionQuitsAfter;
    child_.errorlevel = child_.running->outcome.code;
    log_.push_back(prefix() + "end " + child_.runningWhat + " " +
                   std::to_string(child_.errorlevel));
    child_.running.reset();
  }

  fs::path host(std::string_view dosPath) const { return HostOf(child_.drives, dosPath); }
  Child::Frame& frame() { return child_.frames.back(); }

  // Runs one line; false when the step ends with it.
  bool execute(std::string_view line) {
    const bool drive = line.size() == 2 && line[1] == ':';
    if (line == "RESCAN") log_.push_back(prefix() + "rescan");
    // Changes of drive and directory have no effect on HostOf, so the scripts' paths must name
    // their drive in full.
    if (line.empty() || line[0] == ':' || line == "@ECHO OFF" || drive || line == "RESCAN" ||
        line.starts_with("CD "))
      return true;
    if (line == "EXIT") {
      // With no frames left, run() falls out of its loop and the session exits with 0.
      child_.frames.clear();
      return true;
    }
    if (line.starts_with("GOTO ")) return jump(line.substr(5));
    if (line.starts_with("IF ")) return condition(line.substr(3));
    if (line.starts_with("ECHO ")) return echo(line.substr(5));
    if (line.starts_with("TYPE ")) return type(line.substr(5));
    if (line.starts_with("CALL ")) {
      child_.frames.push_back({Lines(ReadFile(host(line.substr(5)))), 0});
      return true;
    }
    return startProgram(line);
  }

  bool jump(std::string_view label) {
    const std::size_t to = LabelLine(frame().lines, label);
    const bool back = to < frame().pc;
    frame().pc = to;
    return !back;
  }

  // A pipe gives one byte, or holds the session at this line until it has
  // one; a file is read whole.
  bool type(std::string_view dosPath) {
    const fs::path path = host(dosPath);
    if (!fs::is_fifo(path)) return true;
    // O_NONBLOCK lets the open succeed with no writer at the other end, and keeps an empty pipe
    // from stopping the test.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char byte = 0;
    const bool got = fd >= 0 && ::read(fd, &byte, 1) == 1;
    if (fd >= 0) ::close(fd);
    // Steps back onto the TYPE line, so the next step tries it again.
    if (!got) --frame().pc;
    return got;
  }

  bool condition(std::string_view rest) {
    std::string word = TakeWord(rest);
    const bool negated = word == "NOT";
    if (negated) word = TakeWord(rest);
    bool holds = false;
    if (word == "EXIST") holds = fs::exists(host(TakeWord(rest)));
    else if (word == "ERRORLEVEL") holds = child_.errorlevel >= std::stoi(TakeWord(rest));
    return holds != negated ? execute(rest) : true;
  }

  bool echo(std::string_view rest) {
    // For "OK>>C:\LOG" the first '>' is at 2 and a second follows, so "OK" and CR LF are appended
    // to the path from 4 on. The text must contain a redirection.
    const std::size_t to = rest.find('>');
    const bool append = rest.substr(to).starts_with(">>");
    WriteFile(host(rest.substr(to + (append ? 2 : 1))), std::string(rest.substr(0, to)) + "\r\n",
              append);
    return true;
  }

  bool startProgram(std::string_view line) {
    // In "TCC A.C<NUL>C:\O" the marker is at 7 and 5 long: the command is what stands before it,
    // and the output file starts at 12.
    const std::size_t redirect = line.find("<NUL>");
    const std::string command = Undoubled(line.substr(0, redirect));
    child_.runningOutput = host(line.substr(redirect + 5));
    WriteFile(child_.runningOutput, "", false);
    // A command that matches no registered text plays the default outcome and is logged under its
    // own text.
    child_.running = Playing{};
    child_.runningWhat = command;
    // Names are folded first, so case does not matter; a more specific text has to be registered
    // before a shorter one it contains.
    for (const auto& [text, outcome] : dosPrograms_)
      if (host::FoldedName(command).find(host::FoldedName(text)) != std::string::npos) {
        child_.running->outcome = outcome;
        child_.runningWhat = text;
        break;
      }
    // The shell's message becomes the output, errorlevel keeps its value, and the script goes on
    // within the same step.
    if (child_.running->outcome.shellRefuses) {
      const std::string program = command.substr(0, command.find(' '));
      WriteFile(child_.runningOutput, "Illegal command: " + program + ".\r\n", false);
      log_.push_back(prefix() + "refused " + child_.runningWhat);
      child_.running.reset();
      return true;
    }
    log_.push_back(prefix() + "start " + child_.runningWhat);
    // Ends the step, so the program's first piece of output comes with the next wait.
    return false;
  }

  Child& child_;
  std::vector<std::string>& log_;
  const std::vector<std::pair<std::string, Outcome>>& dosPrograms_;
};

// One step of a native child; what it wrote into a pipe goes to events.
void NativeStep(Child& child, host::ChildEvents& events, std::string& standardOutput) {
  std::string written;
  const bool ended = child.native.advance(written);
  if (!written.empty()) {
    if (child.start.output == host::ChildOutput::Pipe) events.output.push_back({child.id, written});
    else if (child.start.output == host::ChildOutput::File)
      WriteFile(child.start.outputFile, written, true);
    else standardOutput += written;
  }
  if (!ended) return;
  const Outcome& outcome = child.native.outcome;
  // A crash hides the scripted exit code.
  child.end = outcome.crashes ? host::ChildEnd{host::ChildEnd::Way::Signalled, 0}
                              : host::ChildEnd{host::ChildEnd::Way::Exited, outcome.code};
}

}  // namespace

host::ChildEvents ScriptedProcesses::wait(std::chrono::milliseconds limit) {
  host::ChildEvents events;
  ++waits;
  // This interrupt reaches kaven alone; no child is signalled until passInterrupt() is called.
  if (std::find(sentInterrupts_.begin(), sentInterrupts_.end(), waits) != sentInterrupts_.end()) {
    events.interrupted = true;
    lastInterruptSent_ = true;
  }
  if (std::find(interrupts_.begin(), interrupts_.end(), waits) != interrupts_.end()) {
    events.interrupted = true;
    // Set after the check above, so the terminal's key decides when both fall on the same wait.
    lastInterruptSent_ = false;
    // The terminal's interrupt key reaches the children in kaven's group.
    for (const auto& child : children_)
      if (!child->ownGroup()) signal(child->id, host::ChildSignal::Interrupt);
  }
  if (const auto found = endSignals_.find(waits); found != endSignals_.end()) {
    endSignal_ = found->second;
    // An end signal goes to all children, whatever their group.
    for (const auto& child : children_) signal(child->id, host::ChildSignal::Terminate);
  }
  // Once it has come, every wait reports it until the outermost endChildren() resets it.
  events.endSignal = endSignal_;
  for (const auto& child : children_) {
    // Children ended by a signal, before this wait or just above, take no further step but are
    // still reported below.
    if (child->end) continue;
    if (child->dosbox) {
      const auto held = holds_.find(child->session);
      const int age = waits - child->startedAt;
      // With after 2 and waits 3 the session steps at ages 1 and 2, stands still at 3, 4 and 5,
      // and goes on at 6.
      if (held != holds_.end() && age > held->second.after &&
          age <= held->second.after + held->second.waits)
        continue;
      SessionStep(*child, log, dosPrograms_).run();
    } else {
      NativeStep(*child, events, standardOutput);
    }
  }
  for (const auto& child : children_) {
    if (!child->end) continue;
    events.ended.push_back({child->id, *child->end});
    log.push_back("end " + child->what + " " + HowItEnded(*child->end));
  }
  // Removed only after all are reported, since erasing inside the loops above would upset their
  // iteration.
  std::erase_if(children_, [](const auto& child) { return child->end.has_value(); });
  // The scripted clock moves by the full limit without sleeping, even if a child ended.
  now_ += limit;
  return events;
}

}  // namespace kaven::test

// The texts of a DOSBox session: its configuration, the exit code it
// leaves, the refusal of its shell, and a DOS program's output as the host
// shows it.
#pragma once

#include <string>
#include <string_view>

namespace kaven::programs {

// DOSBox's configuration for one session: no window, no sound, no devices,
// the run's private directory (the host path work) mounted as drive Y:,
// every other drive but Z: at the host root, the session script (a name in
// the private directory) called, and DOSBox ended.
std::string DosboxConfiguration(std::string_view work, std::string_view script);
// Why DOSBox's configuration cannot mount the host directory, or "".
std::string MountProblem(std::string_view hostDirectory);
// The exit code from the code file the ladder wrote, or -1 when it holds
// anything but one number from 0 to 255 on one line.
int ReadExitCode(std::string_view codeFile);
// True when DOSBox's shell refused to start the program (its DOS name):
// the program's output then begins with "Illegal command: " and that name.
bool ShellRefused(std::string_view output, std::string_view program);

// A DOS program's output as the terminal shows it: CR LF and LF as the host
// line end; CR, tab, backspace and bell as they are; every other code as its
// code page 437 character, in UTF-8 when utf8, else as an ASCII stand-in.
std::string HostText(std::string_view dosOutput, bool utf8);

}  // namespace kaven::programs

#include "programs/dosbox_texts.h"

#include "host/cp437.h"
#include "host/files/dos_names.h"
#include "programs/session_script.h"

namespace kaven::programs {
namespace {

// Room for the longest path DOSBox takes on its mount line (its own limit
// is 512 bytes), and for the names kaven puts below it.
constexpr std::size_t kLongestMount = 400;

constexpr std::string_view kFixedConfiguration =
    "[sdl]\n"
    "fullscreen=false\n"
    "output=surface\n"
    "autolock=false\n"
    "waitonerror=false\n"
    "priority=normal,normal\n"
    "[dosbox]\n"
    "machine=svga_s3\n"
    // 4 MB: more than a real compiler and linker ask of DOS (conventional
    // memory and some EMS/XMS), and measured faster to start than 16.
    "memsize=4\n"
    "[render]\n"
    "frameskip=0\n"
    "aspect=false\n"
    "scaler=none\n"
    "[cpu]\n"
    // Compilers run in real mode, where the dynamic core is twice as quick
    // as the one auto picks there.  A fixed count past what the host
    // emulates runs flat out from the first instruction: max begins low
    // and takes about half a second of work to climb, in every session
    // again.  The cost is an emulated clock that runs slow under load,
    // which a compiler never asks.
    "core=dynamic\n"
    "cputype=auto\n"
    "cycles=fixed 200000\n"
    "[mixer]\n"
    "nosound=true\n"
    "[midi]\n"
    "mpu401=none\n"
    "mididevice=none\n"
    "[sblaster]\n"
    "sbtype=none\n"
    "[gus]\n"
    "gus=false\n"
    "[speaker]\n"
    "pcspeaker=false\n"
    "tandy=off\n"
    "disney=false\n"
    "[joystick]\n"
    "joysticktype=none\n"
    "[serial]\n"
    "serial1=disabled\n"
    "serial2=disabled\n"
    "serial3=disabled\n"
    "serial4=disabled\n"
    "[dos]\n"
    "xms=true\n"
    "ems=true\n"
    "umb=true\n"
    "keyboardlayout=none\n"
    "[ipx]\n"
    "ipx=false\n";

}  // namespace

std::string DosboxConfiguration(std::string_view work, std::string_view script) {
  const char workDrive = static_cast<char>(kWorkDrive - 'A' + 'a');
  std::string config(kFixedConfiguration);
  config += "[autoexec]\n@echo off\nmount c / -t dir\n";
  for (char drive = 'a'; drive < 'z'; ++drive)
    if (drive != 'c' && drive != workDrive) config += std::string("mount ") + drive + " / -t dir\n";
  // The autoexec lines are a batch file's: "%" comes back from "%%".
  std::string mounted;
  for (char c : work) mounted += c == '%' ? std::string("%%") : std::string(1, c);
  config += std::string("mount ") + workDrive + " \"" + mounted + "\" -t dir\n";
  config += "c:\ncall " + std::string(1, workDrive) + ":\\" + std::string(script) + "\nexit\n";
  return config;
}

std::string MountProblem(std::string_view hostDirectory) {
  if (hostDirectory.size() > kLongestMount)
    return "it is longer than the " + std::to_string(kLongestMount) +
           " characters DOSBox mounts";
  for (char c : hostDirectory)
    if (c == '"' || static_cast<unsigned char>(c) < 32)
      return "DOSBox cannot mount a path that holds a quote or a control character";
  return "";
}

int ReadExitCode(std::string_view codeFile) {
  if (codeFile.ends_with("\r\n")) codeFile.remove_suffix(2);
  if (codeFile.empty() || codeFile.size() > 3) return -1;
  int code = 0;
  for (char c : codeFile) {
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code <= 255 ? code : -1;
}

bool ShellRefused(std::string_view output, std::string_view program) {
  constexpr std::string_view kRefusal = "Illegal command: ";
  if (!output.starts_with(kRefusal)) return false;
  output.remove_prefix(kRefusal.size());
  return host::SameName(output.substr(0, program.size()), program);
}

std::string HostText(std::string_view dosOutput, bool utf8) {
  std::string out;
  out.reserve(dosOutput.size());
  for (size_t i = 0; i < dosOutput.size(); ++i) {
    auto c = static_cast<unsigned char>(dosOutput[i]);
    if (c == '\r' && i + 1 < dosOutput.size() && dosOutput[i + 1] == '\n') continue;
    if ((c >= 32 && c < 127) || c == '\n' || c == '\r' || c == '\t' || c == '\b' || c == '\a')
      out += static_cast<char>(c);
    else if (utf8) out += host::Utf8(host::Cp437ToUnicode(c));
    else out += host::Cp437ToAscii(c);
  }
  return out;
}

}  // namespace kaven::programs

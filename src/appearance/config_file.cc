// "kaven.cfg": the 54 bytes of the configuration record, colours as 16-bit
// little-endian words whatever the host's byte order, then the reserved word
// and the 34 characters of the editor's path.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/messages.h"
#include "appearance/config_file.h"
#include "dos/files.h"

namespace kaven {
namespace {

constexpr std::int32_t kConfigBytes = 54;
constexpr std::size_t kReservedOffset = 18;
constexpr std::size_t kEditorPathOffset = 20;
constexpr std::string_view kDefaultEditor = "edit.exe";

// Error numbers the writer reports: a file that could not be made ready for
// writing, and a disk that took fewer bytes than were written.
constexpr int kBadFileNumber = 52;
constexpr int kDiskFull = 61;

using ConfigBytes = std::array<std::uint8_t, kConfigBytes>;

// The colour words in file order.
constexpr std::array<std::uint16_t ColorSet::*, 9> kColorWords = {
    &ColorSet::HeaderColor,     &ColorSet::FooterColor,     &ColorSet::WindowFrameColor,
    &ColorSet::WindowBodyColor, &ColorSet::EditColor,       &ColorSet::BodyColor,
    &ColorSet::BounceBarColor,  &ColorSet::WindowBoldColor, &ColorSet::BoldEditColor,
};

std::uint16_t GetWord(const ConfigBytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

void PutWord(ConfigBytes& b, std::size_t at, std::uint16_t w) {
  b[at] = static_cast<std::uint8_t>(w & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(w >> 8);
}

ConfigRecord FromBytes(const ConfigBytes& b) {
  ConfigRecord r;
  for (std::size_t i = 0; i < kColorWords.size(); ++i) r.colors.*kColorWords[i] = GetWord(b, 2 * i);
  r.reserved = GetWord(b, kReservedOffset);
  std::memcpy(r.EditorPath.bytes.data(), b.data() + kEditorPathOffset, r.EditorPath.size());
  return r;
}

ConfigBytes ToBytes(const ConfigRecord& r) {
  ConfigBytes b{};
  for (std::size_t i = 0; i < kColorWords.size(); ++i) PutWord(b, 2 * i, r.colors.*kColorWords[i]);
  PutWord(b, kReservedOffset, r.reserved);
  std::memcpy(b.data() + kEditorPathOffset, r.EditorPath.bytes.data(), r.EditorPath.size());
  return b;
}

std::string ConfigPath(const App& app) { return app.ProgramDirectory + "kaven.cfg"; }

// The file's first 54 bytes, when it can be opened for reading and writing
// and holds that many; false otherwise.
bool ReadConfigBytes(App& app, ConfigBytes& bytes) {
  OwnFileAccess own(app.dos);
  const int handle = OpenFile(app.dos, ConfigPath(app));
  if (handle == -1) return false;
  SetLastError(app.dos, 0);
  ReadBytes(app.dos, handle, bytes.data(), kConfigBytes);
  const bool complete = !ErrorOccurred(app.dos);
  CloseFile(app.dos, handle);
  return complete;
}

}  // namespace

// The defaults leave the reserved word as it was.
void LoadConfig(App& app) {
  ConfigBytes bytes{};
  if (ReadConfigBytes(app, bytes)) {
    app.config = FromBytes(bytes);
    return;
  }
  app.config.colors = ColorSet{};
  app.config.EditorPath.assign(kDefaultEditor);
}

// The record goes to a new file that replaces the old one only once it is
// complete.  Whatever keeps the file from being created or opened is
// reported as a bad file number, a short write as a full disk.
void WriteConfig(App& app, const ConfigRecord& record) {
  const ConfigBytes bytes = ToBytes(record);
  {
    OwnFileAccess own(app.dos);
    SaveBlock(app.dos, ConfigPath(app), bytes.data(), kConfigBytes, 1);
  }
  if (!ErrorOccurred(app.dos)) return;
  if (LastError(app.dos) != kDiskFull) SetLastError(app.dos, kBadFileNumber);
  ShowMessage(app, ErrorMessage(LastError(app.dos)));
}

}  // namespace kaven

// The thirteen settings of one program to build, and the data file that
// keeps them.
#pragma once

#include <array>
#include <string_view>

#include "dos/files.h"
#include "records/fixed_text.h"

namespace kaven {

using Setting = FixedText<45>;

// Settings by number, 1 to 13: screen order and file order alike.
enum SettingNo {
  CompilerPath = 1,
  LinkerPath,
  SourcePath,
  LibraryPath,
  StubPath,
  CompilerSwitches,
  LinkSwitches,
  ExtraLinkSwitches,
  Libraries,
  StubFiles,
  ExtraStubFiles,
  SourceFile,
  ExeName
};
inline constexpr int kSettingCount = 13;

struct ProjectData {
  std::array<Setting, kSettingCount> settings;  // settings[0] is setting 1

  Setting& operator[](int no) { return settings[static_cast<size_t>(no - 1)]; }
  const Setting& operator[](int no) const { return settings[static_cast<size_t>(no - 1)]; }
  void clear() { settings.fill(Setting()); }
  bool operator==(const ProjectData&) const = default;
};
static_assert(sizeof(ProjectData) == 585, "the data file is the plain image of the settings");

enum class ReadMode { ExactSize, AnySize };

// Whether a data file of size bytes has a layout kaven reads: 585, 540 or
// 408.
bool IsDataFileSize(std::int32_t size);

// Reads a data file of 585, 540 or 408 bytes into project; the outcome is in
// the shared error state, and on failure project keeps every value it had.
void ReadDataFile(Dos& dos, ProjectData& project, std::string_view path, ReadMode mode);

}  // namespace kaven

#include "project/save_data.h"

#include "app/dialog_colors.h"
#include "app/messages.h"
#include "app/word_lists.h"
#include "console/screen.h"
#include "console/window.h"
#include "dos/dos_path.h"
#include "dos/files.h"
#include "dos/text_utils.h"

namespace kaven {
namespace {

// The columns inside the frame of the "Writing" window, 32 to 49.
constexpr size_t kWindowInside = 18;

}  // namespace

// The data file is named after the source file: its name before the first
// dot, in upper case, with ".LNK".  Only the name part counts, so a source
// file given with a directory never sends the data file out of kaven's
// own directory (or the directory of --data-dir).
std::string DataFileName(const ProjectData& project) {
  if (IsBlank(project[SourceFile].view())) return "LINKER.LNK";
  const std::string value = Trim(project[SourceFile].view());
  std::string_view name = NamePart(value);
  name = name.substr(0, name.find('.'));
  return UpperCase(name) + ".LNK";
}

void SaveDataFile(App& app) {
  if (AllSettingsBlank(app.project)) {
    ShowMessage(app, "No data to write");
    return;
  }
  const std::string name = DataFileName(app.project);
  const ColorSet& c = app.colors();
  Console& con = app.console;
  OpenWindow(con, {.top = 8, .left = 31, .bottom = 15, .right = 50}, DialogColors(c));
  PrintAt(con, "Writing", 10, 37, Attr(c.WindowBodyColor));
  // A name wider than the inside of the window shows only as far as that.
  const std::string_view shown = std::string_view(name).substr(0, kWindowInside);
  const int nameCol = 35 + (12 - static_cast<int>(shown.size())) / 2;
  PrintAt(con, shown, 12, nameCol, Attr(c.WindowBoldColor));
  {
    OwnFileAccess own(app.dos);
    SaveBlock(app.dos, app.dataDirectory() + name, &app.project, 45, kSettingCount);
  }
  CloseWindow(con);
  if (ErrorOccurred(app.dos)) ShowMessage(app, ErrorMessage(LastError(app.dos)));
}

}  // namespace kaven

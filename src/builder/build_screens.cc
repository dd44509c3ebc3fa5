/*
 * Shows a build's progress on the console: the title changes as each step starts, and what the
 * tools write goes through ShowChildOutput. Outside full-screen mode that passes the text on
 * unchanged; in full-screen mode it draws on the page, after AsTerminalLines has completed the
 * line ends and with blanks in place of tabs.
 */
#include "builder/build_screens.h"

#include "builder/build_state.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "dos/dos_path.h"
#include "dos/text_utils.h"

namespace kaven {

// A terminal's tab stops are every eight columns.
constexpr int kTabStop = 8;

void BuildScreens::toolsStarting() { ShowCursor(con_); }

// The screen now shows the module's line, one empty line, and the cursor at
// the start of the third line, where the compiler's own output begins.
void BuildScreens::moduleStarted(const ModuleTurn& turn) {
  con_.display.showTitle(CompileTitle(turn));
  UseShellScreen(con_);
  WriteText(con_, "Module name: " + UpperCase(turn.entry));
  WriteLine(con_, kLineEnd);
}

void BuildScreens::output(std::string_view text, host::ChildText kind) {
  ShowChildOutput(con_, text, kind);
}

void BuildScreens::linkStarted() {
  con_.display.showTitle("kaven linking");
  UseShellScreen(con_);
}

void BuildScreens::ended(BuildResult) { con_.display.restoreTitle(); }

std::string CompileTitle(const ModuleTurn& turn) {
  return "kaven " + std::to_string(turn.number) + "/" + std::to_string(turn.count) + " " +
         UpperCase(NamePart(turn.entry));
}

void ShowChildOutput(Console& con, std::string_view text, host::ChildText kind) {
  if (!con.fullScreen) {
    con.present();
    con.out.writeChildOutput(text, kind);
    return;
  }
  const std::string lines = AsTerminalLines(text);
  std::string_view rest = lines;
  for (std::size_t tab = rest.find('\t'); tab != std::string_view::npos; tab = rest.find('\t')) {
    WriteText(con, rest.substr(0, tab));
    // A cursor past the last column counts as column 1 of a line. From column 3 the tab writes 8 -
    // 2 = 6 blanks and ends in column 9; from column 9, itself a stop, it writes all 8.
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
    // Only an LF without a CR before it gets one, so "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  return lines;
}

}  // namespace kaven

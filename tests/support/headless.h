// The headless host: the same page of cells as the terminal, scripted keys,
// a clock that does not really wait and a speaker that records its notes.
// Tests build one per program they run.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/clock.h"
#include "host/display.h"
#include "host/key_source.h"
#include "host/speaker.h"
#include "host/system_info.h"
#include "host/text_output.h"

namespace kaven::host {

class HeadlessDisplay : public Display {
 public:
  VideoMode startMode{80, 25};
  VideoMode mode{80, 25};
  bool fullScreen = false;
  int presents = 0;
  int shellClears = 0;
  int children = 0;
  bool terminal = true;
  bool onShellScreen = false;  // on the shell's screen, not kaven's own
  int shellScreenUses = 0;
  int rowsPushed = 0;
  // What the terminal shows (the page as last presented), and each shell's
  // screen as it stood when the next use of it pushed it into the scrollback.
  TextPage shown;
  std::vector<TextPage> clearedScreens;

  VideoMode initialMode() const override { return startMode; }
  void setMode(VideoMode m, bool full) override {
    mode = m;
    fullScreen = full;
  }
  void present(TextPage& page) override {
    ++presents;
    shown = page;
    page.clean();
  }
  void clearShellScreen() override { ++shellClears; }
  void releaseForChild() override { ++children; }
  void reclaimAfterChild() override {}
  bool hasTerminal() const override { return terminal; }
  void useShellScreen() override {
    if (!fullScreen) return;
    if (onShellScreen) clearedScreens.push_back(shown);
    onShellScreen = true;
    ++shellScreenUses;
  }
  void returnToOwnScreen() override { onShellScreen = false; }
  // Each title shown, and "" for each restore.
  std::vector<std::string> titles;
  void showTitle(std::string_view text) override { titles.emplace_back(text); }
  void restoreTitle() override { titles.emplace_back(); }
  void pushTopRowIntoScrollback() override { rowsPushed += onShellScreen; }
};

// Keys arrive in batches: each wait of the program delivers the next batch,
// as if the user typed it while the program waited.  A batch of several keys
// is type-ahead.  When the script has run out, a wait delivers Esc and notes
// it, so that a test never hangs.
class HeadlessKeys : public KeySource {
 public:
  std::vector<std::vector<Input>> batches;
  size_t next = 0;
  bool exhausted = false;
  int waits = 0;
  // Called at every wait before the next batch arrives: tests look at the
  // screen there, as the user sees it while kaven waits.
  std::function<void()> onWait;

  void type(std::initializer_list<std::int16_t> keys) {
    for (auto k : keys) batches.push_back({Input::OfKey(k)});
  }
  void typeAhead(const std::vector<std::int16_t>& keys);
  void typeText(std::string_view text) {
    for (unsigned char c : text) batches.push_back({Input::OfKey(static_cast<std::int16_t>(c))});
  }
  // A click of the left button at a cell (row and column from 1): its press
  // and its release in one batch.
  void click(int row, int col);
  // One turn of the wheel (WheelUp or WheelDown) at a cell.
  void wheel(MouseEvent::Action turn, int row = 1, int col = 1);

  void poll(TypeAhead&) override {}
  void wait(TypeAhead& buffer) override;
};

class FakeClock : public Clock {
 public:
  std::uint32_t now = 0;
  std::uint32_t ticks() override { return now; }
  void waitTicks(int n) override {
    if (n > 0) now += static_cast<std::uint32_t>(n);
  }
};

class RecordingSpeaker : public Speaker {
 public:
  struct Note {
    int hertz;
    int ticks;
  };
  std::vector<int> tunes;
  std::vector<Note> notes;
  int open = 0;

  void beginTune(int tune) override {
    tunes.push_back(tune);
    ++open;
  }
  void note(int hertz, int ticks) override { notes.push_back({hertz, ticks}); }
  void endTune() override { --open; }
};

class CapturedOutput : public TextOutput {
 public:
  std::string text;
  bool terminal = false;
  std::string errors;
  std::string dosOutput;  // what of text DOS programs wrote
  bool full = false;      // every write fails, as on a full disk
  bool wroteInVain = false;
  void write(std::string_view t) override {
    if (full) wroteInVain = true;
    else text.append(t);
  }
  void writeChildOutput(std::string_view t, ChildText kind) override {
    write(t);
    if (kind == ChildText::Dos && !full) dosOutput.append(t);
  }
  void writeError(std::string_view line) override { errors.append(line).append("\n"); }
  bool isTerminal() const override { return terminal; }
  bool failed() const override { return wroteInVain; }
};

class FixedSystem : public SystemInfo {
 public:
  int version = 622;
  std::string path = "C:\\KAVEN\\KAVEN.EXE";
  OwnFiles own;
  int directoriesMade = 0;
  int dosVersion() override { return version; }
  std::string programPath() override { return path; }
  OwnFiles ownFiles() override { return own; }
  void makeOwnDirectory() override { ++directoriesMade; }
};

}  // namespace kaven::host

// What "kaven --help", "kaven -h" and "kaven --version" print.
#include "frontend/usage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kaven {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string FileText(const std::string& name) {
  std::ifstream in(std::string(KAVEN_SOURCE_DIR) + "/" + name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// The usage lines of --help (up to the first blank line), without "Usage:".
Lines HelpUsage(const std::string& help) {
  Lines usage;
  for (const std::string& line : LinesOf(help)) {
    if (line.empty()) break;
    usage.push_back(Trimmed(line.starts_with("Usage:") ? line.substr(6) : line));
  }
  return usage;
}

// The words of the lines that are switches ("/J", "--help").
std::set<std::string> SwitchesIn(const Lines& lines) {
  std::set<std::string> switches;
  for (const std::string& line : lines) {
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      while (!word.empty() && (word.front() == '[' || word.front() == '|')) word.erase(0, 1);
      while (!word.empty() && (word.back() == ']' || word.back() == ',')) word.pop_back();
      if (word.starts_with('/') || word.starts_with('-')) switches.insert(word);
    }
  }
  return switches;
}

// The switches that --help's list of switches explains, each line's
// switches standing before its explanation.
std::set<std::string> SwitchesExplained(const std::string& help) {
  Lines heads;
  bool inList = false;
  for (const std::string& line : LinesOf(help)) {
    if (line.starts_with("Switches")) inList = true;
    else if (line.empty()) inList = false;
    else if (inList && (Trimmed(line).starts_with('/') || Trimmed(line).starts_with('-')))
      heads.push_back(Trimmed(line).substr(0, Trimmed(line).find("  ")));
  }
  return SwitchesIn(heads);
}

// The fenced block under the README's "## Command line".
Lines ReadmeUsage() {
  Lines usage;
  bool inSection = false, inBlock = false;
  for (const std::string& line : LinesOf(FileText("README.md"))) {
    if (line.starts_with("## ")) inSection = line == "## Command line";
    else if (inSection && line.starts_with("```")) {
      if (inBlock) break;
      inBlock = true;
    } else if (inBlock) {
      usage.push_back(Trimmed(line));
    }
  }
  return usage;
}

// The manual page's synopsis as it reads: the font macros' words joined,
// ".br" starting the next line.
Lines ManualUsage() {
  Lines usage;
  std::string current;
  bool inSynopsis = false;
  for (const std::string& line : LinesOf(FileText("docs/kaven.1"))) {
    if (line.starts_with(".SH")) {
      inSynopsis = line == ".SH SYNOPSIS";
      continue;
    }
    if (!inSynopsis) continue;
    if (line == ".br") {
      usage.push_back(current);
      current.clear();
      continue;
    }
    const bool spaced = line.starts_with(".B ") || line.starts_with(".I ");
    std::string words;
    std::istringstream in(line.substr(line.find(' ') + 1));
    for (std::string word; in >> std::ws && !in.eof();) {
      if (in.peek() == '"') {
        in.get();
        std::getline(in, word, '"');
      } else {
        in >> word;
      }
      words += (spaced && !words.empty() ? " " : "") + word;
    }
    current += (current.empty() ? "" : " ") + words;
  }
  usage.push_back(current);
  for (std::string& text : usage)
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
  return usage;
}

TEST(UsageTest, DashHIsHelpAndNamesTheDirectoryInUse) {
  const std::string help = InfoText("--help", "/home/ann/.local/share/kaven/");
  EXPECT_EQ(InfoText("-h", "/home/ann/.local/share/kaven/"), help);
  EXPECT_TRUE(help.ends_with("now:\n  /home/ann/.local/share/kaven/\n")) << help;
  EXPECT_EQ(InfoText("--version", "/x/"), "kaven " KAVEN_VERSION "\n");
  // Anything else is the command tail, whose usage line stays as it is.
  for (const char* other : {"-H", "-help", "--h", "-hx", "/h", "/?", "", "-"})
    EXPECT_EQ(InfoText(other, "/x/"), "") << other;
}

// An 80-column terminal shows every line unwrapped, and the usage names
// every switch the list explains, and no other.
TEST(UsageTest, HelpFitsEightyColumnsAndItsUsageNamesEverySwitch) {
  const std::string help = InfoText("--help", "/d/");
  for (const std::string& line : LinesOf(help)) EXPECT_LE(line.size(), 80u) << line;
  const std::set<std::string> explained = SwitchesExplained(help);
  EXPECT_EQ(explained, (std::set<std::string>{"/Q", "/R", "/L", "/C", "/CO", "/J", "--no-mouse",
                                              "--data-dir", "-h", "--help", "--version"}));
  EXPECT_EQ(SwitchesIn(HelpUsage(help)), explained) << help;
}

TEST(UsageTest, TheReadmeAndTheManualPageShowTheSameUsage) {
  const Lines usage = HelpUsage(InfoText("--help", "/d/"));
  ASSERT_EQ(usage.size(), 3u);
  EXPECT_EQ(ReadmeUsage(), usage);
  EXPECT_EQ(ManualUsage(), usage);
}

// --no-mouse may stand anywhere; everything else stays, in its order, for
// the command tail and --help.
TEST(UsageTest, NoMouseIsTakenFromAnywhereOnTheCommandLine) {
  struct Case {
    std::vector<std::string> words, kept;
    bool noMouse;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{"/Q", "/L", "proj"}, {"/Q", "/L", "proj"}, false},
      {{"--no-mouse"}, {}, true},
      {{"--no-mouse", "--help"}, {"--help"}, true},
      {{"/L", "--no-mouse", "proj"}, {"/L", "proj"}, true},
      {{"/Q", "--no-mouse", "--no-mouse"}, {"/Q"}, true},
      {{"--NO-MOUSE", "-no-mouse", "--no-mouse=1"}, {"--NO-MOUSE", "-no-mouse", "--no-mouse=1"}, false},
  };
  for (const Case& c : cases) {
    const Arguments args = TakeGnuSwitches(c.words);
    EXPECT_EQ(args.words, c.kept);
    EXPECT_EQ(args.noMouse, c.noMouse);
  }
  EXPECT_NE(InfoText("--help", "/x/").find("  --no-mouse "), std::string::npos);
}

// --data-dir takes the next word, or what follows "=", wherever it stands;
// without a directory it is wrong.
TEST(UsageTest, DataDirIsTakenFromAnywhereWithItsDirectory) {
  struct Case {
    std::vector<std::string> words, kept;
    std::string dataDirectory;
    bool wrong = false;
  };
  const Case cases[] = {
      {{"--data-dir", "ci", "/C", "PROJ"}, {"/C", "PROJ"}, "ci"},
      {{"/C", "PROJ", "--data-dir=ci/data"}, {"/C", "PROJ"}, "ci/data"},
      {{"--data-dir", "a", "/q", "--no-mouse", "--data-dir", "b"}, {"/q"}, "b"},
      {{"--data-dir", "--help"}, {}, "--help"},  // the next word, whatever it is
      {{"/R", "--data-dir"}, {"/R"}, "", true},
      {{"--data-dir="}, {}, "", true},
      {{"--data-directory", "x"}, {"--data-directory", "x"}, ""},  // no switch of kaven's
  };
  for (const Case& c : cases) {
    const Arguments args = TakeGnuSwitches(c.words);
    EXPECT_EQ(args.words, c.kept);
    EXPECT_EQ(args.dataDirectory, c.dataDirectory);
    EXPECT_EQ(args.error.empty(), !c.wrong) << args.error;
  }
}

}  // namespace
}  // namespace kaven

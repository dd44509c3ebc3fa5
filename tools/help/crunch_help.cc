// Builds kaven's help file from its page sources, and turns a help file
// back into page sources.
//
//   crunch_help --palette PALETTE --out HELPFILE PAGE...
//   crunch_help --palette PALETTE --decrunch HELPFILE --dir DIRECTORY
//
// The first form crunches the pages, in the order given, into one image.
// The second writes page1.txt, page2.txt, ... into the directory, one for
// each page the image holds (cells it leaves unfilled are 0, as the help
// viewer shows them); trailing pages of nothing but such cells are left out,
// but one page is always written.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "dos/files.h"
#include "dos/uncrunch.h"
#include "help/help_crunch.h"
#include "help/help_source.h"
#include "host/files/posix_file_system.h"
#include "host/linux_system_info.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string palette, out, decrunch, dir;
  std::vector<std::string> pages;
};

bool Fail(const std::string& what) {
  std::cerr << "crunch_help: " << what << "\n";
  return false;
}

bool ReadFile(const std::string& name, std::string& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return Fail(name + ": cannot be read");
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.good() || in.eof() ? true : Fail(name + ": cannot be read");
}

// Writes the file whole or not at all: a half-written output must not look
// up to date to the build.
bool WriteFile(const std::string& name, const void* bytes, size_t size) {
  const std::string temp = name + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out.flush()) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return Fail(name + ": cannot be written");
    }
  }
  std::error_code ec;
  fs::rename(temp, name, ec);
  return ec ? Fail(name + ": cannot be written") : true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string* value = arg == "--palette"    ? &o.palette
                         : arg == "--out"      ? &o.out
                         : arg == "--decrunch" ? &o.decrunch
                         : arg == "--dir"      ? &o.dir
                                               : nullptr;
    if (value == nullptr && arg.starts_with("--")) return Fail("unknown option " + arg);
    if (value == nullptr) {
      o.pages.push_back(arg);
    } else if (i + 1 < argc) {
      *value = argv[++i];
    } else {
      return Fail(arg + " needs a value");
    }
  }
  const bool crunch = !o.out.empty() && !o.pages.empty() && o.decrunch.empty() && o.dir.empty();
  const bool decrunch = !o.decrunch.empty() && !o.dir.empty() && o.out.empty() && o.pages.empty();
  if (o.palette.empty() || (!crunch && !decrunch))
    return Fail(
        "usage: crunch_help --palette PALETTE --out HELPFILE PAGE...\n"
        "       crunch_help --palette PALETTE --decrunch HELPFILE --dir DIRECTORY");
  return true;
}

bool LoadPalette(const std::string& name, kaven::HelpPalette& palette) {
  std::string text, error;
  if (!ReadFile(name, text)) return false;
  return palette.parse(text, error) ? true : Fail(name + ": " + error);
}

bool Crunch(const Options& o, const kaven::HelpPalette& palette) {
  std::vector<std::uint16_t> cells(o.pages.size() * kaven::kPageCells);
  for (size_t p = 0; p < o.pages.size(); ++p) {
    std::string source, error;
    if (!ReadFile(o.pages[p], source)) return false;
    const kaven::PageCells page(cells.data() + p * kaven::kPageCells, kaven::kPageCells);
    if (!kaven::ParseHelpPage(source, palette, page, error)) return Fail(o.pages[p] + ": " + error);
  }
  const std::vector<std::uint8_t> image = kaven::CrunchCells(cells);
  return WriteFile(o.out, image.data(), image.size());
}

// The cells of a help file, decoded by kaven's own image decoder; an image
// of n words holds at most 2n cells.
bool DecodeImage(const std::string& name, std::vector<std::uint16_t>& cells) {
  kaven::host::PosixFileSystem files;
  kaven::host::LinuxSystemInfo system;
  kaven::Dos dos(files, system);
  const std::string path = fs::absolute(name).string();
  const std::int32_t size = kaven::FileSize(dos, path);
  if (kaven::ErrorOccurred(dos)) return Fail(name + ": " + kaven::ErrorMessage(dos.error));
  cells.assign(static_cast<size_t>(size / 2) * 2, 0);
  kaven::Uncrunch(dos, cells, path);
  if (kaven::ErrorOccurred(dos)) return Fail(name + ": " + kaven::ErrorMessage(dos.error));
  return true;
}

bool Decrunch(const Options& o, const kaven::HelpPalette& palette) {
  std::vector<std::uint16_t> cells;
  if (!DecodeImage(o.decrunch, cells)) return false;
  while (!cells.empty() && cells.back() == 0) cells.pop_back();
  const size_t pages =
      std::max<size_t>(1, (cells.size() + kaven::kPageCells - 1) / kaven::kPageCells);
  cells.resize(pages * kaven::kPageCells, 0);
  for (size_t p = 0; p < pages; ++p) {
    std::string source, error;
    const kaven::ConstPageCells page(cells.data() + p * kaven::kPageCells, kaven::kPageCells);
    if (!kaven::FormatHelpPage(page, palette, source, error))
      return Fail(o.decrunch + ": page " + std::to_string(p + 1) + ": " + error);
    const fs::path name = fs::path(o.dir) / ("page" + std::to_string(p + 1) + ".txt");
    if (!WriteFile(name.string(), source.data(), source.size())) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  kaven::HelpPalette palette;
  if (!ParseArgs(argc, argv, o) || !LoadPalette(o.palette, palette)) return 2;
  const bool done = o.decrunch.empty() ? Crunch(o, palette) : Decrunch(o, palette);
  return done ? 0 : 1;
}

#include "sample_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kaven::samples {

bool DosFiles::isFile(std::string_view dosPath) {
  std::error_code error;
  return std::filesystem::is_regular_file(hostPath(dosPath), error);
}

bool DosFiles::read(std::string_view dosPath, std::string& bytes) {
  const std::string path = hostPath(dosPath);
  if (!isFile(dosPath)) return false;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return !in.bad();
}

bool DosFiles::write(std::string_view dosPath, std::string_view bytes) {
  std::ofstream out(hostPath(dosPath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out.good();
}

std::vector<std::string> TextLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view FileName(std::string_view path) {
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string_view::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool HasExtension(std::string_view path) {
  return FileName(path).find('.') != std::string_view::npos;
}

std::string WithDefaultExtension(std::string_view path, std::string_view extension) {
  std::string named(path);
  if (!HasExtension(path)) named += extension;
  return named;
}

std::string_view Stem(std::string_view path) {
  const std::string_view name = FileName(path);
  return name.substr(0, name.rfind('.'));
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace kaven::samples

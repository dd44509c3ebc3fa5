// Fixed-width texts: exactly N single-byte characters, padded with blanks.
// Settings, slots of name lists and the editor's path are kept this way, so
// their bytes can go to a file as they stand.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kaven {

template <std::size_t N>
struct FixedText {
  std::array<char, N> bytes;

  FixedText() { bytes.fill(' '); }
  explicit FixedText(std::string_view text) { assign(text); }

  // Cuts the text to N characters or pads it with blanks to N.
  void assign(std::string_view text) {
    bytes.fill(' ');
    text.copy(bytes.data(), text.size() < N ? text.size() : N);
  }
  std::string_view view() const { return {bytes.data(), N}; }
  std::string str() const { return std::string(view()); }
  static constexpr std::size_t size() { return N; }
  bool operator==(const FixedText&) const = default;
};

}  // namespace kaven

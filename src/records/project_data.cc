#include "records/project_data.h"

#include <algorithm>
#include <array>

namespace kaven {
namespace {

// The layouts of a data file: fields of one width, in file order.
struct Layout {
  std::int32_t size;
  int fieldWidth;
  int fields;
};
constexpr Layout kCurrent{585, 45, 13};
constexpr Layout kTwelveSettings{540, 45, 12};
constexpr Layout kShortFields{408, 34, 12};

// The setting that field k (1-based) of a layout holds: the twelve-field
// layouts have no ExtraStubFiles, so their fields 11 and 12 are SourceFile
// and ExeName.
int SettingOfField(const Layout& layout, int k) {
  return layout.fields == kSettingCount || k <= 10 ? k : k + 1;
}

const Layout* LayoutOfSize(std::int32_t size, ReadMode mode) {
  for (const Layout* layout : {&kCurrent, &kTwelveSettings, &kShortFields})
    if (layout->size == size) return layout;
  return mode == ReadMode::AnySize ? &kCurrent : nullptr;
}

}  // namespace

bool IsDataFileSize(std::int32_t size) {
  return LayoutOfSize(size, ReadMode::ExactSize) != nullptr;
}

void ReadDataFile(Dos& dos, ProjectData& project, std::string_view path, ReadMode mode) {
  const std::int32_t size = FileSize(dos, path);
  if (ErrorOccurred(dos)) return;
  const Layout* layout = LayoutOfSize(size, mode);
  if (layout == nullptr) return;
  std::array<char, kCurrent.size> image;
  LoadBlock(dos, path, image.data(), layout->fieldWidth, layout->fields);
  if (ErrorOccurred(dos)) return;
  for (int k = 1; k <= layout->fields; ++k) {
    std::string field(image.data() + (k - 1) * layout->fieldWidth,
                      static_cast<size_t>(layout->fieldWidth));
    // Short fields came padded with NULs: they become blanks, and the
    // assignment pads the field out to 45.
    if (layout->fieldWidth < 45) std::replace(field.begin(), field.end(), '\0', ' ');
    project[SettingOfField(*layout, k)].assign(field);
  }
}

}  // namespace kaven

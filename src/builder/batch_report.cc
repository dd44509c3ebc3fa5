#include "builder/batch_report.h"

#include "console/screen.h"

namespace kaven {
namespace {

using Kind = BuildFailure::Kind;

// An empty line, then the text.
void Lines(Console& con, std::string_view text) {
  WriteLine(con, "");
  WriteLine(con, text);
}

}  // namespace

// A compiler that stayed resident and a linker that failed leave their own
// output to tell.
void BatchReport::failed(const BuildFailure& failure) {
  switch (failure.kind) {
    case Kind::Check:
    case Kind::ResponseFileUnwritten: WriteLine(con_, failure.subject); return;
    case Kind::CompileErrors: Lines(con_, "Errors in " + failure.subject); return;
    case Kind::CompilerNotStarted: Lines(con_, NotStartedText(failure.subject)); return;
    case Kind::Interrupted: Lines(con_, "    KAVEN.EXE - Batch aborted by user"); return;
    case Kind::CompilerResident:
    case Kind::LinkFailed: return;
  }
}

}  // namespace kaven

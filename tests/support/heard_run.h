// An observer of a run of programs that notes everything it is told.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "programs/program_runner.h"

namespace kaven::test {

// Everything a run told its observer, in order: "start i", "end i s",
// "interrupted", and the output of each command gathered, as it came.  It wants no more
// after a status other than 0.
struct HeardRun : programs::RunObserver {
  std::vector<std::string> events;
  std::vector<std::string> text = std::vector<std::string>(16);
  std::vector<int> pieces = std::vector<int>(16);  // output() calls
  bool goOn = true;

  void starting(std::size_t i) override { events.push_back("start " + std::to_string(i)); }
  void output(std::size_t i, std::string_view text) override {
    this->text[i] += text;
    ++pieces[i];
  }
  bool ended(std::size_t i, int status) override {
    events.push_back("end " + std::to_string(i) + " " + std::to_string(status));
    return status == 0 && goOn;
  }
  void interrupted() override { events.push_back("interrupted"); }
};

inline std::vector<std::string> Events(std::initializer_list<const char*> events) {
  return {events.begin(), events.end()};
}

}  // namespace kaven::test

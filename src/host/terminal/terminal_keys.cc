/*
 * Turns the bytes of the terminal's input into keys and mouse reports in the caller's type-ahead
 * buffer. What is read goes to the decoder, which queues finished inputs; a sequence still
 * incomplete after its wait is expired, and the queue is then routed. A poll does this once
 * without waiting for input, after the display has taken in the terminal's events. A wait repeats
 * the poll and sleeps in between, until the buffer holds something or the input has ended.
 */
#include "host/terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "host/key_codes.h"

namespace kaven::host {
namespace {

// Reads at one go before the decoder catches up; a paste of any length
// arrives over several polls.
constexpr int kMaxReads = 16;

constexpr std::chrono::milliseconds kDefaultEscWait{40};
constexpr long kLongestEscWait = 60000;
constexpr std::chrono::milliseconds kMouseReportWait{500};

// The keys that end kaven from behind the notice of a terminal too small.
bool EndsFromNotice(std::int16_t code) {
  return code == key::kEsc || code == key::kCtrlC || code == 'q' || code == 'Q';
}

}  // namespace

std::chrono::milliseconds RestWait(const KeyDecoder& decoder, std::chrono::milliseconds escWait) {
  return decoder.holdsMouseReport() ? std::max(escWait, kMouseReportWait) : escWait;
}

std::chrono::milliseconds EscWait(const char* escDelay) {
  if (escDelay == nullptr || *escDelay == '\0') return kDefaultEscWait;
  const char* end = escDelay + std::strlen(escDelay);
  long ms = 0;
  const auto [stop, error] = std::from_chars(escDelay, end, ms);
  // The number must fill the whole string, so "40ms" or " 40" gives the default.
  if (stop != end || ms < 0) return kDefaultEscWait;  // not a number of milliseconds
  // On overflow from_chars leaves ms at 0, which would mean no wait at all, hence the explicit
  // maximum.
  if (error == std::errc::result_out_of_range) ms = kLongestEscWait;
  return std::chrono::milliseconds(std::min(ms, kLongestEscWait));
}

void RouteKeys(TerminalInputs& decoded, TypeAhead& buffer, const KeyRoute& route) {
  while (!decoded.empty()) {
    const Input input = decoded.front();
    // Removed before it is acted on, so a key that suspends or throws is not met again in the
    // queue.
    decoded.pop_front();
    if (input.key == key::kCtrlZ && route.holdsTerminal) route.suspend();
    else if (!route.noticeShown) buffer.push_back(input);
    else if (EndsFromNotice(input.key)) throw EndRequested{};
  }
}

TerminalKeys::TerminalKeys(Terminal& terminal, TerminalDisplay& display)
    : t_(terminal),
      display_(display),
      decoder_(terminal.utf8()),
      escWait_(EscWait(std::getenv("ESCDELAY"))) {
  for (const auto& [sequence, code] : terminal.caps().keys) decoder_.addSequence(sequence, code);
}

void TerminalKeys::readAvailable() {
  for (int i = 0; i < kMaxReads && !ended_; ++i) {
    struct pollfd in = {t_.inputFd(), POLLIN, 0};
    // Asks with no timeout before each read, so that a blocking descriptor cannot stall the loop;
    // what exceeds 16 reads of 256 bytes stays for the next poll.
    if (::poll(&in, 1, 0) <= 0) return;
    if (in.revents & POLLNVAL) {
      ended_ = true;
      return;
    }
    char bytes[256];
    const ssize_t n = ::read(t_.inputFd(), bytes, sizeof bytes);
    if (n > 0) {
      decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), decoded_);
      lastByte_ = Clock::now();
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      return;
    } else {
      ended_ = true;
    }
  }
}

void TerminalKeys::take(TypeAhead& buffer) {
  RouteKeys(decoded_, buffer,
            {.holdsTerminal = t_.raw(), .noticeShown = display_.noticeShown(), .suspend = [this] {
               t_.suspend();
               display_.serviceEvents();
             }});
}

void TerminalKeys::poll(TypeAhead& buffer) {
  display_.serviceEvents();
  readAvailable();
  // Comes after the read, so that bytes just arrived can still complete a sequence before it is
  // given up.
  if (decoder_.pending() && Clock::now() - lastByte_ >= RestWait(decoder_, escWait_)) decoder_.expire(decoded_);
  take(buffer);
}

void TerminalKeys::wait(TypeAhead& buffer) {
  for (;;) {
    poll(buffer);
    if (!buffer.empty()) return;
    // Tested after the buffer, so keys read before the end are delivered first.
    if (ended_) {
      // Esc backs out of every screen, so kaven ends instead of waiting
      // for keys that cannot come.
      buffer.push_back(Input::OfKey(key::kEsc));
      return;
    }
    int timeout = -1;
    if (decoder_.pending()) {
      const auto left = RestWait(decoder_, escWait_) - (Clock::now() - lastByte_);
      timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
      // Time has passed since the poll, so what is left may be zero or less; a negative timeout
      // would sleep without limit.
      if (timeout < 1) timeout = 1;
    }
    struct pollfd fds[2] = {{t_.inputFd(), POLLIN, 0}, {t_.wakeFd(), POLLIN, 0}};
    ::poll(fds, t_.wakeFd() >= 0 ? 2 : 1, timeout);
  }
}

}  // namespace kaven::host

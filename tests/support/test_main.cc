// The main of every test program: the tests begin with the signals at the
// dispositions a terminal's shell leaves them, whoever started the suite.
// A background job of a script starts with SIGINT and SIGQUIT ignored, and
// nohup ignores SIGHUP; kaven keeps what it found ignored, so the tests of
// how it passes those signals on would find nothing to pass.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv) {
  for (const int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) std::signal(sig, SIG_DFL);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

/* PEAK of the build benchmarks: runs a command and writes on standard
 * error the most memory it held at once, in kilobytes (its resident set).
 * A small program of its own, so that the memory of whoever starts the
 * command does not count as the command's.  Usage: PEAK COMMAND [ARGS...] */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) {
    fputs("usage: PEAK COMMAND [ARGS...]\n", stderr);
    return 2;
  }
  const pid_t pid = vfork();
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return 1;
  fprintf(stderr, "%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

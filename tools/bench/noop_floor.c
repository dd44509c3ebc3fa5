/* The floor of a no-op build in the build benchmarks: what such a build
 * cannot do without, and no more.  It reads the module list (one source
 * name a line), opens the source directory once, asks each source's status
 * and its archive mark by its name in that directory (fstatat and
 * getxattrat), and lists the current directory once, where the object
 * files are.  Usage: NOOP_FLOOR SOURCE_DIRECTORY MODULE_LIST */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SYS_getxattrat
#define SYS_getxattrat 464
#endif

struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: NOOP_FLOOR SOURCE_DIRECTORY MODULE_LIST\n", stderr);
    return 2;
  }
  const int sources = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FILE* list = fopen(argv[2], "r");
  if (sources < 0 || list == NULL) return 1;
  char line[512], mark[128];
  unsigned long marked = 0;
  while (fgets(line, sizeof line, list) != NULL) {
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0') continue;
    struct stat st;
    if (fstatat(sources, line, &st, 0) != 0) return 1;
    struct XattrArgs args = {(uint64_t)(uintptr_t)mark, sizeof mark, 0};
    if (syscall(SYS_getxattrat, sources, line, 0, "user.kaven.archive", &args, sizeof args) > 0)
      ++marked;
  }
  const int here = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  char entries[65536];
  while (here >= 0 && syscall(SYS_getdents64, here, entries, sizeof entries) > 0) {
  }
  return marked > 0 ? 0 : 1;
}

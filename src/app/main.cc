// Entry point of the tabloom command.
#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/program.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Reading and writing free and take again tens of megabytes in each
  // thread's arena; without padding the allocator hands the top of an arena
  // back to the system and every page of it faults in again, which costs
  // up to a tenth of a run's time on machines where faults are dear. The
  // padding is address space, not memory, until it is used.
  mallopt(M_TOP_PAD, 16 << 20);
#endif
  // A reader that stops early (tabloom ... | head -1) must not end the run:
  // the workbook is the product, the console lines are only progress.
  std::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit (ulimit -f) a write fails with EFBIG and takes
  // the usual error path, which removes the temporary file, instead of the
  // signal ending the run on the spot.
  std::signal(SIGXFSZ, SIG_IGN);
  // A standard stream that is closed gets /dev/null, so that no file the run
  // opens takes its number and receives console lines; a closed standard
  // output still counts as failed output.
  const bool out_closed = fcntl(STDOUT_FILENO, F_GETFD) < 0;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDWR) != fd) return 1;
  }
  std::ios::sync_with_stdio(false);
  if (out_closed) std::cout.setstate(std::ios::badbit);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tabloom::StreamConsole console(std::cout, isatty(STDOUT_FILENO) == 1, std::cerr,
                                 isatty(STDERR_FILENO) == 1);
  return tabloom::Program::Main(args, console);
}

// Entry point of the tabloom command.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/program.h"

int main(int argc, char** argv) {
  // A reader that stops early (tabloom ... | head -1) must not end the run:
  // the workbook is the product, the console lines are only progress.
  std::signal(SIGPIPE, SIG_IGN);
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tabloom::StreamConsole console(std::cout, isatty(STDOUT_FILENO) == 1, std::cerr,
                                 isatty(STDERR_FILENO) == 1);
  return tabloom::Program::Main(args, console);
}

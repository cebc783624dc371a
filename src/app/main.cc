// Entry point of the tabloom command.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/program.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tabloom::StreamConsole console(std::cout, isatty(STDOUT_FILENO) == 1, std::cerr,
                                 isatty(STDERR_FILENO) == 1);
  return tabloom::Program::Main(args, console);
}

/*
 * Passes the command-line arguments, without the program name, to RunMkinstall and returns its
 * result.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/mkinstall/mkinstall_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunMkinstall(args, std::cout, std::cerr);
}

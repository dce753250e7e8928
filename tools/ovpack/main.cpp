/*
 * Hands the command line and the error stream to ovpack::RunOvpack and exits with its result.
 */
#include <iostream>

#include "pack.h"

int main(int argc, char* argv[]) { return ovpack::RunOvpack(argc, argv, std::cerr); }

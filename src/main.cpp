// The entry point: hands the command line to the program entry.
#include "shell/program_entry.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }

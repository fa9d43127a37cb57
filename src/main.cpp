// The entry point: hands the command line to the program entry.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "korvel: the player is not built yet\n");
  return 1;
}

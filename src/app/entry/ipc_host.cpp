// zentrovale-ipc-host: the application's start-up, state and dispatcher over standard input and
// output, for tests and scripts.
#include "app/linux_main.hpp"

int main(int argc, char** argv) { return zv::app::run_with_headless_host(argc, argv); }

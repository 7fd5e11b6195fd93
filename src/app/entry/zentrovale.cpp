// The application. Until the window shell is part of the build, it runs with the headless host.
#include "app/linux_main.hpp"

int main(int argc, char** argv) { return zv::app::run_with_headless_host(argc, argv); }

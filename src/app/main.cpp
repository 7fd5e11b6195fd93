/*
 * Prints the product name and exits with status 0.
 */
#include <cstdio>

int main() {
    std::puts("Zentrovale");
    return 0;
}

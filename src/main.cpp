#include <cstdio>

#include "app/version.h"

int main() {
    std::printf("Fendro %s\n", fendroVersion());
    return 0;
}

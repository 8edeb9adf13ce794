#include "files/TxFormat.h"

#include <cstdio>

int main() {
    std::puts(velko::Format("Velko %s", "command-line tool").c_str());
    return 0;
}

// The plain C++ program the start-up of a bound program is measured against.
#include <iostream>

int main() {
    std::cout << "Hello, world\n";
    return 0;
}

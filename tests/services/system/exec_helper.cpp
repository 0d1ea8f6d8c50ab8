// A small program for the ExecFile tests: it writes its arguments after the program name, each
// followed by a zero byte, to "args.bin" in its working folder (whole, by renaming a finished
// file). While a file "hold" is in the folder it first waits, at most 30 seconds, for a file "go".

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (::access("hold", F_OK) == 0) {
        for (int i = 0; i < 30000 && ::access("go", F_OK) != 0; ++i) ::usleep(1000);
    }
    std::string bytes;
    for (int i = 1; i < argc; ++i) {
        bytes += argv[i];
        bytes += '\0';
    }
    std::FILE* file = std::fopen("args.tmp", "wb");
    if (file == nullptr) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return std::rename("args.tmp", "args.bin") == 0 ? 0 : 1;
}

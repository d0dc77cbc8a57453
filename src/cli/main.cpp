#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: tarnwick-cli INPUTS");
        return 0;
    }
    std::fputs("usage: tarnwick-cli INPUTS\n", stderr);
    return 2;
}

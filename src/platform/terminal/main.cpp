// vessarin: a numerology fortune teller with Japanese output.
#include "run.hpp"

int main(int argc, char** argv)
{
    return vessarin::run(argc, argv);
}

// Entry point; the start-up sequence lives in app/.
#include "app/program.h"

int main(int argc, char** argv)
{
    app::Main(argc, argv);
}

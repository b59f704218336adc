#include <QStringList>

#include "base/platform.h"
#include "cli/driver.h"

int main(int argc, char** argv) {
    platform::initialise();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::decodeArgument(argv[i]);
    return runDriver(arguments);
}

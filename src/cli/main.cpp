#include <QStringList>

#include "base/platform.h"
#include "cli/driver.h"

int main(int argc, char** argv) {
    bom2eskd::platform::initialise();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << bom2eskd::platform::decodeArgument(argv[i]);
    return bom2eskd::runDriver(arguments);
}

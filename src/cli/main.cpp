#include <QStringList>

#include "base/platform.h"
#include "cli/driver.h"

int main(int argc, char** argv) {
    bom2eskd::platform::initialise();
    // An interrupt stops the run at its next safe point, which leaves every earlier output as it
    // was and removes the run's temporary files (not in a process that runs the driver among
    // other work: a fuzzer or a test keeps its own handling).
    bom2eskd::platform::catchInterrupts();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << bom2eskd::platform::decodeArgument(argv[i]);
    return bom2eskd::runDriver(arguments);
}

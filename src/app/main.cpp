#include <QCoreApplication>
#include <QStringList>

#include <clocale>

#include "app/driver.h"
#include "app/platform.h"

int main(int argc, char** argv) {
    // The application object tells the driver where the program lies (installed canvases).
    QCoreApplication application(argc, argv);
    // It takes the system locale; numbers printed for measurements keep their decimal point.
    std::setlocale(LC_NUMERIC, "C");
    platform::initialise();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::decodeArgument(argv[i]);
    return runDriver(arguments);
}

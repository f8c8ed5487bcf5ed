#include <QApplication>
#include <gtest/gtest.h>

#include "TestEnvironment.h"

// Chromium inside QtWebEngine neither frees all it allocates nor always deletes with the size it
// allocated. Read by AddressSanitizer at start (ASAN_OPTIONS still overrides it), so the run as
// "nobody" that the tests start gets it as well; the sanitizers keep checking this program's code.
extern "C" const char *__asan_default_options() { return "detect_leaks=0:new_delete_type_mismatch=0"; }

int main(int argc, char **argv) {
    brindle::test::pinTestEnvironment();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // QtWebEngine shares its contexts with the application's; it must be said before the
    // application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

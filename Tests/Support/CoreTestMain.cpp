/*
 * Runs every registered GoogleTest test inside a QCoreApplication, after pinning the test
 * environment.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "TestEnvironment.h"

int main(int argc, char **argv) {
    brindle::test::pinTestEnvironment();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

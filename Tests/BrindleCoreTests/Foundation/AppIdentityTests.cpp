/*
 * Checks that the build's version string parses as a semantic version and that the bundle
 * identifier is the expected fixed one.
 */
#include "BrindleCore/Foundation/AppIdentity.h"
#include "BrindleCore/Versions/SemanticVersion.h"

#include <gtest/gtest.h>

TEST(AppIdentityTests, VersionComesFromTheBuildAndIsASemanticVersion) {
    EXPECT_TRUE(SemanticVersion::parse(AppIdentity::version()).has_value());
    EXPECT_EQ(AppIdentity::bundleIdentifier(), "local.tessmark.brindle");
}
